#pragma once

// Lookups in the model's ink colour table.

#include <cstdint>
#include <span>

namespace kelv {

struct tNotifyCd;

// The model's colour table without its end row.
std::span<const tNotifyCd> InkColorRows();

// The colour number of the first ink with this cartridge code, or 0.
int GetMediaCodeValue(std::uint16_t cartridgeCode);

// A row of the colour table: the last for a position past the end, null when the table is empty.
const tNotifyCd* GetInkColorEntry(int position);

} // namespace kelv
