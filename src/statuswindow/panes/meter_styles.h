// What the ink pane and the maintenance-box pane have in common about their meters.
#pragma once

#include "ui/ink_meter/ink_meter.h"

namespace kelv {

// Values of "ICViewType". Any other one shows a well for each ink.
namespace ink_view {
inline constexpr int kPackedCartridges = 2; // Several inks of one cartridge share a meter.
inline constexpr int kPackedCartridges2 = 3;
inline constexpr int kUprightBars = 6;
inline constexpr int kLyingBars = 7;
} // namespace ink_view

// The commands of a style of meter that takes InkMeterPackData.
struct BarCommands
{
    InkMeterCommand setUp;
    InkMeterCommand level;
    InkMeterCommand low;
    InkMeterCommand end;
    InkMeterCommand grayOut;
};

constexpr BarCommands BarCommandsOf(int viewType)
{
    if (viewType == ink_view::kLyingBars)
        return {QOINK_BARS2_SETUP, QOINK_BARS2_LEVEL, QOINK_BARS2_LOW, QOINK_BARS2_END, QOINK_BARS2_GRAYOUT};
    return {QOINK_BARS_SETUP, QOINK_BARS_LEVEL, QOINK_BARS_LOW, QOINK_BARS_END, QOINK_GRAYOUT};
}

// The record of a meter that has one bar.
constexpr InkMeterPackData OneBar(int value, HINSTANCE module)
{
    return {.count = 1, .values = {value}, .module = module};
}

} // namespace kelv
