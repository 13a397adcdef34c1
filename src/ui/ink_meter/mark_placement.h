// Where an upright meter puts its warning mark and its percentage.
#pragma once

#include <windows.h>
#include <optional>

namespace kelv {

constexpr int kPercentHeight = 15;

// The height of the oblique top of a tank.
constexpr int CapHeight(int capSize)
{
    return 3 * capSize / 2;
}

// An upright meter as it has been laid out.
struct TankShape
{
    RECT body{};         // below the cap
    int capSize = 0;     // the depth of the oblique view
    int levelLine = 0;   // the y of the ink's surface
    int spareHeight = 0; // what a shortened tank leaves unused
    bool bottomAligned = false;
};

constexpr RECT FrontOf(const TankShape& tank)
{
    return {tank.body.left, tank.body.top, tank.body.right - tank.capSize + 1, tank.body.bottom};
}

struct MarkPlacement
{
    int markY = 0;
    std::optional<int> textY;
    bool textInTank = false; // on the tank's empty part, not across the control
};

// Room for a mark of that height together with the percentage; nothing when there is none.
std::optional<MarkPlacement> PlaceMarkAndText(const TankShape& tank, const RECT& client, int markHeight, bool isLow);

// Room for the mark alone. With `keepHigh` it stays at the top of the tank.
std::optional<MarkPlacement> PlaceMarkAlone(const TankShape& tank, const RECT& client, int markHeight, bool keepHigh);

// The greatest height of a mark that leaves room for the percentage.
int MarkHeightBesideText(const TankShape& tank, const RECT& client);

} // namespace kelv
