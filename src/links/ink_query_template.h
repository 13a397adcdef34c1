#pragma once

// The model's part in the ink query of a link: whether it has one, its header, and the names of the slots.

#include "platform/cstring.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

struct SlotCodes
{
    std::uint8_t cartridge = 0;
    std::uint8_t colour = 0;
};

// For each slot from the first, the text that precedes its values, such as "&IC01=K,". It is empty for an ink without a
// name, which the query leaves out: its values, without an item of their own, would run into the item before them.
// The list ends early where one cartridge or tank stands for all.
using InkQueryTemplate = std::vector<CString>;

// The format of the header, and a second text that nothing uses. Each needs its switch in the model profile and a
// string of the resource module.
[[nodiscard]] std::optional<CString> IsEnableStUrlHdr();
[[nodiscard]] std::optional<CString> IsEnableStatUrl();

// Nothing unless the model's links carry the ink status. The second is for the query with three values to a slot.
[[nodiscard]] std::optional<InkQueryTemplate> GetInkStatusURL2(std::span<const SlotCodes> slots);
[[nodiscard]] std::optional<InkQueryTemplate> GetInkStatusURLAutoMakeForTREMAXVRK(std::span<const SlotCodes> slots);

} // namespace kelv
