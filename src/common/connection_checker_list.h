#pragma once

#include "platform/cstring.h"

#include <windows.h>

// The connection checker keeps the printers that it monitors in shared memory;
// the library only reads that list.
namespace kelv {

[[nodiscard]] bool IsAlreadyMonitoringConnectionChecker(const CString& printerName);
// The same without taking the list's mutex.
[[nodiscard]] bool IsPrinterInMonitoringMap(const CString& printerName);

// The machine's settings for the connection checker; 0 when missing.
[[nodiscard]] DWORD GetMaxMonitoringPrinters();
[[nodiscard]] DWORD GetMaxReturnTime();

} // namespace kelv
