/*
 * Decides whether a status should show or hide the ink levels in the status window, and returns
 * the changes as a list of reasons. ChooseConsumablesChanges weighs the new window type, the
 * previous one and the status, and leaves pop-ups to ForPopUp and communication errors to
 * ForCommunicationError. What was decided earlier lives in ConsumablesMemory, which the caller has
 * to keep from one call to the next, as the answers depend on it.
 */
#include "statuswindow/consumables_switch.h"

#include "common/trace_log.h"
#include "status/printer_status.h"
#include "statuswindow/status_kinds.h"

#include <algorithm>

namespace kelv {
namespace {

using Changes = std::vector<InkTankViewReason>;

constexpr std::uint8_t kSupplyErrors[] = {error_code::kInk,
                                          error_code::kMaintenanceBoxFault,
                                          error_code::kLastMaintenanceBoxFault,
                                          0x2E,
                                          error_code::kBlackPrintOffer,
                                          0x56};
constexpr std::uint8_t kBatteryErrors[] = {0x2F, 0x31, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x65};
constexpr std::uint8_t kSupplyWarnings[] = {warning_code::kFirstMaintenanceBoxLow, warning_code::kLastMaintenanceBoxLow,
                                            0x44, 0x4B};
constexpr std::uint8_t kBatteryWarnings[] = {0x60, 0x64, 0x65, 0x66, 0x67};
constexpr std::uint8_t kWarningCategoryMask = 0xF0;

bool Lists(std::span<const std::uint8_t> codes, std::uint8_t code)
{
    return std::ranges::find(codes, code) != codes.end();
}

bool HasNoInkLevels(StatusNumber number)
{
    using enum StatusNumber;
    return number == DeviceIdError || number == PrinterOffline || number == PrinterPaused;
}

Changes ForCommunicationError(DialogType type, const ConsumablesMemory& memory)
{
    // Simple windows get no change, nor does a pop-up if the memory says that an error has already
    // hidden the levels.
    if (IsSimpleType(type) || (type == KELV_DLGTYPE_POPUP && memory.hiddenByError))
        return {};
    return {INKTANK_NON_DISP_BY_MSG_COM_ERROR};
}

Changes ForPopUp(const CNestLog& log, const QO_PRINTER_STATUS& record, const ConsumablesSituation& now,
                 ConsumablesMemory& memory)
{
    if (IsAboutConsumables(record, now.mode, now.hasBattery)) {
        // Read before Set, which makes the flag true. Only the first supply status of a run can
        // therefore ask for the levels, and only if they are not yet shown.
        const bool wasDecided = memory.staysAsItIs;
        memory.Set(ConsumablesFlag::StaysAsItIs, true);
        return wasDecided || now.areShown ? Changes{} : Changes{INKTANK_DISP_BY_MSG_PROGRESS};
    }
    log.Write(L"NOT Ink error ... \n");
    // Once a supply status has claimed the view, a later status about something else doesn't hide
    // the levels.
    return memory.staysAsItIs || IsSimpleType(now.newType) ? Changes{} : Changes{INKTANK_NON_DISP_BY_MSG_OTHER_ERROR};
}

} // namespace

void ConsumablesMemory::Set(ConsumablesFlag flag, bool value)
{
    (flag == ConsumablesFlag::StaysAsItIs ? staysAsItIs : openedByStatus) = value;
    // The callback runs after the store, so it finds the new value in place. Fields that are
    // assigned directly, such as hiddenByError, are not reported.
    if (onSet)
        onSet(flag, value);
}

bool IsAboutConsumables(const QO_PRINTER_STATUS& record, int mode, bool hasBattery)
{
    // This comes before the mode, so a record with no error codes is never about consumables, even
    // if it has warnings or the mode is kConsumablesForEveryStatus.
    if (record.errorCodes.empty())
        return false;
    if (mode == kConsumablesForEveryStatus)
        return true;

    // A real first error decides alone. Warnings count only when that code is kNoCode, so an
    // unrelated error hides a low ink warning from this test.
    if (const std::uint8_t error = record.FirstErrorCode(); error != kNoCode) {
        return Lists(kSupplyErrors, error) || (hasBattery && Lists(kBatteryErrors, error)) ||
               (mode == kConsumablesAlsoForFullBox && error == error_code::kMaintenanceBoxFull);
    }
    return std::ranges::any_of(record.warningCodes, [&](std::uint8_t warning) {
        // The mask accepts the whole category, whichever slot the warning names.
        return (warning & kWarningCategoryMask) == warning_code::kInkLow || Lists(kSupplyWarnings, warning) ||
               (hasBattery && Lists(kBatteryWarnings, warning));
    });
}

Changes ChooseConsumablesChanges(const CNestLog& log, const CPrinterStatus& status, const ConsumablesSituation& now,
                                 ConsumablesMemory& memory)
{
    if (now.mode == kConsumablesNeverSwitch)
        return {};
    // A progress window ends the run of supply statuses, so the next one can ask for the levels
    // again. This has to precede the return for communication errors, which would otherwise leave
    // the old decision in force.
    if ((now.newType == KELV_DLGTYPE_PROGRESS || now.newType == KELV_DLGTYPE_HIDEPROGRESS) && memory.staysAsItIs) {
        memory.Set(ConsumablesFlag::StaysAsItIs, false);
        memory.hiddenByError = false;
    }
    if (IsCommunicationError(status.StatusNo()))
        return ForCommunicationError(now.newType, memory);

    const bool isDetail = now.newType == KELV_DLGTYPE_DETAIL;
    // A detail window counts as a pop-up only if a status opened it. The flag is used up below, so
    // the next detail window is an ordinary one unless it is set again.
    const bool isPopUp = now.newType == KELV_DLGTYPE_POPUP || now.newType == KELV_DLGTYPE_SIMPLEPOPUP ||
                         (isDetail && memory.openedByStatus);
    Changes changes;
    if (status.HasStatus()) {
        if (isPopUp) {
            if (isDetail)
                memory.Set(ConsumablesFlag::OpenedByStatus, false);
            changes = ForPopUp(log, status.GetStatusRecord(), now, memory);
        }
        // Added for any window type, and after the change of view, if there is one.
        changes.push_back(INKTANK_SHOW_TOGGLE_BUTTON);
    } else if (isPopUp && HasNoInkLevels(status.StatusNo())) {
        if (now.mode == kConsumablesForEveryStatus)
            log.Write(L"m_nConsumablesViewCtrl = %d : the ink levels stay\n", now.mode);
        else
            changes.push_back(INKTANK_NON_DISP_BY_MSG_COM_ERROR);
    }

    // The exchange comes last in the condition, so changedForJob is used up only on a step from
    // progress to detail and otherwise waits for one.
    if (isDetail && now.previousType == KELV_DLGTYPE_PROGRESS && std::exchange(memory.changedForJob, false))
        changes.push_back(INKTANK_DISP_BY_MSG_PROGRESS);
    return changes;
}

bool PrinterHidesConsumables(const CPrinterStatus& status, DialogType type)
{
    return (type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_DETAIL) &&
           status.GetStatusRecord().HasSupplyDisplayBit(QO_PRINTER_STATUS::kHideInkLevels);
}

} // namespace kelv
