#pragma once

// What the directory-service data of a printer connection says about it.

#include "platform/cstring.h"

#include <windows.h>

#include <optional>

namespace kelv {

// "\\server\printer" for a printer that was opened under a name of the form "\\CSR|server\...". Nothing for any
// other name, or when the spooler does not know.
std::optional<CString> GetPrinterNameFromCsrPath(HANDLE printer, const CString& printerName);

// The printer's ports, separated by commas.
std::optional<CString> GetConnectionPortNames(HANDLE printer);

} // namespace kelv
