// Decides how a maintenance box is shown. `place` counts from 0, from the left.
#pragma once

#include "status/status_record.h"

namespace kelv {

enum class BoxMark { None, Warning, Error };

struct BoxLook
{
    std::optional<std::uint8_t> percent{}; // of the space that is left
    BoxMark mark = BoxMark::None;

    bool operator==(const BoxLook&) const = default;
};

// One command of the pane with meters to the meter of a box.
enum class BoxMeterRole { Level, Empty, WarnedLevel, Mark };
enum class BoxMeterMark { Off, Error, KeepKind };

struct BoxMeterStep
{
    BoxMeterRole role;
    std::uint8_t level = 0; // for Level and WarnedLevel
    BoxMeterMark mark = BoxMeterMark::Off;

    bool operator==(const BoxMeterStep&) const = default;
};

// The commands that draw a box in the pane with meters, in the order they are sent. `onlyMeter`: the first box
// stands for all.
std::vector<BoxMeterStep> PlanBoxMeter(const QO_PRINTER_STATUS& record, std::size_t place, bool onlyMeter);

// For the pane with percentages, which has two places.
BoxLook ChooseBoxPercentLook(const QO_PRINTER_STATUS& record, std::size_t place);

} // namespace kelv
