// What the status window and a dialog that stands in for it send each other. The numbers are fixed.
#pragma once

#include <windows.h>

namespace kelv {

// From a pop-up dialog that is to come to the front in place of the window. lParam: its window, or 0 as it closes.
inline constexpr UINT WM_REGISTER_POPUP = 0x446;
// To that dialog: the printer has an error, to which it must give way.
inline constexpr UINT WM_WAITDLG_STATUSERROR = 0x447;

} // namespace kelv
