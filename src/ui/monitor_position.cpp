#include "ui/monitor_position.h"

#include <algorithm>

namespace kelv {
namespace {

RECT SecondaryWorkArea()
{
    const HWND window = GetForegroundWindow();
    const HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) : nullptr;
    MONITORINFO info{.cbSize = sizeof(info)};
    if (!monitor || !GetMonitorInfoW(monitor, &info) || (info.dwFlags & MONITORINFOF_PRIMARY))
        return {};
    return info.rcWork;
}

} // namespace

POINT GetForegroundMonitorWorkSize()
{
    const RECT area = SecondaryWorkArea();
    return {area.left, area.top};
}

POINT GetForegroundMonitorWorkFarCorner()
{
    const RECT area = SecondaryWorkArea();
    return {area.right, area.bottom};
}

SIZE PrimaryWorkArea()
{
    // Without a taskbar the sum exceeds the screen by the caption's height; a window whose bottom were kept above it
    // would end below the screen's edge, so the screen's height caps it.
    const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    return {GetSystemMetrics(SM_CXFULLSCREEN), std::min(height, GetSystemMetrics(SM_CYSCREEN))};
}

} // namespace kelv
