// Which printers the host program looks after, and what the spooler calls them.
#pragma once

#include "platform/cstring.h"

namespace kelv {

// Whether the printer's driver names this process's program as its monitor.
[[nodiscard]] bool IsMyTargetPrinter(const CString& printerName);

// The name without what follows its first comma, and without one closing blank.
[[nodiscard]] CString SplitPrinterFriendlyName(const CString& name);

// The spooler's own name for the printer; empty when it knows none.
[[nodiscard]] CString GetRealFriendlyName(const CString& printerName);

} // namespace kelv
