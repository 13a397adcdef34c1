#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

// Gives the control its font at 12 points, or as much smaller (down to 11
// pixels) as the wrapped text needs to fit its height. `font` owns the font
// that was made and must live as long as the control.
bool AdjustFontSizeInLine(HWND control, const CString& text, UniqueFont& font);

} // namespace kelv
