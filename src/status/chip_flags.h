// The verdicts on cartridge and maintenance-box chips that a status reply carries in its flag fields.
#pragma once

#include "status/status_record.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kelv {

// True for each ink slot, or maintenance box, that is at fault. False beyond the model's count.
using ChipFlags = std::array<bool, kMaxInkSlots>;

// The model's ink slots, as far as the arrays hold them.
int ChipSlotCount();
// Its maintenance boxes, likewise.
int MaintenanceBoxCount();

// The cartridges of another maker, or refilled, from `inkLogoFlags`.
ChipFlags CheckLOGOflagErr(FlagField field);
// Its two forms. Either of the two bytes marks slots 0 to 7; of the four, two mark other makers and two refills.
ChipFlags CheckLogoFlagErrorOfTwoParameter(std::uint32_t flagWord, int slotCount);
ChipFlags CheckLogoFlagErrorOfFourParameter(std::uint32_t flagWord, int slotCount);
// These give a word with bit i for slot i.
std::uint32_t GetThirdPartyFlagOfFourParam(std::uint32_t flagWord);
std::uint32_t GetRefillFlagOfFourParam(std::uint32_t flagWord);
std::uint32_t ConvertHighAndLowByte(std::uint32_t flagWord);
// From `invalidCartridgeFlags`; nothing when the field is absent or out of range.
std::optional<std::uint32_t> InvalidCartridgeBits(FlagField field);
ChipFlags InkFlagsOfBits(std::uint32_t bits, int slotCount);

// The boxes of another maker, from `boxLogoFlags`.
ChipFlags CheckLOGOflagErrMBox(FlagField field);

} // namespace kelv
