/*
 * Turns the codes and ink levels of a status record into packed flag words, and reads those words
 * back as sets of inks. SetSupplyFlags fills the words, so it has to run on a record before
 * InksInGroup or FindConcernedInks can give a meaningful answer. FindConcernedInks uses the codes
 * of a trouble to choose a group or warning row, but takes the marks themselves from the record.
 * FilterRelatedInks works on marks alone and can thin out such a result.
 */
#include "status/supply_flags.h"

#include "status/trouble_info.h"

namespace kelv {
namespace {

constexpr int kWarningBitsPerSlot = 4;
constexpr std::uint8_t kCategoryMask = 0xF0;
constexpr std::uint8_t kBlackOnlyWarning = 0x44;
constexpr std::uint8_t kOneBlackWarning = 0x4B;

// Consecutive warning codes, one for each slot.
struct SlotWarnings
{
    std::uint8_t firstCode;
    int count;
    int firstBit;
    // Rows with this stride interleave, so that a slot owns four neighbouring bits: slot 2 has
    // bits 8 to 11, one for each of the rows that begin at bits 0 to 3.
    int stride = kWarningBitsPerSlot;
};

constexpr SlotWarnings kInkLow{warning_code::kInkLow, kFlaggedSlots, 0};
constexpr SlotWarnings kInkVeryLow{warning_code::kInkVeryLow, kFlaggedSlots, 1};
constexpr SlotWarnings kInkLow7X{0x71, kFlaggedSlots, 2};
constexpr SlotWarnings kInkLow5X{0x51, kFlaggedSlots, 3};
// These share the bits of kInkLow's slots from 8 on.
constexpr SlotWarnings kInkLow9X{0x91, 8, 32};
// The stride of 0 puts codes 0x99 to 0x9C all on bit 60, which 0x98, the last code of the row
// above, sets too.
constexpr SlotWarnings kInkLow9XRest{0x99, 4, 60, 0};
constexpr int kListed9XSlots = 2;

constexpr std::uint64_t Bit(int position)
{
    // The one has to be 64 bits wide before the shift, as positions go well beyond 31.
    return std::uint64_t{1} << position;
}

std::uint64_t WarningBit(std::uint8_t code)
{
    for (const SlotWarnings& row : {kInkLow, kInkVeryLow, kInkLow7X, kInkLow5X, kInkLow9X, kInkLow9XRest}) {
        // The subtraction is done in int, so a code below the row gives a negative slot and fails
        // the test. In the row from 0x71, code 0x73 is slot 2 and sets bit 2 + 2 * 4 = 10.
        const int slot = code - row.firstCode;
        if (slot >= 0 && slot < row.count)
            return Bit(row.firstBit + slot * row.stride);
    }
    return 0;
}

std::optional<InkFlagGroup> GroupOfLevel(std::uint8_t level)
{
    switch (level) {
    case ink_level::kEmpty:
        return InkFlagGroup::Empty;
    case ink_level::kChipError:
    case ink_level::kUnreadable:
    case ink_level::kMissing:
        return InkFlagGroup::Unreadable;
    case ink_level::kInitialFill:
        return InkFlagGroup::InitialFill;
    case ink_level::kUnrecognised:
        return InkFlagGroup::Unrecognised;
    case ink_level::kNotGenuine:
        return InkFlagGroup::NotGenuine;
    default:
        // Ordinary levels end here, and so does kNotSet, which SetSupplyFlags relies on to reach
        // its second branch.
        return std::nullopt;
    }
}

InkMarks WarnedInks(const QO_PRINTER_STATUS& record, const SlotWarnings& warnings, int slotCount = kFlaggedSlots)
{
    InkMarks marks;
    for (int slot = 0; slot < slotCount; ++slot)
        marks[slot] = (record.warningFlags & Bit(warnings.firstBit + slot * warnings.stride)) != 0;
    return marks;
}

// The level of another maker's cartridge is not to be trusted, so such a one is never called low.
std::optional<InkMarks> LowInks(const QO_PRINTER_STATUS& record, std::uint8_t warning)
{
    const InkMarks genuine = ~InksInGroup(record, InkFlagGroup::NotGenuine);
    switch (warning & kCategoryMask) {
    case kInkLow.firstCode:
        return (WarnedInks(record, kInkLow) | WarnedInks(record, kInkLow9X, kListed9XSlots)) & genuine;
    case kInkVeryLow.firstCode:
        return WarnedInks(record, kInkVeryLow) & genuine & ~InksInGroup(record, InkFlagGroup::Unrecognised);
    // This row starts at 0x51, not at the category itself, so the label needs the mask: 0x53 and
    // 0x51 both become 0x50.
    case kInkLow5X.firstCode& kCategoryMask:
        return WarnedInks(record, kInkLow5X) & genuine;
    case kInkLow7X.firstCode& kCategoryMask:
        return WarnedInks(record, kInkLow7X) & genuine;
    default:
        return std::nullopt;
    }
}

} // namespace

InkMarks InksInGroup(const QO_PRINTER_STATUS& record, InkFlagGroup group)
{
    // The shift brings the group down to bit 0, and the bitset keeps just the lowest twelve bits,
    // which drops the groups above. For Unreadable, bits 12 to 23 become slots 0 to 11.
    return {record.inkFlags >> static_cast<int>(group)};
}

void SetSupplyFlags(QO_PRINTER_STATUS& record, int slotCount)
{
    record.warningFlags = 0;
    for (const std::uint8_t code : record.warningCodes)
        record.warningFlags |= WarningBit(code);

    record.inkFlags = 0;
    // Without the cap, a thirteenth slot would set the first bit of the next group.
    for (int slot = 0; slot < std::min(slotCount, kFlaggedSlots); ++slot) {
        const std::uint8_t level = record.inks[slot].level;
        if (const auto group = GroupOfLevel(level))
            record.inkFlags |= Bit(static_cast<int>(*group) + slot);
        else if (level == ink_level::kNotSet)
            record.inkFlags2 |= Bit(slot);
    }
}

std::optional<ConcernedInks> FindConcernedInks(const QO_PRINTER_STATUS& record, const TroubleInfo& trouble)
{
    if (trouble.statusNo == StatusNumber::CommunicationError || trouble.statusNo == StatusNumber::CommunicationError2)
        return std::nullopt;

    const auto inksOf = [&](InkFlagGroup group) {
        return ConcernedInks{InksInGroup(record, group), group == InkFlagGroup::Empty};
    };
    if (const auto group = GroupOfLevel(trouble.inkCondition); group && trouble.errorCode == error_code::kInk)
        return inksOf(*group);
    if (trouble.errorCode == error_code::kBlackPrintOffer || trouble.warningCode == kBlackOnlyWarning ||
        trouble.warningCode == kOneBlackWarning)
        return inksOf(InkFlagGroup::Empty);
    // A warning of a known category ends the search even if no ink is marked: the test is for a
    // value, not for marks.
    if (const auto low = LowInks(record, trouble.warningCode))
        return ConcernedInks{*low};
    if (trouble.statusCode == status_code::kInkNotSet && trouble.inkCondition == ink_level::kUnreadable)
        return inksOf(InkFlagGroup::Unreadable);
    if (trouble.statusCode == status_code::kInkNotSet && trouble.inkCondition == ink_level::kNotGenuine)
        return inksOf(InkFlagGroup::NotGenuine);
    return std::nullopt;
}

bool FilterRelatedInks(InkMarks& marks, std::span<const std::uint8_t> groups)
{
    const InkMarks before = marks;
    for (int slot = 0; slot < kFlaggedSlots; ++slot) {
        for (const InkMarks group : groups) {
            // Only an unmarked member can stand in. With the group 0b0011, a mark on slot 0 alone
            // is cleared, but marks on both slots stay.
            if (group[slot] && (group & ~marks).any())
                marks[slot] = false;
        }
    }
    return marks != before;
}

} // namespace kelv
