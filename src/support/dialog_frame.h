#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Titles a dialog with the monitor's name and the printer's.
void SetPrinterTitle(HWND dialog, const CString& printerName);

// Brings a dialog in front of all windows but the printer's promotion, which must be answered first.
void ComeForwardBehindPromotion(HWND dialog, const CString& printerName);

} // namespace kelv
