#include "links/status_query.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/nation.h"
#include "common/trace_log.h"
#include "platform/ini_file.h"
#include "status/chip_flags.h"
#include "status/printer_status.h"

#include <algorithm>
#include <functional>

namespace kelv {
namespace {

constexpr wchar_t kNoLevel[] = L"NA";
constexpr wchar_t kLowMark[] = L",L";
constexpr std::uint8_t kFirstConditionCode = ink_level::kInitialFill;
constexpr int kMostBoxes = 4;

std::size_t SlotCount(int ofModel)
{
    return std::clamp<int>(ofModel, 0, kMaxInkSlots);
}

struct Slots
{
    Bytes levels{};
    std::vector<SlotCodes> codes{};
};

Slots ReportedSlots(const CNestLog& log, const QO_PRINTER_STATUS& record)
{
    const auto reported = record.ReportedInks();
    const std::size_t count = std::min(SlotCount(GetInkNumAlt5()), reported.size());
    log.Write(L"iLoop = %d\n", count);
    Slots slots;
    for (const InkSlot& ink : reported.first(count)) {
        log.Write(L"pStatus->Ink[%d] = %d\n", slots.levels.size(), ink.level);
        slots.levels.push_back(ink.level);
        slots.codes.push_back({LOBYTE(ink.cartridgeCode), LOBYTE(ink.colorCode)});
    }
    return slots;
}

Slots SlotsOfPairTable(const CNestLog& log, std::size_t count)
{
    const auto pairs = GetPrinterDependInfoManager().cartColorCodes;
    Slots slots;
    for (const tCartColorCode& pair : pairs.first(std::min(count, pairs.size()))) {
        log.Write(L"InkCode[%d] = 0x%x\n", slots.codes.size(), pair.byCartCodeInfo);
        log.Write(L"InkColor[%d] = 0x%x\n", slots.codes.size(), pair.byColorCodeInfo);
        slots.codes.push_back({pair.byCartCodeInfo, pair.byColorCodeInfo});
    }
    return slots;
}

// A model with several ink sets has several rows for a slot; the first counts.
Slots SlotsOfColourTable(std::size_t count)
{
    const auto rows = GetPrinterDependInfoManager().inkColorTable;
    Slots slots{.codes = std::vector<SlotCodes>(count)};
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (const auto row = std::ranges::find(rows, static_cast<int>(slot), &tNotifyCd::iSlotNum); row != rows.end())
            slots.codes[slot] = {LOBYTE(row->wInkCart), LOBYTE(row->wInkColor)};
    }
    return slots;
}

CString Header(const CNestLog& log)
{
    const auto format = IsEnableStUrlHdr();
    if (!format)
        return {};
    const CBaseInfo& printer = GetApp().baseInfo;
    const CString model = ReadIniString(printer.profileName, printer.modelId, L"IOURLMDL");
    CString header;
    if (GetDependInfoExtPtr().shopSiteInLinks == 1) {
        header = FormatText(*format, model);
    } else {
        const GEOID nation = GetNationCode();
        header = FormatText(*format, model, nation == kUnknownNation ? 0 : nation);
    }
    log.Write(L"InkStatusURL(header) = %s\n", header);
    return header;
}

bool HasLevel(ByteSpan levels, std::size_t slot)
{
    return slot < levels.size() && levels[slot] < kFirstConditionCode;
}

CString LevelText(ByteSpan levels, std::size_t slot)
{
    return HasLevel(levels, slot) ? FormatText(L"%d", levels[slot]) : kNoLevel;
}

CString Fill(const CNestLog& log, const InkQueryTemplate& tokens, std::size_t slotCount, QueryHeader header,
             const std::function<CString(std::size_t)>& valuesOf)
{
    if (slotCount == 0)
        return {};
    CString query = (header == QueryHeader::With ? Header(log) : CString()) + FormatText(L"&ICNUM=%d", slotCount);
    log.Write(L"csTempFormat = %s\n", query);
    for (std::size_t slot = 0; slot < std::min(slotCount, tokens.size()); ++slot) {
        if (!tokens[slot].IsEmpty())
            query += tokens[slot] + valuesOf(slot);
    }
    log.Write(L"InkStatusURL = %s\n", query);
    return query;
}

enum class BoxMarks { Without, With };

CString BoxQuery(const CNestLog& log, const CPrinterStatus& status, int boxCount, BoxMarks marks)
{
    if (boxCount < 1 || boxCount > kMostBoxes) {
        log.Write(L"csRet = %s\n", L"");
        return {};
    }
    ByteSpan levels = status.GetStatusRecord().ReportedBoxLevels();
    if (!status.HasStatus() || boxCount != GetApp().profile.MaintenanceTankNum)
        levels = {};
    const int count = levels.empty() ? boxCount : std::min(boxCount, static_cast<int>(levels.size()));
    log.Write(L"iLoop = %d\n", count);

    const Bytes states = status.GetMBRemainCodes(BoxValue::State);
    CString query = FormatText(L"&MBNUM=%d", count);
    for (int box = 0; box < count; ++box) {
        const std::uint8_t level = levels.empty() ? kFirstConditionCode : levels[box];
        CString value = level <= ink_level::kFull ? FormatText(L"%d", level) : kNoLevel;
        if (marks == BoxMarks::With && level != kFirstConditionCode && states[box] == supply_state::kLow)
            value += kLowMark;
        log.Write(L"MBRemain[%d] = %s\n", box, value);
        query += FormatText(L"&MB%02d=%s", box + 1, value);
    }
    return query;
}

} // namespace

CString GetInkStatusURL(const CPrinterStatus& status, QueryHeader header)
{
    const CNestLog log(L"CPrinterStatus::GetInkStatusURL");
    const std::size_t count = SlotCount(GetInkNumAlt5());
    const Slots slots = status.HasStatus()      ? ReportedSlots(log, status.GetStatusRecord())
                        : IsDependInfoExtFlag() ? SlotsOfColourTable(count)
                                                : SlotsOfPairTable(log, count);
    const auto tokens = GetInkStatusURL2(slots.codes);
    return tokens ? GetInkStatusURL(status, slots.levels, *tokens, header) : CString();
}

CString GetInkStatusURL(const CPrinterStatus& status, ByteSpan levels, const InkQueryTemplate& tokens,
                        QueryHeader header)
{
    const CNestLog log(L"CPrinterStatus::GetInkStatusURL");
    const Bytes states = status.GetInkStatus(InkValue::State);
    return Fill(log, tokens, SlotCount(GetInkNumAlt5()), header, [&](std::size_t slot) {
        const bool isLow = HasLevel(levels, slot) && slot < states.size() && states[slot] == supply_state::kLow;
        return LevelText(levels, slot) + (isLow ? kLowMark : L"");
    });
}

CString GetInkStatusURLForVRK(const CPrinterStatus& status, SlotCounters counters)
{
    const CNestLog log(L"CPrinterStatus::GetInkStatusURLForVRK");
    const Slots slots = status.HasStatus() ? ReportedSlots(log, status.GetStatusRecord())
                                           : SlotsOfPairTable(log, SlotCount(GetInkNumAlt4()));
    const auto tokens = GetInkStatusURLAutoMakeForTREMAXVRK(slots.codes);
    return tokens ? GetInkStatusURLForVRK(status, slots.levels, *tokens, counters) : CString();
}

CString GetInkStatusURLForVRK(const CPrinterStatus& status, ByteSpan levels, const InkQueryTemplate& tokens,
                              SlotCounters counters)
{
    const CNestLog log(L"CPrinterStatus::GetInkStatusURLForVRK");
    const ChipFlags notGenuine = CheckLOGOflagErr(status.GetStatusRecord().inkLogoFlags);
    return Fill(log, tokens, SlotCount(GetInkNumAlt4()), QueryHeader::With, [&](std::size_t slot) {
        const CString counter = slot < counters.size() && counters[slot] ? FormatText(L"%d", *counters[slot]) : L"";
        log.Write(L"csInkChgNum = %s\n", counter);
        return FormatText(L"%s,%s,%s", LevelText(levels, slot), notGenuine[slot] ? L"N" : L"", counter);
    });
}

CString GetMaintenanceBoxStatusURL(const CPrinterStatus& status, int boxCount)
{
    const CNestLog log(L"CPrinterStatus::GetMaintenanceBoxStatusURL");
    return BoxQuery(log, status, boxCount, BoxMarks::With);
}

CString GetMaintenanceBoxStatusURLForVRK(const CPrinterStatus& status, int boxCount)
{
    const CNestLog log(L"CPrinterStatus::GetMaintenanceBoxStatusURLForVRK");
    return BoxQuery(log, status, boxCount, BoxMarks::Without);
}

} // namespace kelv
