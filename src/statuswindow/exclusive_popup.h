#pragma once

#include "platform/cstring.h"

namespace kelv {

// Whether a status window of any process has given its place to the printer's black-print or initial-fill pop-up.
bool CheckBPM_APopup(const CString& printerName);
bool CheckInitiallFillPopup(const CString& printerName);

} // namespace kelv
