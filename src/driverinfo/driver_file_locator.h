#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Where one driver keeps its files. A member is empty when it is not known.
struct DriverFiles
{
    CString vifFile;
    CString directory;
};

// Finds a driver's directory, its information file ("Vif") and its model data
// file ("SADat"). Every call asks the spooler anew; every failure gives an
// empty text.
class CDriverFileLocator
{
public:
    static CString GetDriverName(const CString& printerName);

    // Without a trailing backslash.
    static CString GetDriverDirectory(const CString& printerName);
    static CString GetDriverDirectoryForHandle(HANDLE printer, const CString& printerName);

    static CString GetVifFilePath(const CString& printerName);
    static CString GetVifFilePathForHandle(HANDLE printer, const CString& printerName);

    static CString GetSADatPath(const CString& printerName);
    static CString GetSADatPathForHandle(HANDLE printer, const CString& printerName);
    static CString GetSADatPathForDriver(const CString& driverName);
    static CString GetSADatPathFromVif(const CString& vifFile);
    // The model data file that `files.vifFile` names, in `files.directory`.
    static CString GetSADatPathOf(const DriverFiles& files);

    // The name must match an installed driver's exactly, letter case included.
    static DriverFiles FindDriverFiles(const CString& driverName);
    static DriverFiles FindPrinterFiles(const CString& printerName);
    static DriverFiles FindPrinterFiles(HANDLE printer, const CString& printerName);
    // The directory is the file's own, and known only when the path holds ".VIF"
    // in capitals.
    static DriverFiles FilesBesideVif(const CString& vifFile);

    static CString ReadVifDriverName(const CString& vifFile);
};

} // namespace kelv
