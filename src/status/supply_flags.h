#pragma once

// The flag words of a status record, and the inks that a status is about.

#include "status/status_record.h"

#include <bitset>
#include <cstdint>
#include <span>

namespace kelv {

struct TroubleInfo;

// The flag words have room for the first twelve slots only.
inline constexpr int kFlaggedSlots = 12;
using InkMarks = std::bitset<kFlaggedSlots>;

// Where each group of QO_PRINTER_STATUS::inkFlags begins.
enum class InkFlagGroup { Empty = 0, Unreadable = 12, InitialFill = 24, Unrecognised = 36, NotGenuine = 48 };

InkMarks InksInGroup(const QO_PRINTER_STATUS& record, InkFlagGroup group);

// Works out warningFlags, and inkFlags and inkFlags2 for the first `slotCount` slots.
void SetSupplyFlags(QO_PRINTER_STATUS& record, int slotCount);

struct ConcernedInks
{
    InkMarks marks;
    bool areEmpty = false;
};

// Nothing when the status is not about ink.
std::optional<ConcernedInks> FindConcernedInks(const QO_PRINTER_STATUS& record, const TroubleInfo& trouble);

// Unmarks each ink for which another of its group can stand in. A group has a bit for each of the first eight slots.
// True when a mark was cleared.
bool FilterRelatedInks(InkMarks& marks, std::span<const std::uint8_t> groups);

} // namespace kelv
