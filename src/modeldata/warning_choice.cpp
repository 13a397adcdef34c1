/*
 * Narrows a status's warning codes to the one to show. The upper four bits of a code are its
 * category; the categories are tried in a fixed order, and within a category the code that comes
 * first in the list wins. For paired inks a low-ink code without its partner is first taken out of
 * a copy of the list. The Remove functions offered to callers change the list they are given.
 */
#include "modeldata/warning_choice.h"

#include "status/printer_codes.h"

#include <algorithm>

namespace kelv {
namespace {

// A category that comes earlier wins: of 0x12 and 0x31 the second is picked, because 3 stands
// before 1. Codes of categories left out here come up only through the fallback to the first code.
constexpr std::uint8_t kCategoryOrder[] = {10, 3, 7, 2, 4, 1, 9, 0};
constexpr std::uint8_t kPairedCategoryOrder[] = {7, 2, 6, 4, 3, 1, 9};

// The fallback can still return it, for instance when it is the only code.
constexpr std::uint8_t kNeverPickedByCategory = 0x21;

// The two inks of a pair can each be reported low in two ways.
constexpr std::uint8_t kFirstInkLow = warning_code::kInkLow;
constexpr std::uint8_t kSecondInkLow = warning_code::kInkLow + 1;
constexpr std::uint8_t kFirstInkLowToo = 0x91;
constexpr std::uint8_t kSecondInkLowToo = 0x92;

constexpr std::uint8_t CategoryOf(std::uint8_t code)
{
    return code >> 4;
}

void RemoveFirst(WarningCodes& codes, std::uint8_t code)
{
    if (const auto found = std::ranges::find(codes, code); found != codes.end())
        codes.erase(found);
}

void RemoveUnpairedCode(WarningCodes& codes)
{
    const auto has = [&](std::uint8_t code) { return FindCodeIndex(codes, code).has_value(); };
    if (has(kFirstInkLow)) {
        if (!has(kSecondInkLow) && !has(kSecondInkLowToo))
            RemoveFirst(codes, kFirstInkLow);
    } else if (has(kFirstInkLowToo)) {
        if (!has(kSecondInkLow))
            RemoveFirst(codes, kFirstInkLowToo);
    } else {
        // No code of the first ink is present here, so one of the second has no partner.
        // RemoveFirst does nothing when neither is there.
        RemoveFirst(codes, has(kSecondInkLow) ? kSecondInkLow : kSecondInkLowToo);
    }
}

} // namespace

std::uint8_t SelectWarningCodeByCategory(std::span<const std::uint8_t> codes, std::span<const std::uint8_t> categories)
{
    if (codes.empty() || categories.empty())
        return 0;
    if (FindCodeIndex(codes, warning_code::kSubscription))
        return warning_code::kSubscription;
    for (const auto category : categories) {
        for (const auto code : codes) {
            if (CategoryOf(code) == category && code != kNeverPickedByCategory)
                return code;
        }
    }
    return codes.front();
}

std::uint8_t GetModelIntList(std::span<const std::uint8_t> codes)
{
    return SelectWarningCodeByCategory(codes, kCategoryOrder);
}

PairedWarningChoice GetModelIntList2(std::span<const std::uint8_t> codes)
{
    WarningCodes remaining(codes.begin(), codes.end());
    RemoveUnpairedCode(remaining);
    return {SelectWarningCodeByCategory(remaining, kPairedCategoryOrder), remaining.size()};
}

std::optional<std::size_t> FindCodeIndex(std::span<const std::uint8_t> codes, std::uint8_t code)
{
    const auto found = std::ranges::find(codes, code);
    if (found == codes.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - codes.begin());
}

void RemoveCategory1Codes(WarningCodes& codes)
{
    std::erase_if(codes, [](std::uint8_t code) { return CategoryOf(code) == CategoryOf(warning_code::kInkLow); });
}

void RemoveCodes20_22_24(WarningCodes& codes)
{
    RemoveFirst(codes, warning_code::kFirstMaintenanceBoxLow);
    RemoveFirst(codes, warning_code::kLastMaintenanceBoxLow);
    RemoveFirst(codes, warning_code::kMiddleMaintenanceBoxLow);
}

std::optional<std::uint8_t> MostUrgentWarning(std::span<const std::uint8_t> codes, int inkWarningType)
{
    if (codes.empty())
        return std::nullopt;
    if (inkWarningType != kPairedInkWarnings)
        return GetModelIntList(codes);
    const PairedWarningChoice choice = GetModelIntList2(codes);
    // Codes may have been reported and still none be left, when the only one was an unpaired
    // low-ink code.
    return choice.remainingCount ? std::optional(choice.code) : std::nullopt;
}

} // namespace kelv
