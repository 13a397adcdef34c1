#include "statuswindow/placement.h"

#include <algorithm>

namespace kelv {
namespace {

bool IsInSight(LONG start, int length, int room)
{
    return start <= room && start + length >= 0;
}

} // namespace

Placement PlaceWindow(SIZE window, SIZE area, POINT remembered, DefaultPlace fallback)
{
    const POINT corner{area.cx - window.cx, area.cy - window.cy};
    const POINT byDefault = fallback == DefaultPlace::LowerRight ? corner : POINT{corner.x / 2, corner.y / 2};
    const bool keepsX = IsInSight(remembered.x, window.cx, area.cx);
    const bool keepsY = IsInSight(remembered.y, window.cy, area.cy);

    const POINT wanted{keepsX ? remembered.x : byDefault.x, std::max<LONG>(keepsY ? remembered.y : byDefault.y, 0)};
    return {.wanted = wanted,
            .position = {std::min(wanted.x, corner.x), std::min(wanted.y, corner.y)},
            .isNew = !keepsX || !keepsY || wanted.x > corner.x || wanted.y > corner.y};
}

} // namespace kelv
