#include "driverinfo/driver_file_locator.h"

#include "driverinfo/driver_record.h"
#include "driverinfo/printer_handle_holder.h"
#include "driverinfo/vif_file.h"
#include "platform/files.h"

namespace kelv {
namespace {

DriverRecord DriverOf(HANDLE printer, const CString& printerName)
{
    return printerName.IsEmpty() ? DriverRecord() : ReadDriverRecord(printer).value_or(DriverRecord());
}

DriverRecord DriverOf(const CString& printerName)
{
    return DriverOf(CPrinterHandleHolder(printerName).Get(), printerName);
}

CString DirectoryOrWhole(const CString& path)
{
    return path.Contains(L"\\") ? FolderOf(path) : path;
}

// A path from GetVifFileName is always a full one, so it never needs the directory put before it.
DriverFiles FilesOf(const DriverRecord& driver)
{
    return {GetVifFileName(driver.name, driver.dataFile), DirectoryOrWhole(driver.driverPath)};
}

} // namespace

CString CDriverFileLocator::GetDriverName(const CString& printerName)
{
    return DriverOf(printerName).name;
}

CString CDriverFileLocator::GetDriverDirectory(const CString& printerName)
{
    return DirectoryOrWhole(DriverOf(printerName).driverPath);
}

CString CDriverFileLocator::GetDriverDirectoryForHandle(HANDLE printer, const CString& printerName)
{
    return DirectoryOrWhole(DriverOf(printer, printerName).driverPath);
}

CString CDriverFileLocator::GetVifFilePath(const CString& printerName)
{
    return FindPrinterFiles(printerName).vifFile;
}

CString CDriverFileLocator::GetVifFilePathForHandle(HANDLE printer, const CString& printerName)
{
    return FindPrinterFiles(printer, printerName).vifFile;
}

CString CDriverFileLocator::GetSADatPath(const CString& printerName)
{
    return GetSADatPathOf(FindPrinterFiles(printerName));
}

CString CDriverFileLocator::GetSADatPathForHandle(HANDLE printer, const CString& printerName)
{
    return GetSADatPathOf(FindPrinterFiles(printer, printerName));
}

CString CDriverFileLocator::GetSADatPathForDriver(const CString& driverName)
{
    return GetSADatPathOf(FindDriverFiles(driverName));
}

CString CDriverFileLocator::GetSADatPathFromVif(const CString& vifFile)
{
    return GetSADatPathOf(FilesBesideVif(vifFile));
}

CString CDriverFileLocator::GetSADatPathOf(const DriverFiles& files)
{
    CString name = ReadVifName(files.vifFile, kVifCommonSection, L"SADat");
    if (name.IsEmpty())
        name = ReadVifName(files.vifFile, kVifUserModeSection, L"SADatI");
    return name.IsEmpty() ? name : InDirectory(files.directory, name);
}

DriverFiles CDriverFileLocator::FindDriverFiles(const CString& driverName)
{
    for (const DriverRecord& driver : InstalledDrivers()) {
        if (driver.name == driverName)
            return FilesOf(driver);
    }
    return {};
}

DriverFiles CDriverFileLocator::FindPrinterFiles(const CString& printerName)
{
    return FilesOf(DriverOf(printerName));
}

DriverFiles CDriverFileLocator::FindPrinterFiles(HANDLE printer, const CString& printerName)
{
    return FilesOf(DriverOf(printer, printerName));
}

DriverFiles CDriverFileLocator::FilesBesideVif(const CString& vifFile)
{
    return {vifFile, vifFile.Contains(L".VIF") ? FolderOf(vifFile) : CString()};
}

CString CDriverFileLocator::ReadVifDriverName(const CString& vifFile)
{
    return ReadVifName(vifFile, kVifVersionSection, L"DriverName");
}

} // namespace kelv
