#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Opens a topic of a help file: a ".chm" file in HTML Help, any other in WinHelp. Gives HTML Help's window, or null.
// Without a file neither viewer is started; so for ShowHelpFile.
HWND ShowHelpTopic(HWND owner, const CString& file, DWORD topic);

// Opens a help file at its first topic.
void ShowHelpFile(HWND owner, const CString& file);

// HtmlHelpW, which is loaded at the first call. Null when it is missing or fails.
HWND CallHtmlHelp(HWND owner, const CString& file, UINT command, DWORD_PTR data);

} // namespace kelv
