#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

struct DriverAndPort
{
    CString driver{};
    CString port{};
};

// What the spooler says of a printer; empty when it cannot be opened or read.
[[nodiscard]] CString GetPrinterDriverName(const CString& printerName);
[[nodiscard]] CString GetPrinterDriverNameByHandle(HANDLE printer);
[[nodiscard]] DriverAndPort GetPrinterDriverAndPort(const CString& printerName);

// The driver's "ModelID"; empty when it has none. The second form reads through
// a handle that is already open.
[[nodiscard]] CString GetModelID(const CString& printerName, const CString& driverName);
[[nodiscard]] CString GetModelID2(HANDLE printer, const CString& printerName, const CString& driverName);

// The full path of the ".VIF" file of the printer's driver; empty when there is
// none.
[[nodiscard]] CString GetPrinterVifFileName(const CString& printerName);

} // namespace kelv
