/*
 * Compares the ink and box levels of a status with those remembered under the registry keys, and
 * decides from the difference whether to order ink, offer an invitation or start the ink monitor.
 * The three public functions do not call one another. FollowInkLevels looks for a risen level
 * first, then for a due threshold, and stores the new levels last. RunInkMonitor keeps separate
 * values for each slot, and refreshes them before it chooses a warning stage from them.
 */
#include "statuswindow/order_cycle.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "links/shop_settings.h"
#include "ordering/ink_monitor.h"
#include "ordering/ink_order.h"
#include "status/printer_status.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kColourValue[] = L"Color";
constexpr wchar_t kRemainValue[] = L"InkRemain";
constexpr wchar_t kFirstLowValue[] = L"LowRemain"; // The level at the first warning.

struct SlotLevel
{
    int slot;
    DWORD level;
};

// Codes from kInitialFill to kUnreadable, both included, tell a condition and no amount, so they
// give nothing to compare. The one exception is kUnrecognised while the printer is ready, which
// goes through as a plain number.
std::optional<DWORD> ComparableInkLevel(std::uint8_t level, bool isReady)
{
    const bool isCondition = level >= ink_level::kInitialFill && level <= ink_level::kUnreadable;
    if (isCondition && !(level == ink_level::kUnrecognised && isReady))
        return std::nullopt;
    return level;
}

// The letters are above 100 as numbers, and would pass for a new box at every status.
std::optional<DWORD> ComparableBoxLevel(std::uint8_t code)
{
    constexpr std::string_view kConditionLetters = "snruwigf";
    if (code >= ink_level::kInitialFill || kConditionLetters.find(static_cast<char>(code)) != std::string_view::npos)
        return std::nullopt;
    // Anything above full counts as full, so two such readings are equal and do not look like a
    // rise.
    return std::min(code, ink_level::kFull);
}

// The levels that are compared from one status to the next: the inks', then the ordered boxes'.
std::vector<SlotLevel> TrackedLevels(const QO_PRINTER_STATUS& record)
{
    const int inks = static_cast<int>(record.ReportedInks().size());
    // Box slots are numbered on from the inks: with four inks reported and one box ordered, slot 4
    // reads boxLevels[0], as far as kTrackedSlots allows.
    const int slots = std::min(std::min(inks, GetInkNumAlt5()) + OrderedBoxCount(), kTrackedSlots);
    const bool isReady = record.FirstStatusCode() == status_code::kReady;

    std::vector<SlotLevel> levels;
    for (int slot = 0; slot < slots; ++slot) {
        const auto level = slot < inks ? ComparableInkLevel(record.inks[slot].level, isReady)
                                       : ComparableBoxLevel(record.boxLevels[slot - inks]);
        // A slot without a comparable level is left out, but the others keep their numbers, since
        // the number picks the registry value that a level is compared with.
        if (level)
            levels.push_back({slot, *level});
    }
    return levels;
}

// Unlike TrackedLevels, this takes the numbers as reported, without filtering out conditions. With
// nothing reported the result is kNoOrderLevel.
DWORD LowestLevel(const QO_PRINTER_STATUS& record)
{
    DWORD lowest = kNoOrderLevel;
    const auto inks = record.ReportedInks();
    for (int slot = 0; slot < std::min(static_cast<int>(inks.size()), GetInkNumAlt5()); ++slot)
        lowest = std::min<DWORD>(lowest, inks[slot].level);
    if (OrderedBoxCount() > 0) {
        for (const std::uint8_t level : record.ReportedBoxLevels())
            lowest = std::min<DWORD>(lowest, level);
    }
    return lowest;
}

bool IsInkMonitorWanted(const CNestLog& log)
{
    const CString& driverName = GetApp().baseInfo.driverName;
    if (driverName.IsEmpty())
        return false;
    const UserShopSettings settings = CheckIniFlagIC_JP(driverName);
    if (settings.origin == UserShopSettings::Origin::Unavailable) {
        log.Write(L"error Check reg flag\n");
        return false;
    }
    // Only the value 1 switches the monitor off here; with any other the environment check below
    // decides.
    if (const DWORD disable = ReadOrderValue(InkMonitorKey(), L"Disable"); disable == 1) {
        log.Write(L"InkMonitorPopup Disable    = %d\n", disable);
        return false;
    }
    if (settings.envCheck == 0)
        log.Write(L"Environment check = disable\n");
    return settings.envCheck != 0;
}

// Another cartridge, or a fuller one, starts the stages anew. False for a cartridge that the model does not know.
bool UpdateMonitorSlot(int slot, const InkSlot& ink)
{
    const auto table = GetPrinterDependInfoManager().inkStatusTable;
    // The search ends at the table's end row, so neither that row nor what follows it can match.
    const auto end = std::ranges::find_if(table, &tInkStatusInfo::IsEndRow);
    const auto row = std::ranges::find(table.begin(), end, ink.cartridgeCode, &tInkStatusInfo::dwCartCode);
    if (row == end)
        return false;

    CRegistry key(HKEY_CURRENT_USER, InkMonitorSlotKey(slot), CRegistry::Mode::Create);
    const auto restartStages = [&] {
        key.SetDWORDValue(kInkMonitorStageValue, 0);
        key.DeleteValue(kFirstLowValue);
    };
    if (key.QueryStringValue(kColourValue) != row->cColor) {
        restartStages();
        // Full is a starting value. A real level replaces it below, while a condition code leaves
        // it standing.
        key.SetDWORDValue(kRemainValue, ink_level::kFull);
        key.SetDWORDValue(kInkMonitorBlockedValue, 0);
        key.SetStringValue(kColourValue, row->cColor);
    }
    // Codes from kNotGenuine up are not stored, so the last real amount remains for the next
    // comparison. With 20 stored, a level of 80 restarts the stages, and one of 15 is just stored.
    if (ink.level < ink_level::kNotGenuine) {
        if (ink.level > key.QueryDWORDValue(kRemainValue, 0))
            restartStages();
        key.SetDWORDValue(kRemainValue, ink.level);
    }
    return true;
}

// The first warning stores its level, and later ones are measured against half of it, rounded
// down. After a first warning at 15, a level of 8 is still kInkMonitorLow and 7 is
// kInkMonitorLowHalf. The stored level lasts until UpdateMonitorSlot restarts the stages.
const wchar_t* LowInkStage(int slot, DWORD level)
{
    CRegistry key(HKEY_CURRENT_USER, InkMonitorSlotKey(slot), CRegistry::Mode::Create);
    const DWORD firstLow = key.QueryDWORDValue(kFirstLowValue);
    if (firstLow != CRegistry::kNoValue)
        return level <= firstLow / 2 ? kInkMonitorLowHalf : kInkMonitorLow;
    key.SetDWORDValue(kFirstLowValue, level);
    return kInkMonitorLow;
}

} // namespace

std::optional<DWORD> DuePopupLevel(DWORD lowest, DWORD orderLevel, const BorderLines& lines)
{
    // Tested before the order level, so an empty ink is due even when no order level is set.
    if (lowest == 0)
        return 0;
    if (orderLevel == kNoOrderLevel || lowest >= orderLevel)
        return std::nullopt;
    if (lowest == lines.back())
        return lowest;
    DWORD level = 0;
    for (const DWORD line : std::span(lines).first(lines.size() - 1)) {
        if (lowest < line)
            level = line;
    }
    return level;
}

void FollowInkLevels(const CPrinterStatus& status, const CString& printerName, const CString& targetKey,
                     const CNestLog& log)
{
    // Returning here also leaves the remembered levels untouched, so the next enabled call
    // compares with the older ones.
    if (!AreOrderPopupsEnabled(GetApp().baseInfo.driverName)) {
        log.Write(L"EnablePopup is 0\n");
        return;
    }
    CInkOrder order;
    const std::vector<SlotLevel> levels = TrackedLevels(status.GetStatusRecord());
    const DWORD lowest = LowestLevel(status.GetStatusRecord());

    const auto hasRisen = [&](const SlotLevel& now) {
        return now.level > order.GetRegDword(targetKey, LastLevelValue(now.slot));
    };
    // One risen slot is enough. This comes before the order level and the purchase state are read
    // below, so that they are read after the replacement is noted.
    if (std::ranges::any_of(levels, hasRisen)) {
        order.SetOrderLevel(targetKey, lowest);
        order.SetAlreadyPurchased(targetKey);
        order.SetInkReplaced(targetKey);
    }

    const DWORD orderLevel = order.GetOrderLevel(targetKey);
    log.Write(L"dwLevels = %d.\n", orderLevel);
    const auto popupLevel = DuePopupLevel(lowest, orderLevel, order.Thresholds());
    // The test is for a level being there, not for its value: a due level of 0 still starts an
    // order.
    if (popupLevel && order.GetAlreadyPurchased(targetKey) != 1 && order.GetDisableState(targetKey) != 1 &&
        !CInkOrder::CheckPopupState(printerName))
        order.CallInkOrder(status, *popupLevel);

    // Stored only after the comparison above; stored earlier, a rise could not be seen. Slots that
    // gave no comparable level keep their older value.
    for (const SlotLevel& now : levels)
        order.SetRegDword(targetKey, LastLevelValue(now.slot), now.level);
}

void OfferInvitation(const CPrinterStatus& status, const CNestLog& log)
{
    log.Write(L"It's check invitation.\n");
    if (!status.HasStatus())
        return;
    const bool nearEnd = std::ranges::any_of(status.GetInkStatus(InkValue::State), [](std::uint8_t state) {
        return state == supply_state::kLow || state == supply_state::kEmpty;
    });
    const CBaseInfo& printer = GetApp().baseInfo;
    const DWORD level = CInkOrder::IsPopupInvitation(printer.printerName, printer.driverName, printer.modelId, nearEnd,
                                                     status.GetStatusRecord().hasRankField);
    log.Write(L"PopupLevel is %ld.\n", level);
    // Level 0 means that there is no invitation to show.
    if (level != 0)
        CInkOrder().CallInvitation(status, level);
}

void RunInkMonitor(const CPrinterStatus& status, const CNestLog& log)
{
    constexpr int kSlotsWithWarnings = 10;
    if (!IsInkMonitorWanted(log))
        return;
    if (!status.HasStatus()) {
        log.Write(L"Don't Get Status\n");
        return;
    }
    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    // The clamp keeps the index within the record's slots, whatever number the profile states.
    const int slots = std::clamp<int>(GetApp().profile.INKCOLORNUM, 0, kMaxInkSlots);
    for (int slot = 0; slot < slots; ++slot) {
        // One unknown cartridge ends the whole run, though slots before it are already updated.
        // All slots are refreshed before any warning, or a new cartridge would be measured against
        // the old one's first low level.
        if (!UpdateMonitorSlot(slot, record.inks[slot]))
            return;
    }
    log.Write(L"InkStatus Write Registry Complete\n");

    const CBaseInfo& served = GetApp().baseInfo;
    const OrderPrinter printer{served.printerName, served.driverName, served.portName, served.modelId};
    if (record.FirstErrorCode() == error_code::kInk) {
        for (int slot = 0; slot < slots; ++slot) {
            if (record.inks[slot].level == ink_level::kEmpty)
                CInkMonitor::InkMonitorExec(printer, kInkMonitorEnd, slot);
        }
    }
    for (const std::uint8_t warning : record.warningCodes) {
        // The distance from kInkLow is the slot: kInkLow + 2 stands for slot 2. Other codes fall
        // outside the range and are skipped before LowInkStage, which may write to the registry,
        // is called.
        if (const int slot = warning - warning_code::kInkLow; slot >= 0 && slot < std::min(slots, kSlotsWithWarnings))
            CInkMonitor::InkMonitorExec(printer, LowInkStage(slot, record.inks[slot].level), slot);
    }
}

} // namespace kelv
