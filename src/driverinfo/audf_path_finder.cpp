#include "driverinfo/audf_path_finder.h"

#include "common/open_printer.h"
#include "driverinfo/driver_record.h"
#include "driverinfo/vif_file.h"
#include "platform/files.h"

#include <type_traits>

namespace kelv {
namespace {

constexpr wchar_t kDefaultModule[] = L"K_VHRYB5.DLL";

template <class Char>
constexpr bool kIsWide = std::is_same_v<Char, wchar_t>;

template <class Char>
CString PathOfModule(const CString& vifFile, const CString& fileInDriverDirectory)
{
    CString name = ReadVifName(vifFile, kVifCommonSection, L"QOAUDF01");
    if (kIsWide<Char> && name.IsEmpty() && ReadVifName(vifFile, kVifVersionSection, L"DriverType") != L"2")
        name = ReadVifName(vifFile, kVifUserModeSection, L"QOAUDF0164");
    if (name.IsEmpty())
        name = kDefaultModule;
    return InDirectory(FolderOf(fileInDriverDirectory), name);
}

template <class Char>
CString PathOfModule(const DriverRecord& driver)
{
    return PathOfModule<Char>(GetVifFileNameForAudf(driver.name, driver.dataFile), driver.driverPath);
}

DriverRecord DriverOf(const CString& printerName, int attempts)
{
    for (; attempts > 0; --attempts) {
        if (const OpenedPrinter printer(printerName); printer)
            return ReadDriverRecord(printer.Get()).value_or(DriverRecord());
    }
    return {};
}

} // namespace

template <class Char>
CString CAudfPathFinder<Char>::ForPrinter(const CString& printerName)
{
    constexpr int kOpenAttempts = kIsWide<Char> ? 1 : 2;
    return printerName.IsEmpty() ? CString() : PathOfModule<Char>(DriverOf(printerName, kOpenAttempts));
}

template <class Char>
CString CAudfPathFinder<Char>::ForDriver(const CString& driverName)
{
    for (const DriverRecord& driver : InstalledDrivers(DriverInfoLevel::Two)) {
        if (driver.name.EqualsNoCase(driverName))
            return PathOfModule<Char>(driver);
    }
    return {};
}

template <class Char>
CString CAudfPathFinder<Char>::ForDataFile(const CString& vifFile)
{
    return vifFile.IsEmpty() ? CString() : PathOfModule<Char>(vifFile, vifFile);
}

template struct CAudfPathFinder<wchar_t>;
template struct CAudfPathFinder<char>;

} // namespace kelv
