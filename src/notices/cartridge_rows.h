// What the cartridge information says of one slot.
#pragma once

#include "notices/resource_ids.h"
#include "platform/cstring.h"
#include "status/chip_flags.h"
#include "status/chip_replies.h"

namespace kelv {

inline constexpr std::uint32_t LOGO_NOTFOUND = FlagField::kAbsent;

// What the printer has said of a cartridge.
struct CartridgeReading
{
    int slot = 0;
    CsicCartridgeData chip{};
    CString csIAInfo{};                     // Its product code, from the cartridge-code reply.
    FlagField logo{.value = LOGO_NOTFOUND}; // Of all slots.
};

struct CartridgeRow
{
    CString productionDate{};
    CString icType{}; // The product code.
    CString inkType{};
    CString maker{};
    bool hasUnknownInk = false; // The icon is to say so.

    bool operator==(const CartridgeRow&) const = default;
};

// The first of the identifiers of a slot's row in the template.
constexpr int CartridgeRowId(int slot)
{
    constexpr int kRowsInRun = 6;
    return (slot < kRowsInRun ? IDC_CARTRIDGE_ROW_0 : IDC_CARTRIDGE_ROW_6) + slot % kRowsInRun * CARTRIDGE_COLUMN_COUNT;
}

// Whether the model is recent enough to say in its status which cartridges are of other makers.
[[nodiscard]] bool PrinterJudgesCartridges();
// Whether the model answers the request for its cartridges' product codes.
[[nodiscard]] bool PrinterTellsCartridgeCodes();

// For a printer that cannot be reached, and for a chip whose reply is of no use.
[[nodiscard]] CartridgeRow UnreachedCartridge();
[[nodiscard]] CartridgeRow UnreadableCartridge();

// By the rules of the model's "InkDispSpec" version.
[[nodiscard]] CartridgeRow DescribeCartridge(const CartridgeReading& reading);

// The icon file for an ink's 16-bit code; null for a code that has none.
[[nodiscard]] const wchar_t* InkIconFile(std::uint16_t inkCode);

// The slots that either byte of an RC flag word names and that `logoResult` marks too.
[[nodiscard]] ChipFlags CheckLOGOflagErr(std::uint16_t rcFlags, int logoResult);

} // namespace kelv
