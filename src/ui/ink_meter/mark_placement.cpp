/*
 * Works out, by arithmetic alone, at which heights the warning mark and the percentage fit on an
 * upright meter. PlaceMarkAndText picks one of three layouts from the level line and the space
 * around the tank, and PlaceMarkAlone handles a mark without text. An empty result means that
 * there is no room.
 */
#include "ui/ink_meter/mark_placement.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kGap = 2;

int Floor(const RECT& client)
{
    return client.bottom - kGap;
}

int InnerTop(const TankShape& tank)
{
    return tank.body.top + kGap;
}

std::optional<MarkPlacement> TextInEmptyPart(const TankShape& tank, int floor, int markHeight, bool isLow)
{
    const int top = InnerTop(tank);
    // A low mark goes one text row down: with an inner top of 12 the text is at 12 and the mark at
    // 27.
    const int markY = isLow ? top + kPercentHeight : top;
    if (floor - markY < markHeight)
        return std::nullopt;
    return MarkPlacement{tank.bottomAligned ? floor - markHeight : markY, top, true};
}

std::optional<MarkPlacement> TextBelowTank(const TankShape& tank, int floor, int markHeight, bool isLow)
{
    const int top = InnerTop(tank);
    if (floor - top >= markHeight + kPercentHeight) {
        const int textY = tank.body.bottom < top + markHeight ? top + markHeight : tank.body.bottom + 3;
        // With a second spare text row, a low mark moves down by one row and the text gives way if
        // needed. For an inner top of 12, a mark of 20, a tank bottom of 60 and a floor of 98, the
        // mark is at 27 and the text at 63.
        if (isLow && floor >= top + markHeight + 2 * kPercentHeight)
            return MarkPlacement{top + kPercentHeight, std::max(textY, top + markHeight + kPercentHeight)};
        return MarkPlacement{top, textY};
    }
    // Otherwise both are stacked up from the floor, where the mark may reach above the tank's
    // inner top.
    const int textY = floor - kPercentHeight;
    if (textY >= markHeight && tank.body.bottom <= textY - kGap)
        return MarkPlacement{textY - markHeight, textY};
    return std::nullopt;
}

MarkPlacement TextAboveTank(const TankShape& tank, int floor, int markHeight)
{
    const int cap = CapHeight(tank.capSize);
    const int markY = floor - markHeight;
    if (markY <= cap + kGap + kPercentHeight)
        return {markY, 0};
    if (cap + kGap + kPercentHeight < tank.spareHeight)
        return {markY, cap + kGap};
    // The text ends at the top of the cap or of the mark, whichever is higher.
    return {markY, std::min<int>(markY, tank.body.top - cap) - kPercentHeight};
}

} // namespace

std::optional<MarkPlacement> PlaceMarkAndText(const TankShape& tank, const RECT& client, int markHeight, bool isLow)
{
    const int floor = Floor(client);
    // The first condition that holds decides: if its layout finds no room, the later ones are not
    // tried.
    if (tank.levelLine - InnerTop(tank) >= kPercentHeight)
        return TextInEmptyPart(tank, floor, markHeight, isLow);
    if (!tank.bottomAligned && floor - tank.body.bottom >= kPercentHeight)
        return TextBelowTank(tank, floor, markHeight, isLow);
    if (tank.bottomAligned && tank.spareHeight >= kPercentHeight && floor - kPercentHeight >= markHeight)
        return TextAboveTank(tank, floor, markHeight);
    return std::nullopt;
}

std::optional<MarkPlacement> PlaceMarkAlone(const TankShape& tank, const RECT& client, int markHeight, bool keepHigh)
{
    const int floor = Floor(client);
    if (markHeight == 0 || floor < markHeight)
        return std::nullopt;

    const int top = InnerTop(tank);
    // 0 remains when the mark fits above the floor but not below the tank's inner top.
    int markY = 0;
    if (tank.bottomAligned)
        markY = floor - markHeight;
    else if (floor - top - kPercentHeight >= markHeight)
        markY = keepHigh ? top : top + kPercentHeight;
    else if (floor - top >= markHeight)
        markY = floor - tank.capSize - kPercentHeight > markHeight ? CapHeight(tank.capSize) + kPercentHeight : top;
    return MarkPlacement{markY, std::nullopt};
}

// This is the same limit that TextInEmptyPart applies to a low mark. In a short control it can be
// zero or negative, and then no mark fits.
int MarkHeightBesideText(const TankShape& tank, const RECT& client)
{
    return Floor(client) - InnerTop(tank) - kPercentHeight;
}

} // namespace kelv
