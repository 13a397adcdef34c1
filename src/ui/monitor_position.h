// Where the monitor of the foreground window lies, so that a window's position can be stored relative to it. Both give
// (0, 0) for the primary monitor, and when there is no foreground window.
#pragma once

#include <windows.h>

namespace kelv {

// The top left corner of its work area.
POINT GetForegroundMonitorWorkSize();
// The bottom right corner.
POINT GetForegroundMonitorWorkFarCorner();

// The room that a window has on the primary monitor, its caption included.
SIZE PrimaryWorkArea();

} // namespace kelv
