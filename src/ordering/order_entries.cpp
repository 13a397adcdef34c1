/*
 * Builds the list of inks and maintenance boxes for the ordering module from one of three sources:
 * text lists handed back by the host, the printer's live status, or the model's tables alone. The
 * status and model paths add the inks first and then the boxes through AddBoxes, while the host's
 * lists already hold both in that order. The host and status paths replace the level of an ink in
 * an unreadable state with a full one.
 */
#include "ordering/order_entries.h"

#include "app/model_manager.h"
#include "links/order_switches.h"
#include "ordering/order_settings.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "status/cartridge_texts.h"
#include "status/model_lookups.h"
#include "status/printer_status.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// The clamp makes the count usable as a loop bound and as a size: a negative count becomes 0, and
// a large one stops at kMaxIoIcInfo.
int InkEntryCount()
{
    return std::clamp(ShowsIntegratedCartridgeAsOne() ? GetInkNumAlt5() : GetInkNumAlt4(), 0, kMaxIoIcInfo);
}

// A cartridge whose level cannot be known must not look like one that needs ordering.
void FillUnreadableLevel(IoIcInfo& info)
{
    constexpr std::uint8_t kLastWithoutLevel = 8;
    // Both ends belong to the range: condition 8 gets the full level, condition 9 keeps the level
    // it has.
    if (info.byCondition >= supply_state::kUnreadable && info.byCondition <= kLastWithoutLevel)
        info.nRem = ink_level::kFull;
}

// Each entry takes two characters, so entry 3 reads positions 6 and 7. A pair that cannot be
// converted counts as 0.
std::uint8_t PairAt(const CString& list, int entry, int base)
{
    return HexToByte(list.Mid(2 * entry, 2).View(), base).value_or(0);
}

void AddBoxes(std::vector<OrderEntry>& entries, ByteSpan levels, ByteSpan states)
{
    // The limit counts the inks already in the list, so boxes are dropped rather than inks when
    // space runs out.
    for (int box = 0; box < OrderedBoxCount() && entries.size() < kMaxIoIcInfo; ++box) {
        const CString text = BoxOrderText(box);
        entries.push_back({.info = {.nM1 = IoIcInfo::kBoxCode,
                                    .nRem = ValueOfSlot(levels, box),
                                    .nNotyfyColor = IoIcInfo::kBoxColour,
                                    .byCondition = ValueOfSlot(states, box)},
                           .text = text.IsEmpty() ? std::nullopt : std::optional(text)});
    }
}

tNotifyCd ColourRowOfSlot(int slot)
{
    const auto table = GetPrinterDependInfoManager().inkColorTable;
    const auto end = std::ranges::find_if(table, &tNotifyCd::IsEndRow);
    // The search stops before the end row, so neither that row nor anything behind it can match. A
    // slot without a row gets a default one.
    const auto row = std::ranges::find(table.begin(), end, slot, &tNotifyCd::iSlotNum);
    return row != end ? *row : tNotifyCd{};
}

} // namespace

bool HostSupplyLists::IsComplete() const
{
    // Checks presence, not length.
    return !levels.IsEmpty() && !colours.IsEmpty() && !inkCodes.IsEmpty() && !conditions.IsEmpty() && !texts.IsEmpty();
}

std::vector<OrderEntry> EntriesFromHost(const HostSupplyLists& lists)
{
    std::vector<CString> texts = lists.texts.Split(kOrderTextSeparator);
    // The number of entries follows from the model, not from the host's text. With four inks, one
    // box and three texts, the list grows to five and the last two texts are empty; surplus texts
    // are cut off.
    texts.resize(std::min(InkEntryCount() + OrderedBoxCount(), kMaxIoIcInfo));

    std::vector<OrderEntry> entries;
    for (int entry = 0; entry < std::ssize(texts); ++entry) {
        // The colours list is read twice, in two bases: the pair "12" gives 18 for nM2 and 12 for
        // nNotyfyColor.
        IoIcInfo info{.nM1 = PairAt(lists.inkCodes, entry, kHexadecimal),
                      .nM2 = PairAt(lists.colours, entry, kHexadecimal),
                      .nRem = PairAt(lists.levels, entry, kHexadecimal),
                      .nNotyfyColor = PairAt(lists.colours, entry, kDecimal),
                      .byCondition = PairAt(lists.conditions, entry, kHexadecimal)};
        FillUnreadableLevel(info);
        // Line breaks are restored after the split, in each text by itself.
        texts[entry].Replace(kOrderTextLineBreak, L'\n');
        entries.push_back({info, texts[entry]});
    }
    return entries;
}

std::vector<OrderEntry> EntriesFromStatus(const CPrinterStatus& status, const CString& printerName)
{
    const CPrnInkInfoEx cartridges(printerName);
    // Fetched once for all slots. Either list may be shorter than the number of inks, and
    // ValueOfSlot then gives kUnknown.
    const Bytes levels = status.GetInkStatus(InkValue::Level);
    const Bytes states = status.GetInkStatus(InkValue::State);

    std::vector<OrderEntry> entries;
    for (int slot = 0; slot < InkEntryCount(); ++slot) {
        const InkSlot& ink = status.GetStatusRecord().inks[slot];
        IoIcInfo info{.nM1 = static_cast<std::uint8_t>(ink.cartridgeCode),
                      .nRem = ValueOfSlot(levels, slot),
                      .nNotyfyColor = static_cast<std::uint8_t>(GetMediaCodeValue(ink.cartridgeCode)),
                      .byCondition = ValueOfSlot(states, slot)};
        if (ShowsIntegratedCartridgeAsOne()) {
            info.nM2 = static_cast<std::uint8_t>(ink.colorCode);
            // A level other than 0 is taken as proof that the cartridge works, so an unknown
            // condition becomes kOk. At level 0 it stays unknown. This has to come before
            // FillUnreadableLevel, which judges by the condition.
            if (info.byCondition == IoIcInfo::kUnknown && info.nRem != 0)
                info.byCondition = supply_state::kOk;
        }
        FillUnreadableLevel(info);
        entries.push_back({info, InkOrderText(cartridges, ink, slot)});
    }
    AddBoxes(entries, status.GetMBRemainCodes(BoxValue::Level), status.GetMBRemainCodes(BoxValue::State));
    return entries;
}

// Needs no status from the printer: cartridge and colour codes come from the model's colour table.
// The texts are looked up by cartridge code and slot, with the other InkSlot fields left at their
// defaults.
std::vector<OrderEntry> EntriesFromModel(const CString& printerName)
{
    const CPrnInkInfoEx cartridges(printerName);
    std::vector<OrderEntry> entries;
    for (int slot = 0; slot < std::min(GetInkNumAlt4(), kMaxIoIcInfo); ++slot) {
        const tNotifyCd row = ColourRowOfSlot(slot);
        entries.push_back({.info = {.nM1 = static_cast<std::uint8_t>(row.wInkCart),
                                    .nRem = IoIcInfo::kUnknown,
                                    .nNotyfyColor = static_cast<std::uint8_t>(row.iColorNum),
                                    .byCondition = IoIcInfo::kUnknown},
                           .text = InkOrderText(cartridges, {.cartridgeCode = row.wInkCart}, slot)});
    }
    // Empty spans make ValueOfSlot give kUnknown for the level and state of each box.
    AddBoxes(entries, {}, {});
    return entries;
}

CString InkOrderText(const CPrnInkInfoEx& cartridges, const InkSlot& ink, int slot)
{
    // A cartridge that is not found has empty names, so its text is just "|".
    const CartridgeNames names =
        cartridges.GetTremCartridgeSx(ink.cartridgeCode, ink.cartridgeSize, slot).value_or(CartridgeNames{});
    return FormatText(L"%s|%s", names.name, names.types);
}

// Only the upper end is checked, so the slot must not be negative.
std::uint8_t ValueOfSlot(ByteSpan values, int slot)
{
    return slot < std::ssize(values) ? values[slot] : IoIcInfo::kUnknown;
}

} // namespace kelv
