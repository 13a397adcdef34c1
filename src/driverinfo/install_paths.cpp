#include "driverinfo/install_paths.h"

#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "platform/ini_file.h"

namespace kelv {
namespace {

constexpr wchar_t kProfilesByModelKey[] = L"Software\\NORVO\\KELV3\\Profile";
constexpr wchar_t kDefaultStatusService[] = L"K_R83FL5.EXE";
constexpr wchar_t kQbapiVersion[] = L"QBAPI_VERSION";

CString IfItFits(const CString& path)
{
    return path.GetLength() < MAX_PATH ? path : CString();
}

CString ReadSetting(const CString& keyPath, const CString& valueName, const PrinterNames& names)
{
    if (names.driverName.IsEmpty() || names.modelId.IsEmpty() || keyPath.GetLength() >= MAX_PATH)
        return {};
    if (names.printerName.IsEmpty())
        return IfItFits(ReadDriverRegString2(names.driverName, keyPath, valueName));
    if (names.openPrinter)
        return IfItFits(ReadDriverRegStringForPrinter(names.openPrinter, names.printerName, keyPath, valueName));
    return IfItFits(ReadDriverRegString(names.printerName, keyPath, valueName));
}

// Unlike PathInInstallFolder, gives no bare name when there is no folder. The folder already ends in a backslash, so
// none is added: a doubled one would be carried into every program's path and every comparison with it.
CString FullPathInInstallFolder(const CString& fileName, const PrinterNames& names)
{
    if (fileName.IsEmpty())
        return {};
    const CString folder = GetInstallPath(names);
    return folder.IsEmpty() ? CString() : IfItFits(folder + fileName);
}

CString ModelModulePath(const CString& key, const PrinterNames& names)
{
    return PathInInstallFolder(ReadIniString(GetProfileValue(names), names.modelId, key), names);
}

int VersionOrZero(int setting)
{
    return setting == kNoDriverValue ? 0 : setting;
}

} // namespace

CString GetDriverRegString(const CString& valueName, const PrinterNames& names)
{
    return ReadSetting(KelvDriverKey(names.driverName), valueName, names);
}

CString GetInstallPath(const PrinterNames& names)
{
    CString folder = GetDriverRegString(L"InstallPath", names);
    if (folder.EndsWith(L"\\"))
        folder = folder.Left(folder.GetLength() - 1);
    // Only one closing backslash is taken off, and a name that still ends in one names no folder: every path joined to
    // it would carry two. Where the system's test would take a file of that name too, only a folder counts: every path
    // joined to a file would name nothing, where the callers have a fallback for a driver without a folder.
    if (folder.EndsWith(L"\\") || !FolderExists(folder))
        return {};
    return IfItFits(folder + L"\\");
}

CString PathInInstallFolder(const CString& fileName, const PrinterNames& names)
{
    return fileName.IsEmpty() ? CString() : IfItFits(GetInstallPath(names) + fileName);
}

// Only a file will do, where the system's test would take a folder as well: each caller reads, loads or starts what it
// is given, and a folder of that name would stand in the way of the default file.
CString GetInstalledFilePath(const CString& valueName, const CString& defaultFile, const PrinterNames& names)
{
    if (CString named = GetDriverRegString(valueName, names); FileExists(named))
        return named;
    const CString path = FullPathInInstallFolder(defaultFile, names);
    return FileExists(path) ? path : CString();
}

CString GetProfileValue(const PrinterNames& names)
{
    const CString path = GetInstalledFilePath(L"Profile", {}, names);
    return path.IsEmpty() ? ReadSetting(kProfilesByModelKey, names.modelId, names) : path;
}

CString GetKelvServerName(const PrinterNames& names)
{
    const CString named = GetDriverRegString(L"KELVSRV_NAME", names);
    return FullPathInInstallFolder(named.IsEmpty() ? CString(kDefaultStatusService) : named, names);
}

CString GetKelvQbServerName(const PrinterNames& names)
{
    return FullPathInInstallFolder(GetDriverRegString(L"KELVSRV_QBNAME", names), names);
}

CString GetPrnDllPath(const PrinterNames& names)
{
    return ModelModulePath(L"PrnDll", names);
}

CString GetBmpDllPath(const PrinterNames& names)
{
    return ModelModulePath(L"BmpDll", names);
}

int GetQbapiVersionByName(const CString& driverName, const CString& printerName)
{
    const bool hasPrinter = !printerName.IsEmpty();
    const CString driver = driverName.IsEmpty() && hasPrinter ? GetPrinterDriverName(printerName) : driverName;
    if (driver.IsEmpty())
        return 0;
    const CString key = KelvDriverKey(driver);
    return VersionOrZero(hasPrinter ? ReadDriverRegInt(printerName, key, kQbapiVersion)
                                    : ReadDriverRegInt2(driver, key, kQbapiVersion));
}

int GetQbapiVersionByHandle(HANDLE printer, const CString& printerName)
{
    if (!printer || printerName.IsEmpty())
        return 0;
    const CString driver = GetPrinterDriverNameByHandle(printer);
    if (driver.IsEmpty())
        return 0;
    return VersionOrZero(ReadDriverRegIntForPrinter(printer, printerName, KelvDriverKey(driver), kQbapiVersion));
}

} // namespace kelv
