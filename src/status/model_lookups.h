#pragma once

// Lookups in the tables of the model manager.

#include <cstdint>

namespace kelv {

struct tMonitorSettingInfo;
struct tNotifyCd;

// The notification items that the model offers to the user, counted from 0; null past the last.
const tMonitorSettingInfo* GetEventTableEntry(int index);

// The colour number of the first ink with this cartridge code, or 0.
int GetMediaCodeValue(std::uint16_t cartridgeCode);

// A row of the colour table: the last for a position past the end, null when the table is empty.
const tNotifyCd* GetInkColorEntry(int position);

} // namespace kelv
