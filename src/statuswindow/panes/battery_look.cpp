/*
 * Turns a printer status record into the picture, the percentage flag and the text key for one
 * battery. The picture follows from errors, warnings and the charge level, the text from the
 * charging and in-use flags, so the two are chosen independently and joined only at the end.
 * Nothing is kept between calls.
 */
#include "statuswindow/panes/battery_look.h"

namespace kelv {
namespace {

constexpr std::uint8_t kFullCharge = 100;

constexpr std::uint8_t kFaultErrors[] = {47, 96, 97};
constexpr std::uint8_t kDrainedErrors[] = {49, 93, 94, 95, 101};

struct BatteryWarnings
{
    std::uint8_t drained;
    std::array<std::uint8_t, 4> faults;
};
constexpr BatteryWarnings kWarnings[] = {{96, {100, 101, 102, 103}}, {104, {105, 106, 107, 108}}};

constexpr const wchar_t* kLevelImages[] = {L"BATTERY_FULL.png", L"BATTERY_MID.png", L"BATTERY_LOW.png",
                                           L"BATTERY_NEAROUT.png"};

// Each step is tested against its own threshold, or against 0 once the list has run out. With
// thresholds 70, 30 and 10, level 50 fails the first test, passes 50 > 30 and gives the second
// image. Level 0 exceeds nothing and a level above 100 skips the loop, so both end grey.
const wchar_t* ImageOfLevel(std::uint8_t level, std::span<const std::uint8_t> thresholds)
{
    for (std::size_t step = 0; step < std::size(kLevelImages) && level <= kFullCharge; ++step) {
        if (level > (step < thresholds.size() ? thresholds[step] : 0))
            return kLevelImages[step];
    }
    return kGreyBatteryImage;
}

// The first match wins, so errors outrank warnings and warnings outrank the level. The error codes
// do not depend on `index`, so one error changes both batteries of a pair; the warning codes are
// separate for each.
BatteryLook ChoosePicture(const QO_PRINTER_STATUS& record, std::size_t index, std::span<const std::uint8_t> thresholds)
{
    const Battery& battery = record.batteries[index];
    const bool isPercent = battery.level <= kFullCharge;
    const auto isTheError = [&](std::uint8_t code) {
        return record.FirstStatusCode() == status_code::kError && record.FirstErrorCode() == code;
    };

    if (std::ranges::any_of(kFaultErrors, isTheError))
        return {L"BATTERY_ERROR_GRAYOUT.png"};
    if (std::ranges::any_of(kDrainedErrors, isTheError) || battery.level == 0)
        return {L"BATTERY_ERROR_EMPTY.png", isPercent};
    if (record.HasWarning(kWarnings[index].drained))
        return {L"BATTERY_WARNING_EMPTY.png", isPercent};
    if (std::ranges::any_of(kWarnings[index].faults, [&](std::uint8_t code) { return record.HasWarning(code); }))
        return {L"BATTERY_WARNING_GRAYOUT.png"};
    if (battery.levelValid)
        return {ImageOfLevel(battery.level, thresholds), isPercent};
    return {L"BATTERY_UNKNOWN.png"};
}

// Charging outranks in use. With a count of 1 the test stops before it reads the other battery's
// entry.
const wchar_t* StateKey(const QO_PRINTER_STATUS& record, std::size_t index, std::size_t count)
{
    const Battery& battery = record.batteries[index];
    if (battery.charging)
        return L"IDS_CHARGING";
    if (battery.inUse)
        return L"IDS_BATTERY";
    // One of two batteries may also be idle because it is waiting for its turn.
    const bool isCharged = count == 1 || (!record.batteries[1 - index].inUse && battery.level == kFullCharge);
    return isCharged ? L"IDS_CHARGED" : L"";
}

} // namespace

BatteryLook ChooseBatteryLook(const QO_PRINTER_STATUS& record, std::size_t index, std::size_t count,
                              std::span<const std::uint8_t> thresholds)
{
    BatteryLook look = ChoosePicture(record, index, thresholds);
    look.stateKey = StateKey(record, index, count);
    return look;
}

} // namespace kelv
