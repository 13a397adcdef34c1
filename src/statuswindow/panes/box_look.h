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

// For the pane with meters. `onlyMeter`: the first box stands for all.
BoxLook ChooseBoxMeterLook(const QO_PRINTER_STATUS& record, std::size_t place, bool onlyMeter);

// For the pane with percentages, which has two places.
BoxLook ChooseBoxPercentLook(const QO_PRINTER_STATUS& record, std::size_t place);

} // namespace kelv
