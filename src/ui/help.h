#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Opens a topic of a help file: a ".chm" file in HTML Help, any other in WinHelp. Gives HTML Help's window, or null.
HWND ShowHelpTopic(HWND owner, const CString& file, DWORD topic);

} // namespace kelv
