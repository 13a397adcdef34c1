// Which statuses the user wants to be interrupted for.
#pragma once

#include "platform/cstring.h"

namespace kelv {

class CPrinterStatus;

// Whether the status pops the window up: the user's switch for its item is on, and the maker's portal program has not
// taken over its error or one of its warnings.
bool PopsUp(const CPrinterStatus& status, const CString& printerName, const CString& portName);

// Whether a status that pops up is also one to which the alerts about a job give way. A communication error or a mere
// warning is not.
bool OutranksJobAlerts(const CPrinterStatus& status);
bool IsMereWarning(const CPrinterStatus& status);

} // namespace kelv
