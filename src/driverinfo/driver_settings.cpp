#include "driverinfo/driver_settings.h"

#include "common/system.h"
#include "driverinfo/driver_file_locator.h"
#include "driverinfo/vif_registry.h"
#include "platform/ini_file.h"

namespace kelv {
namespace {

constexpr DWORD kIniTextCapacity = 128;

// Loads the image only for a question that can have an answer. An image that is not loaded gives the defaults.
template <class Query, class Load, class... Source>
auto Read(Query query, const CString& keyPath, const CString& valueName, Load load, const Source&... source)
{
    CVifRegistry image;
    if (!keyPath.IsEmpty() && !valueName.IsEmpty())
        (image.*load)(source...);
    return (image.*query)(keyPath, valueName);
}

constexpr auto kText = &CVifRegistry::QueryString;
constexpr auto kNumber = &CVifRegistry::QueryInt;

CString ReadIniText(const CString& file, const CString& section, const CString& key)
{
    return section.IsEmpty() || key.IsEmpty() ? CString() : ReadIniString(file, section, key, {}, kIniTextCapacity);
}

CString DriverKeyOfPrinter(const CString& printerName, const wchar_t* suffix)
{
    const CString driverName = GetDriverNameString(printerName);
    return driverName.IsEmpty() ? driverName : L"Software\\Norvo\\Kelv3\\Driver\\" + driverName + suffix;
}

} // namespace

CString KelvDriverKey(const CString& driverName)
{
    return L"Software\\NORVO\\KELV3\\Driver\\" + driverName;
}

CString ReadDriverRegString(const CString& printerName, const CString& keyPath, const CString& valueName)
{
    return Read(kText, keyPath, valueName, &CVifRegistry::Load, printerName);
}

int ReadDriverRegInt(const CString& printerName, const CString& keyPath, const CString& valueName)
{
    return Read(kNumber, keyPath, valueName, &CVifRegistry::Load, printerName);
}

CString ReadDriverRegString2(const CString& driverName, const CString& keyPath, const CString& valueName)
{
    return Read(kText, keyPath, valueName, &CVifRegistry::LoadForDriverName, driverName);
}

int ReadDriverRegInt2(const CString& driverName, const CString& keyPath, const CString& valueName)
{
    return Read(kNumber, keyPath, valueName, &CVifRegistry::LoadForDriverName, driverName);
}

CString ReadDriverRegStringForPrinter(HANDLE printer, const CString& printerName, const CString& keyPath,
                                      const CString& valueName)
{
    return Read(kText, keyPath, valueName, &CVifRegistry::LoadForPrinter, printer, printerName);
}

int ReadDriverRegIntForPrinter(HANDLE printer, const CString& printerName, const CString& keyPath,
                               const CString& valueName)
{
    return Read(kNumber, keyPath, valueName, &CVifRegistry::LoadForPrinter, printer, printerName);
}

CString ReadDriverRegStringFromVif(const CString& vifFile, const CString& keyPath, const CString& valueName)
{
    return Read(kText, keyPath, valueName, &CVifRegistry::LoadFromVifPath, vifFile);
}

int ReadDriverRegIntFromVif(const CString& vifFile, const CString& keyPath, const CString& valueName)
{
    return Read(kNumber, keyPath, valueName, &CVifRegistry::LoadFromVifPath, vifFile);
}

bool CanLoadDriverRegistry(const CString& printerName)
{
    return CVifRegistry().Load(printerName);
}

int ReadDriverIniInt(const CString& printerName, const CString& section, const CString& key)
{
    if (section.IsEmpty() || key.IsEmpty())
        return kNoDriverValue;
    return ReadIniInt(CDriverFileLocator::GetSADatPath(printerName), section, key, kNoDriverValue);
}

CString ReadDriverIniString(const CString& printerName, const CString& section, const CString& key)
{
    return ReadIniText(CDriverFileLocator::GetSADatPath(printerName), section, key);
}

CString ReadDriverIniStringForPrinter(HANDLE printer, const CString& printerName, const CString& section,
                                      const CString& key)
{
    return ReadIniText(CDriverFileLocator::GetSADatPathForHandle(printer, printerName), section, key);
}

CString GetDriverNameString(const CString& printerName)
{
    return CDriverFileLocator::GetDriverName(printerName);
}

CString GetDriverKeyPath(const CString& printerName)
{
    return DriverKeyOfPrinter(printerName, L"");
}

CString GetDriverMenuKeyPath(const CString& printerName)
{
    return DriverKeyOfPrinter(printerName, L"\\Menu");
}

CString GetKelvCommonKeyPath()
{
    return L"Software\\Norvo\\Kelv3\\KELVCommon";
}

bool IsOsVersionAtLeast(int kind)
{
    constexpr int kWindowsXP = 2;
    constexpr int kVista = 3;
    return kind == kWindowsXP ? IsWindowsXPOrGreater() : kind == kVista && IsWindowsVersionAtLeast(6, 0);
}

} // namespace kelv
