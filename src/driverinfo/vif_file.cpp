#include "driverinfo/vif_file.h"

#include "common/registry.h"
#include "platform/ini_file.h"

#include <winspool.h>

#include <cstdlib>

namespace kelv {
namespace {

constexpr DWORD kVifNameBytes = 512;
constexpr DWORD kNameCapacity = 64;

CString ReadVifNameFromRegistry(const CString& driverName)
{
    const CString key = L"SOFTWARE\\NORVO\\Printer\\" + driverName;
    if (key.GetLength() >= MAX_PATH)
        return {};
    return CRegistry(HKEY_LOCAL_MACHINE, key).QueryStringValue(L"VIFNAME", L"", kVifNameBytes);
}

// Asks the printer that is named like the driver.
CString ReadVifNameFromPrinterData(CString driverName, ACCESS_MASK access)
{
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    Unique<HANDLE, ClosePrinter> printer;
    if (!OpenPrinterW(const_cast<wchar_t*>(driverName.GetString()), printer.Put(), &defaults))
        return {};

    wchar_t valueName[] = L"VIFName";
    wchar_t name[kVifNameBytes / sizeof(wchar_t) + 1] = {}; // the stored text need not be terminated
    DWORD needed = 0;
    const DWORD error =
        GetPrinterDataW(printer.Get(), valueName, nullptr, reinterpret_cast<BYTE*>(name), kVifNameBytes, &needed);
    return error == ERROR_SUCCESS ? name : L"";
}

CString FindVifFile(const CString& driverName, const CString& dataFile, ACCESS_MASK printerAccess)
{
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t folder[_MAX_DIR] = {};
    wchar_t extension[_MAX_EXT] = {};
    _wsplitpath_s(dataFile.GetString(), drive, _MAX_DRIVE, folder, _MAX_DIR, nullptr, 0, extension, _MAX_EXT);
    if (!*drive || !*folder)
        return {};
    if (_wcsicmp(extension, L".VIF") == 0)
        return dataFile;
    if (_wcsicmp(extension, L".PPD") != 0)
        return {};

    CString name = ReadVifNameFromRegistry(driverName);
    if (name.IsEmpty())
        name = ReadVifNameFromPrinterData(driverName, printerAccess);
    const CString path = CString(drive) + folder + name;
    return name.IsEmpty() || path.GetLength() >= MAX_PATH ? CString() : path;
}

} // namespace

CString GetVifFileName(const CString& driverName, const CString& dataFile)
{
    return FindVifFile(driverName, dataFile, PRINTER_ALL_ACCESS);
}

CString GetVifFileNameForAudf(const CString& driverName, const CString& dataFile)
{
    return FindVifFile(driverName, dataFile, 0);
}

CString ReadVifName(const CString& vifFile, const wchar_t* section, const wchar_t* key)
{
    return ReadIniString(vifFile, section, key, {}, kNameCapacity);
}

} // namespace kelv
