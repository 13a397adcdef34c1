/*
 * Translates cartridge codes, ink levels and status flags into commands for the meter controls.
 * Three families of view type are handled differently throughout: wells, one bar for each
 * cartridge, and packed cartridges whose inks share a meter. SetInkColor sets the meters up,
 * TakeLevels stores what a status reports, DrawLevels sends the stored levels, and DrawConditions
 * adds warnings and errors on top. DrawConditions reads the stored levels as well, so TakeLevels
 * has to come before both. In selection mode IsUnused tells which of two alternative inks is
 * greyed.
 */
#include "statuswindow/panes/ink_meter_bank.h"

#include "app/application.h"
#include "modeldata/load_depend_xml.h"
#include "ui/ink_meter/meter.h"

namespace kelv {
namespace {

// The error bits from here on are about cartridges that the printer does not accept.
constexpr std::uint64_t kFirstRejectedInkBit = std::uint64_t{1} << 36;
// A packed cartridge's colour codes are black, cyan, magenta and yellow, in the order of the meter's own codes.
constexpr std::uint16_t kLastPackedColor = 3;

int DrawnLevel(std::uint8_t level)
{
    // These three reported codes are not amounts and are drawn as empty; any other value is cut to
    // kFull.
    if (level == ink_level::kInitialFill || level == ink_level::kNotGenuine || level == ink_level::kUnrecognised)
        return ink_level::kEmpty;
    return std::min(level, ink_level::kFull);
}

// The meter of any other level is left to the error tables.
bool IsDrawable(std::uint8_t level)
{
    // Both ends of the range are excluded. A level above kUnreadable counts as drawable, and
    // DrawnLevel decides what it shows.
    return level < ink_level::kInitialFill || level > ink_level::kUnreadable;
}

std::span<const tNotifyCd> ColorRows()
{
    const auto rows = GetPrinterDependInfoManager().inkColorTable;
    // The table is closed by an end row, which must stay out of the span or a search could match
    // it.
    return {rows.begin(), std::ranges::find_if(rows, &tNotifyCd::IsEndRow)};
}

std::uint32_t ColorOf(std::uint16_t cartridgeCode)
{
    const auto rows = ColorRows();
    const auto row = std::ranges::find(rows, cartridgeCode, &tNotifyCd::wInkCart);
    // A code that the table does not list gives colour 0.
    return row != rows.end() ? row->iColorNum : 0;
}

std::optional<std::size_t> SlotOfNumber(unsigned number)
{
    // The numbers count from 1 and 0 means none: 3 becomes slot 2, while 0 gives no slot instead
    // of wrapping round to a huge index.
    return number != 0 ? std::optional<std::size_t>(number - 1) : std::nullopt;
}

bool TellsChipFaultsApart()
{
    return GetApp().XmlData()->GetICViewType2() != 0;
}

} // namespace

InkMeterBank::InkMeterBank(HWND dialog, HINSTANCE module, int viewType, const InkMeterTables& tables)
    : m_dialog(dialog),
      m_module(module),
      m_viewType(viewType),
      m_tables(tables),
      m_bars(BarCommandsOf(viewType)),
      m_expectedInks(ClampSlots(GetApp().profile.INKCOLORNUM)),
      m_selectionMode(GetDependInfoExtPtr().m_INK_SELECT == 1)
{
    // The kinds come from the model's table and not from a status, so they are listed once.
    // HasMeter relies on them in the packed view types.
    if (HasPackedCartridges())
        ListCartridgeKinds();
    const InkSelectSlots alternatives = GetInkSelectSlots();
    m_nSelFirst = SlotOfNumber(alternatives.first);
    m_nSelSecond = SlotOfNumber(alternatives.second);
}

bool InkMeterBank::HasPackedCartridges() const
{
    return m_viewType == ink_view::kPackedCartridges || m_viewType == ink_view::kPackedCartridges2;
}

bool InkMeterBank::HasOneBarEach() const
{
    return m_viewType == ink_view::kUprightBars || m_viewType == ink_view::kLyingBars;
}

void InkMeterBank::ListCartridgeKinds()
{
    const auto rows = ColorRows();
    for (std::size_t slot = 0; slot < ClampSlots(GetInkNumAlt4()) && !rows.empty(); ++slot) {
        // Slots beyond the table reuse its last row: with three rows, slots 3 and 4 both take row
        // 2.
        const tNotifyCd& row = rows[std::min(slot, rows.size() - 1)];
        if (row.wInkCart == ANOTHER_SINGLE_INK)
            m_separateInks.push_back({slot, row.wInkColor});
        else if (row.wInkCart == PACKED_INK && m_packedInks.size() < kMaxMeterInks)
            m_packedInks.push_back({slot, row.wInkColor});
    }
}

bool InkMeterBank::IsInkKind(InkKind kind, std::size_t slot) const
{
    // The last inks of a packed cartridge lie beyond the list's length, and so get no meters of their own.
    const auto lists = [slot](const std::vector<InkSlotKind>& inks) {
        // With packed inks in slots 1, 2 and 3 the list has three entries: slots 1 and 2 pass,
        // while slot 3 is listed but not below 3.
        return slot < inks.size() && std::ranges::find(inks, slot, &InkSlotKind::slot) != inks.end();
    };
    return lists(m_packedInks) || (kind == ANOTHER_SINGLE_INK && lists(m_separateInks));
}

bool InkMeterBank::HasMeter(std::size_t slot) const
{
    // The size test comes first and lets callers ask about a slot beyond the table; Meter indexes
    // the table only after it.
    return slot < m_tables.conditions.size() && (!HasPackedCartridges() || IsInkKind(ANOTHER_SINGLE_INK, slot));
}

bool InkMeterBank::IsUnused(std::size_t slot) const
{
    // The first alternative is in use only under the second set, and the second only under the
    // first set. With any other value of m_inkSet both count as unused. An alternative that the
    // model lacks is an empty optional, which equals no slot.
    return m_selectionMode && ((slot == m_nSelFirst && m_inkSet != QO_PRINTER_STATUS::kSecondInkSet) ||
                               (slot == m_nSelSecond && m_inkSet != QO_PRINTER_STATUS::kFirstInkSet));
}

// Null for a slot without a meter; what is sent there goes nowhere.
HWND InkMeterBank::Meter(std::size_t slot) const
{
    return HasMeter(slot) ? GetDlgItem(m_dialog, static_cast<int>(m_tables.conditions[slot].uiCtrlID)) : nullptr;
}

std::vector<HWND> InkMeterBank::Controls() const
{
    std::vector<HWND> controls;
    for (const InkConditionIDRow& row : m_tables.conditions) {
        // A control that the dialog lacks leaves a null handle in the list.
        controls.push_back(GetDlgItem(m_dialog, static_cast<int>(row.uiCtrlID)));
        controls.push_back(GetDlgItem(m_dialog, static_cast<int>(row.uiLabelID)));
    }
    return controls;
}

void InkMeterBank::Show(bool show) const
{
    for (std::size_t slot = 0; slot < m_tables.conditions.size(); ++slot)
        ShowWindow(Meter(slot), show ? SW_SHOW : SW_HIDE);
}

void InkMeterBank::SetInkColor(const InkCodes& codes)
{
    // SetUp reads the codes from the member, so they are stored before the loop.
    m_codes = codes;
    for (std::size_t slot = 0; slot < ClampSlots(GetInkNum()); ++slot) {
        if (HasMeter(slot))
            SetUp(slot);
    }
}

void InkMeterBank::SetUp(std::size_t slot) const
{
    if (HasWells())
        return SetUpWell(slot, ColorOf(m_codes[slot]));
    if (IsInkKind(PACKED_INK, slot))
        return SetUpPackedCartridge(slot);
    // Only the view types with one bar each look the colour up; a separate cartridge beside a
    // packed one is set up in kBlackInk.
    const InkMeterPackData record =
        OneBar(static_cast<int>(HasOneBarEach() ? ColorOf(m_codes[slot]) : kBlackInk), m_module);
    SendMeterCommand(Meter(slot), m_bars.setUp, &record);
}

void InkMeterBank::SetUpPackedCartridge(std::size_t slot) const
{
    InkMeterPackData record{.module = m_module};
    // The values follow the order of m_packedInks, as they do in SendLevels, so each level meets
    // its own colour. Code 2 becomes kBlackInk + 2; code 4 is past the last known colour and
    // becomes 0.
    for (const InkSlotKind& ink : m_packedInks)
        record.values[record.count++] =
            ink.colorCode <= kLastPackedColor ? static_cast<std::int32_t>(kBlackInk + ink.colorCode) : 0;
    SendMeterCommand(Meter(slot), m_bars.setUp, &record);
}

// Indexes the condition row directly, so the slot must have passed HasMeter, as SetInkColor
// ensures.
void InkMeterBank::SetUpWell(std::size_t slot, std::uint32_t color) const
{
    const HWND meter = Meter(slot);
    const InkConditionIDRow& row = m_tables.conditions[slot];
    const InkMeterTankData record{.head = color,
                                  .module = m_module,
                                  .slotNumber = static_cast<std::uint32_t>(slot + 1),
                                  .maxLevel = row.iMaxLevel};
    SendMeterCommand(meter, QOINK_BACKGROUND, &kWhite);
    if (m_selectionMode && (slot == m_nSelFirst || slot == m_nSelSecond))
        SendMeterCommand(meter, QOINK_LIGHT_BLACK);
    // The row's wStyle is itself the command that sets the meter up with this record.
    SendMeterCommand(meter, static_cast<std::uint32_t>(row.wStyle), &record);
}

InkMeterTankData InkMeterBank::TankRecord() const
{
    // The head field, which carries a colour in SetUpWell, holds the number of inks here. The
    // record has the levels of the whole status, not of one slot.
    InkMeterTankData record{.head = static_cast<std::uint32_t>(m_expectedInks), .module = m_module};
    std::ranges::transform(m_levels, record.levels, DrawnLevel);
    return record;
}

// Sends a command whose parameter is the record with the slot's levels.
void InkMeterBank::SendLevels(std::size_t slot, std::uint64_t command) const
{
    if (HasWells()) {
        const InkMeterTankData record = TankRecord();
        return SendMeterCommand(Meter(slot), static_cast<std::uint32_t>(command), &record);
    }

    InkMeterPackData record = OneBar(DrawnLevel(m_levels[slot]), m_module);
    if (IsInkKind(PACKED_INK, slot)) {
        // The count restarts at zero so that the packed levels overwrite the single bar: three
        // inks fill values 0 to 2 and leave a count of 3.
        record.count = 0;
        for (const InkSlotKind& ink : m_packedInks)
            record.values[record.count++] = DrawnLevel(m_levels[ink.slot]);
    }
    SendMeterCommand(Meter(slot), static_cast<std::uint32_t>(command), &record);
}

void InkMeterBank::GrayOut() const
{
    for (std::size_t slot = 0; slot < m_tables.conditions.size(); ++slot)
        GrayOut(slot, kNoGrayMark);
}

void InkMeterBank::GrayOut(std::size_t slot, InkMeterGrayMark mark) const
{
    // The mark reaches bar meters only. Wells take a level record instead, in which an unused ink
    // is set to full before it is greyed.
    if (!HasWells())
        return SendMeterCommand(Meter(slot), m_bars.grayOut, mark);
    InkMeterTankData record = TankRecord();
    if (IsUnused(slot))
        record.levels[slot] = ink_level::kFull;
    SendMeterCommand(Meter(slot), GetPrinterDependInfoManager().inkGrayOut, &record);
}

// A meter keeps its own style here: another would not understand its levels once the ink is in use again.
void InkMeterBank::DisableUnUsedTank(std::size_t slot) const
{
    if (HasWells() && HasMeter(slot)) {
        InkMeterTankData record = TankRecord();
        record.levels[slot] = ink_level::kFull;
        SendMeterCommand(Meter(slot), QOINK_LIGHT_BLACK);
        SendMeterCommand(Meter(slot), QOINK_WELL_LEVEL, &record);
    }
    GrayOut(slot, kNoGrayMark);
}

void InkMeterBank::TakeLevels(const QO_PRINTER_STATUS& record)
{
    // The raw levels are stored before the early return, so a status with the same ink set still
    // refreshes them. They stay unconverted because the error drawing compares them with the
    // special codes.
    std::ranges::transform(record.inks, m_levels.begin(), &InkSlot::level);
    if (!m_selectionMode || m_inkSet == record.inkSet)
        return;

    // The new set is stored before anything is drawn, since GrayOut asks IsUnused, which reads it.
    // Leaving the second set disables the first alternative, in line with IsUnused.
    const std::uint8_t former = std::exchange(m_inkSet, record.inkSet);
    if (former == QO_PRINTER_STATUS::kSecondInkSet && m_nSelFirst)
        DisableUnUsedTank(*m_nSelFirst);
    else if (former == QO_PRINTER_STATUS::kFirstInkSet && m_nSelSecond)
        DisableUnUsedTank(*m_nSelSecond);
}

void InkMeterBank::DrawLevels() const
{
    // Packed inks share a meter, so a single undrawable level holds back the drawing of them all.
    const auto isDrawable = [this](std::size_t slot) {
        if (!IsInkKind(PACKED_INK, slot))
            return IsDrawable(m_levels[slot]);
        return std::ranges::all_of(m_packedInks,
                                   [this](const InkSlotKind& ink) { return IsDrawable(m_levels[ink.slot]); });
    };

    for (std::size_t slot = 0; slot < m_tables.conditions.size(); ++slot) {
        if (!HasWells())
            EnableWindow(Meter(slot), TRUE);
        // The count is tested first: it is clamped to the slots of a status, which keeps the
        // lambda from reading past m_levels.
        if (slot >= m_expectedInks || !isDrawable(slot))
            continue;
        if (IsUnused(slot) && !HasPackedCartridges())
            DisableUnUsedTank(slot);
        else
            SendLevels(slot, m_tables.conditions[slot].wProgress);
    }
}

void InkMeterBank::DrawConditions(const QO_PRINTER_STATUS& record) const
{
    // Besides skipping wells, this keeps SlotOfRow from dividing by zero when there are no
    // condition rows.
    if (HasWells() || m_tables.conditions.empty())
        return;
    DrawWarnings(record);
    if (record.inkFlags != 0)
        DrawErrors(record);
    if (HasOneBarEach())
        DrawSecondErrors(record);
}

void InkMeterBank::DrawWarnings(const QO_PRINTER_STATUS& record) const
{
    for (std::size_t index = 0; index < m_tables.warnings.size(); ++index) {
        const InkReportIDRow& row = m_tables.warnings[index];
        // The report tables may run through the slots several times: with six condition rows, row
        // 8 belongs to slot 2.
        const std::size_t slot = SlotOfRow(index);
        if ((record.warningFlags & row.ullMask) == 0)
            continue;
        if (m_viewType == ink_view::kUprightBars && IsUnused(slot))
            GrayOut(slot, kGrayMarkLow);
        else
            SendLevels(slot, row.wReport);
    }
}

void InkMeterBank::DrawErrors(const QO_PRINTER_STATUS& record) const
{
    for (std::size_t index = 0; index < m_tables.errors.size(); ++index) {
        const InkReportIDRow& row = m_tables.errors[index];
        const std::size_t slot = SlotOfRow(index);
        // An unused ink is greyed before its flag is tested, so each row for its slot sends a mark
        // and the last one stands. A mask of bit 35 gives kGrayMarkLow, bit 36 gives kNoGrayMark.
        if (IsUnused(slot)) {
            GrayOut(slot, row.ullMask < kFirstRejectedInkBit ? kGrayMarkLow : kNoGrayMark);
            continue;
        }
        if ((record.inkFlags & row.ullMask) == 0 || !HasOneBarEach())
            continue;

        // Rows with the same index in both tables belong together, and the second table wins if
        // its flag is set. It may be shorter, hence the size test.
        const bool overridden = index < m_tables.errors2.size() && (record.inkFlags2 & m_tables.errors2[index].ullMask);
        // A missing cartridge gets its meter set up afresh instead of a fault mark.
        if (TellsChipFaultsApart() && m_levels[slot] == ink_level::kMissing)
            SetUp(slot);
        else
            Report(overridden ? m_tables.errors2[index] : row, slot, record);
    }
}

void InkMeterBank::DrawSecondErrors(const QO_PRINTER_STATUS& record) const
{
    for (std::size_t index = 0; index < m_tables.errors2.size(); ++index) {
        const InkReportIDRow& row = m_tables.errors2[index];
        // This does not depend on inkFlags: a row with iOption0 of 1 is reported even when
        // DrawErrors was skipped.
        if ((record.inkFlags2 & row.ullMask) != 0 && row.iOption0 == 1)
            Report(row, SlotOfRow(index), record);
    }
}

// Some printers warn that a cartridge is low although they cannot tell its level.
void InkMeterBank::Report(const InkReportIDRow& row, std::size_t slot, const QO_PRINTER_STATUS& record) const
{
    // The low warnings have consecutive codes, one for each slot: slot 2 is looked up as kInkLow +
    // 2. Only when all four conditions hold is the level sent with the low command; otherwise the
    // row's own command goes out with iOption2 as its parameter.
    if (TellsChipFaultsApart() && row.iOption0 == 1 && m_levels[slot] == ink_level::kUnrecognised &&
        record.HasWarning(static_cast<std::uint8_t>(warning_code::kInkLow + slot)))
        SendLevels(slot, m_bars.low);
    else
        SendMeterCommand(Meter(slot), static_cast<std::uint32_t>(row.wReport), LPARAM{row.iOption2});
}

} // namespace kelv
