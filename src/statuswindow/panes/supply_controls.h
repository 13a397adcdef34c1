// What the ink, maintenance-box, battery and paper panes have in common.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

class CPictureCtrl;

// Of a text that asks for the user's attention.
inline constexpr COLORREF kNoticeColor = RGB(255, 120, 0);

// Answers WM_CTLCOLORSTATIC for a text of that colour on white.
HBRUSH TextOnWhite(HDC dc, COLORREF color);

// Empty for a null control.
CString TextOfControl(HWND control);
// Leaves a control alone that has the text already, so that it does not flicker.
void UpdateText(HWND control, const CString& text);

// Makes the control show bitmaps of the resource module, on white.
void BindBitmapPicture(CPictureCtrl& picture, HWND control, SIZE size);

} // namespace kelv
