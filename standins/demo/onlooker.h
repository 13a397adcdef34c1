// Looks at the host's status window as its user would. Each function throws when it cannot do what it says.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace onlooker {

// The open status window of any process, or null.
HWND FindStatusWindow();
kelv::CString HeadingOf(HWND window);

// Waits until the window is open and has this heading.
HWND WaitForHeading(const kelv::CString& heading);
void WaitUntilClosed();
// Presses its button that closes it, as its user would.
void Close(HWND window);

// Writes NAME.png into the folder "demo" of the build.
void SaveScreenshot(HWND window, const kelv::CString& name);

} // namespace onlooker
