#pragma once

#include <windows.h>

// Where the status window appears. Positions count from the corner of a monitor's work area.
namespace kelv {

// Stands for a coordinate that was never stored. It is on no screen.
inline constexpr LONG kNoPosition = 0x70000000;

enum class DefaultPlace { LowerRight, Centre };

struct Placement
{
    POINT wanted{};     // The remembered position or, where that is out of sight, the default.
    POINT position{};   // The same, pulled back from the right and lower edges.
    bool isNew = false; // It is to be remembered in place of the old one.
};

[[nodiscard]] Placement PlaceWindow(SIZE window, SIZE area, POINT remembered, DefaultPlace fallback);

} // namespace kelv
