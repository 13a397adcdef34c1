#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Brings a dialog in front of the other windows even when Windows refuses it
// the foreground; as a last resort it is minimised and restored. False only for
// a null window.
bool MinimizeToShowForeground(HWND window);

// Brings the printer's promotion dialog to the front, if one is open in any
// process.
void FindPromoDialogWindow(const CString& printerName);

} // namespace kelv
