#pragma once

#include "platform/cstring.h"
#include "platform/files.h"

#include <windows.h>

// Where a printer's driver has installed its files. Nothing is cached. A path
// that cannot be found, or that does not fit MAX_PATH, is empty.
namespace kelv {

// Which printer a question is about.
struct PrinterNames
{
    CString driverName{};
    CString modelId{};            // Also the model's section in the model profile.
    CString printerName{};        // When empty, the driver's settings are found by the
                                  // driver name alone.
    HANDLE openPrinter = nullptr; // When set, they are read through this handle
                                  // of the named printer.
};

// A text setting under the driver's key.
[[nodiscard]] CString GetDriverRegString(const CString& valueName, const PrinterNames& names);

// The driver's install folder, which exists, with one trailing backslash.
[[nodiscard]] CString GetInstallPath(const PrinterNames& names);

// The full path of a file of the install folder, whether or not the file
// exists.
[[nodiscard]] CString PathInInstallFolder(const CString& fileName, const PrinterNames& names);

// An existing file: the one whose full path is the setting `valueName`, or else
// `defaultFile` of the install folder.
[[nodiscard]] CString GetInstalledFilePath(const CString& valueName, const CString& defaultFile,
                                           const PrinterNames& names);

// The path of the model profile, which is the model data file.
[[nodiscard]] CString GetProfileValue(const PrinterNames& names);

// The programs of the status service and of the bidirectional service. They
// need not exist.
[[nodiscard]] CString GetKelvServerName(const PrinterNames& names);
[[nodiscard]] CString GetKelvQbServerName(const PrinterNames& names);

// The modules that the model profile names "PrnDll" and "BmpDll". They need not
// exist.
[[nodiscard]] CString GetPrnDllPath(const PrinterNames& names);
[[nodiscard]] CString GetBmpDllPath(const PrinterNames& names);

// The version of the bidirectional-communication interface that the driver
// declares, or 0. Either name will do.
[[nodiscard]] int GetQbapiVersionByName(const CString& driverName, const CString& printerName);
[[nodiscard]] int GetQbapiVersionByHandle(HANDLE printer, const CString& printerName);

} // namespace kelv
