// Decides how a battery is shown.
#pragma once

#include "status/status_record.h"

#include <span>

namespace kelv {

inline constexpr wchar_t kGreyBatteryImage[] = L"BATTERY_GRAYOUT.png";

struct BatteryLook
{
    const wchar_t* image;
    bool showsPercent = false;
    const wchar_t* stateKey = L""; // Empty when there is nothing to say.
};

// `index` counts from 0 to `count`. The thresholds descend: above the first, a battery is full.
BatteryLook ChooseBatteryLook(const QO_PRINTER_STATUS& record, std::size_t index, std::size_t count,
                              std::span<const std::uint8_t> thresholds);

} // namespace kelv
