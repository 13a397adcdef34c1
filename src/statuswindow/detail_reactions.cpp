// The status window: its small reactions to a status, a click and the watchdog.
#include "app/application.h"
#include "app/model_manager.h"
#include "comm/qb_messages.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "statuswindow/communication_error_mark.h"
#include "statuswindow/consumables_switch.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"
#include "statuswindow/status_kinds.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

void SetFlag(bool& flag, const wchar_t* name, bool value)
{
    flag = value;
    CNestLog(L"CDetail").Write(L"%s : %d\n", name, value);
}

bool HasBecome(bool (*isOfKind)(StatusNumber), StatusNumber number, StatusNumber previous, const wchar_t* scope)
{
    const CNestLog log(scope);
    const bool hasBecome = isOfKind(number) && number != previous;
    log.Write(L"dwStatusNo = %d, m_dwPrevStatus = %d\n", number, previous);
    log.Write(L"bRet = %d\n", hasBecome);
    return hasBecome;
}

// In the dialog's client coordinates; nothing for a control that the template lacks.
std::optional<RECT> ControlBounds(HWND dialog, int id)
{
    RECT bounds{};
    if (!GetWindowRect(GetDlgItem(dialog, id), &bounds))
        return std::nullopt;
    // For two points, this keeps left below right in a mirrored window too.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

bool ModelNotifiesOfCloggedQueue()
{
    constexpr std::uint32_t kHiddenRow = 0xFFFFFFFF;
    for (const tMonitorSettingInfo& row : GetPrinterDependInfoManager().monitorSettingTable) {
        if (row.uiStringID == kHiddenRow)
            continue;
        if (row.IsEndRow())
            break;
        if (row.iItemNum == static_cast<std::uint32_t>(NotifyItem::JobClogged))
            return true;
    }
    return false;
}

} // namespace

void CDetail::Emergency()
{
    const CNestLog log(L"CDetail::Emergency");
    PostMessageW(m_hWnd, WM_WATCHDOG_EMERGENCY, 1, 0);
}

void CDetail::PostCommand(int id, LPARAM lParam) const
{
    PostMessageW(m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), lParam);
}

void CDetail::SetSupportAutoPopupFlag(bool value)
{
    SetFlag(m_popups.m_bConnecCheckToolExecuted, L"m_bConnecCheckToolExecuted", value);
}

void CDetail::SetChangeAutoFlag(bool value)
{
    SetFlag(m_consumables.m_bInkDispDoNotChangeAutomatically, L"m_bInkDispDoNotChangeAutomatically", value);
}

void CDetail::SetDummyJobForOfflineFlag(bool value)
{
    SetFlag(m_job.m_bDummyJobForOffline, L"m_bDummyJobForOffline", value);
}

void CDetail::SetGenuinePopupFlag(bool value)
{
    SetFlag(m_view.m_bGenuinePopup, L"m_bGenuinePopup", value);
}

int CDetail::CheckInkTankDisp(const CPrinterStatus* status, DialogType newType, DialogType previousType)
{
    const CNestLog log(L"CDetail::CheckInkTankDisp");
    if (!status)
        return kNoStatusToCheck;
    if (std::exchange(m_popups.m_bExclusiveDone, false)) {
        log.Write(L"after exclusive skip  ... \n");
        return 0;
    }

    const ConsumablesSituation now{.mode = GetApp().profile.ConsumablesViewCtrl,
                                   .hasBattery = GetDependInfoExtPtr().battery != 0,
                                   .newType = newType,
                                   .previousType = previousType,
                                   .areShown = m_DialogView.m_SupportView.GetInkTankViewState()};
    // The two flags are set through their setters, and so traced, only where the choice sets them.
    ConsumablesMemory memory{.staysAsItIs = m_consumables.m_bInkDispDoNotChangeAutomatically,
                             .hiddenByError = m_consumables.hiddenByError,
                             .changedForJob = m_consumables.m_bProgressMeterAdjustAbroad,
                             .openedByStatus = m_view.m_bGenuinePopup,
                             .onSet = [this](ConsumablesFlag flag, bool value) {
                                 if (flag == ConsumablesFlag::StaysAsItIs)
                                     SetChangeAutoFlag(value);
                                 else
                                     SetGenuinePopupFlag(value);
                             }};
    for (const InkTankViewReason reason : ChooseConsumablesChanges(log, *status, now, memory))
        PostCommand(IDC_INKTANKVIEW_CTRL_BTN, reason);

    m_consumables.hiddenByError = memory.hiddenByError;
    m_consumables.m_bProgressMeterAdjustAbroad = memory.changedForJob;
    return 0;
}

bool CDetail::HideInkTankDisp(DialogType newType)
{
    if (!PrinterHidesConsumables(*m_pPrinterStatus, newType))
        return false;
    CNestLog(L"CDetail::HideInkTankDisp").Write(L"HideInkTankDisp() HideMsg post\n");
    PostCommand(IDC_INKTANKVIEW_CTRL_BTN, INKTANK_HIDE_BY_MSG_0A_FIELD);
    return true;
}

bool CDetail::AutoPopupUnclogTool()
{
    const CNestLog log(L"CDetail::AutoPopupUnclogTool");
    const CRegistry key(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey);
    if (m_popups.m_bConnecCheckToolExecuted || key.QueryDWORDValue(L"SuppAutoPopupNeverOff", 0) != 0) {
        log.Write(L"AutoPopupUnclogTool() Already popuped\n");
        return false;
    }
    if (m_pPrinterStatus->GetTroubleDialogInfo().kind != TroubleDialogKind::UnclogTool) {
        log.Write(L"AutoPopupUnclogTool() Other status\n");
        return false;
    }
    if (m_popups.m_bUnclogToolRunning) {
        log.Write(L"now UnclogTool operating!!\n");
        return false;
    }
    SetSupportAutoPopupFlag(true);
    PostCommand(IDC_TROUBLE_BTN, kTroubleForUnclogTool);
    return true;
}

void CDetail::CountPopupInKelvLog()
{
    if (m_pPrinterStatus)
        DetailCounters().Increment(PopupCounter(m_pPrinterStatus->GetTroubleInfo().notifyItem));
}

void CDetail::OnLButtonDown(POINT point)
{
    const CSupportView& support = m_DialogView.m_SupportView;
    const auto isAtHeightOf = [&](const RECT& bounds) { return point.y >= bounds.top && point.y <= bounds.bottom; };

    // The whole strip is the switch, not just its label.
    const auto label = ControlBounds(m_hWnd, IDC_CONSUMABLES_LABEL);
    if (label && support.IsInkTankViewCtrlButtonShown() && isAtHeightOf(*label))
        PostCommand(IDC_INKTANKVIEW_CTRL_BTN, INKTANK_TOGGLE);

    const DialogType type = m_DialogView.GetCurrentDialogType();
    const bool offersHelp =
        type != KELV_DLGTYPE_NONE && type != KELV_DLGTYPE_ZMODE && !IsSimpleType(type) && support.HasHelp();
    const auto icon = ControlBounds(m_hWnd, IDC_TROUBLE_ICON);
    if (offersHelp && icon && isAtHeightOf(*icon) && point.x >= icon->left && point.x <= icon->right)
        PostCommand(IDC_TROUBLE_BTN);
}

bool CDetail::IsChangedPapaerJamStatus(StatusNumber number) const
{
    return HasBecome(IsPaperJam, number, m_reading.m_dwPrevStatus, L"CDetail::IsChangedPapaerJamStatus");
}

bool CDetail::IsChangedInkEndStatus(StatusNumber number) const
{
    return HasBecome(IsInkEnd, number, m_reading.m_dwPrevStatus, L"CDetail::IsChangedInkEndStatus");
}

bool CDetail::IsComErr3Supported()
{
    if (!m_reading.comErr3Supported)
        m_reading.comErr3Supported = ModelNotifiesOfCloggedQueue();
    return *m_reading.comErr3Supported;
}

// The mutex tells other programs that a window already shows that jobs do not reach the printer.
void CDetail::DetermineExecComErr3Mutex(StatusNumber number)
{
    if (!IsComErr3Supported())
        return;
    if (number != StatusNumber::CommunicationError2 && number != StatusNumber::CommunicationError3) {
        m_reading.comErr3Mutex.Reset();
        return;
    }
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, kCommunicationErrorMutex));
    if (mutex && GetLastError() != ERROR_ALREADY_EXISTS)
        m_reading.comErr3Mutex = std::move(mutex);
}

void CDetail::CheckWaitPaperReamain(std::uint32_t channel, ByteSpan reply)
{
    if (!m_pPrinterStatus || m_ProgressIFTask.GetWaitReason() != QOM_WAIT_REMAINPAPER)
        return;
    const CNestLog log(L"CDetail::CheckWaitPaperReamain");
    if (const auto number = PaperWaitStatus(*m_pPrinterStatus, m_reading.m_bDispPaperRemain)) {
        const bool network = m_channels.m_pQbStatus->SelectedChannel().IsNetwork();
        if (auto status = m_statusInfo.CreateStatusObject({channel, reply, *number, network})) {
            m_pPrinterStatus = std::move(status);
            m_reading.m_bDispPaperRemain = true;
            return;
        }
        ReplaceStatus({});
    }
    log.Write(L"clear wait reason\n");
    m_reading.m_bDispPaperRemain = false;
    m_ProgressIFTask.ClearWaitReason(QOM_WAIT_REMAINPAPER);
}

} // namespace kelv
