// The status window: the form that it takes after each change of the status or of its jobs.
#include "app/application.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "links/subscription.h"
#include "statuswindow/detail.h"
#include "statuswindow/dialog_condition.h"
#include "statuswindow/popup_choice.h"
#include "statuswindow/resource_ids.h"

#include <atomic>

namespace kelv {
namespace {

// It outlives the window: one that opens on the status with which the last one closed does not start the same help
// again.
std::atomic<StatusNumber> g_nLastCondStatusNo = StatusNumber::None;

bool IsNew(const CPrinterStatus& status)
{
    return status.StatusNo() != g_nLastCondStatusNo;
}

} // namespace

bool CDetail::CheckSelItem(const CPrinterStatus* status) const
{
    if (!status)
        return false;
    const CNestLog log(L"CDetail::CheckSelItem");
    log.Write(L"CheckSelItem() StNum = %d\n", status->GetTroubleInfo().simpleStatus);
    log.Write(L"CheckSelItem() ItemNum = %d\n", status->GetTroubleInfo().notifyItem);
    log.Write(L"CheckSelItem() DialogType = %d\n", m_view.m_iDialogType);
    return PopsUp(*status, m_printer.name, m_printer.port);
}

DialogType CDetail::CheckDialogCondition()
{
    const CNestLog log(L"CDetail::CheckDialogCondition");
    const std::shared_ptr status = m_pPrinterStatus;
    const DialogType previousType = m_DialogView.GetCurrentDialogType();
    const bool popsUp = CheckSelItem(status.get());
    log.Write(popsUp ? L"Status is error\n" : L"Status is normal\n");

    DialogType type = LookUpDialogType(popsUp, log);
    ArrangeJobAlerts(popsUp && OutranksJobAlerts(*status), log);
    if (IsNew(*status) && status->GetTroubleDialogInfo().kind == TroubleDialogKind::InkChangeProgram2)
        PostCommand(IDC_TROUBLE_BTN);
    type = ExclusiveErrPopUp(*status, type);
    if (m_bPrimThreadEnd) {
        log.Write(L"after ExclusiveErrPopup() ... if (FALSE != m_bPrimThreadEnd)->return 0\n");
        return KELV_DLGTYPE_NONE;
    }

    if (!OpenedPrinter(m_printer.name)) {
        log.Write(L"Printer queue is deleted! so finish (dialog 0)\n");
        type = KELV_DLGTYPE_NONE;
    }
    type = ApplySimplePreference(type, log);

    // A dialog that ran meanwhile may have let a newer status in, which has had a check of its own.
    const bool isCurrent = status == m_pPrinterStatus;
    if (type != KELV_DLGTYPE_NONE && type != KELV_DLGTYPE_ZMODE)
        ShowUnlessCovered(isCurrent && IsNew(*status), log);
    g_nLastCondStatusNo = status->StatusNo();

    if (type == KELV_DLGTYPE_NONE) {
        log.Write(L"InkMonitor Disable Clear 3\n");
        ClearInkOrderDisable(m_printer.key);
        log.Write(L"CDetail::CheckDialogCondition : exit : dialog end (return 0)\n");
        return type;
    }
    if (type != m_DialogView.GetCurrentDialogType())
        SwitchDialogType(type);
    OfferUnclogTool(type, isCurrent, log);

    const bool maySwitchConsumables =
        !IsSimpleType(type) && type != KELV_DLGTYPE_HIDEPROGRESS && type != KELV_DLGTYPE_ZMODE;
    if (isCurrent && !HideInkTankDisp(type) && maySwitchConsumables &&
        CheckInkTankDisp(status.get(), type, previousType) != 0)
        log.Write(L"CheckInkTankDisp() error\n");

    log.Write(L"Dialog type : %d\n", m_DialogView.GetCurrentDialogType());
    return m_DialogView.GetCurrentDialogType();
}

DialogType CDetail::LookUpDialogType(bool popsUp, const CNestLog& log) const
{
    const std::pair<Circumstance, bool> circumstances[] = {
        {kHiddenByClose, m_view.hiddenByClose},
        {kSameStatusAsBefore, !IsNew(*m_pPrinterStatus)},
        {kJobWantsProgress, m_job.m_bJobOptionFlag},
        {kDummyJobOrExclusiveAlert, m_job.m_bDummyJobForOffline || m_popups.m_iExclusiveErrPopState != 0},
        {kHelpIsOpen, IsWindow(m_popups.help) != FALSE},
        {kInkOrderPromptIsOpen, m_popups.inkOrderPrompt},
        {kSeparateInstall, GetApp().profile.SeparateInstall != 0},
    };
    DialogSituation situation{.current = m_DialogView.GetCurrentDialogType(),
                              .status = m_pPrinterStatus->StatusNo(),
                              .popsUp = popsUp,
                              .followsJob = ShownJob().dwJobId != 0,
                              .jobCount = m_ProgressIFTask.GetJobCount(),
                              .waitReason = m_ProgressIFTask.GetWaitReason()};
    for (const auto& [circumstance, holds] : circumstances) {
        if (holds)
            situation.circumstances |= circumstance;
    }

    const DialogRule& rule = FindDialogRule(situation);
    log.Write(L"ConditionTable[%d][1] : 0x%08x\n", rule.Index(), rule.Word());
    return rule.next;
}

// An alert about the job gives way to an error of the printer, and is raised again when that has gone.
void CDetail::ArrangeJobAlerts(bool mustGiveWay, const CNestLog& log)
{
    if (m_popups.foreground) {
        if (mustGiveWay) {
            log.Write(L"Send error message to WaitDialog.\n");
            SendMessageW(m_popups.foreground, WM_WAITDLG_STATUSERROR, 0, 0);
        }
        return;
    }
    ArrangeInkWarning();
    if (mustGiveWay || m_ProgressIFTask.GetWaitReason() == 0 || !IsNew(*m_pPrinterStatus))
        return;
    if (const std::uint32_t jobId = m_ProgressIFTask.GetCurrentJobID(); jobId != 0) {
        log.Write(L"Post WM_PROGRESSIF_WAIT message. JobID :0x%08x\n", jobId);
        PostMessageW(m_hWnd, WM_PROGRESSIF_WAIT, 0, jobId);
        m_job.m_dwWaitJobID = 0;
    }
}

DialogType CDetail::ApplySimplePreference(DialogType type, const CNestLog& log)
{
    log.Write(L"m_bSimpleSt[%d] m_bDetailsClicked[%d] iNewDlgType[%d]\n", m_view.m_bSimpleSt, m_view.m_bDetailsClicked,
              type);
    if (!m_view.m_bSimpleSt || m_view.m_bDetailsClicked || SimpleFormOf(type) == type)
        return type;

    m_view.detailType = type;
    if (type == KELV_DLGTYPE_POPUP)
        SetGenuinePopupFlag(true);
    log.Write(L"Change Simple Status.(%s)\n", type == KELV_DLGTYPE_POPUP ? L"POPUP" : L"DETAIL");
    return SimpleFormOf(type);
}

void CDetail::ShowUnlessCovered(bool isNewStatus, const CNestLog& log)
{
    if (m_popups.m_bWastePadPopup) {
        log.Write(L"WastePadFY11 Mutex is TRUE\n");
        Cover();
        return;
    }
    if (m_popups.m_iExclusiveErrPopState == 0 && !::IsWindowVisible(m_hWnd) &&
        m_ProgressIFTask.GetWaitReason() != QOM_WAIT_RESETPAPER) {
        log.Write(L"ShowWindow BPM\n");
        Uncover();
    }
    if (isNewStatus && m_pPrinterStatus->GetTroubleDialogInfo().kind == TroubleDialogKind::Support)
        PostCommand(IDC_TROUBLE_BTN, kTroubleForSupport);
}

void CDetail::Cover()
{
    m_DialogView.zOrderEnabled = false;
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDetail::Uncover()
{
    m_DialogView.zOrderEnabled = true;
    ::ShowWindow(m_hWnd, m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_HIDEPROGRESS ? SW_HIDE : SW_SHOW);
}

void CDetail::SwitchDialogType(DialogType type)
{
    if (m_popups.m_iExclusiveErrPopState == 0) {
        // A warning appears beside an alert that has hidden the window.
        if (type == KELV_DLGTYPE_POPUP && m_popups.foreground && !::IsWindowVisible(m_hWnd) &&
            IsMereWarning(*m_pPrinterStatus))
            Uncover();
        m_DialogView.ChangeDialogType(type);
    }
    if (type != KELV_DLGTYPE_DETAIL && type != KELV_DLGTYPE_SIMPLE)
        m_timers.commError.Stop();
    if (type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_SIMPLEPOPUP)
        CountPopupInKelvLog();
}

// The tool comes up by itself once, and may do so again after the next job.
void CDetail::OfferUnclogTool(DialogType type, bool isCurrentStatus, const CNestLog& log)
{
    if (type == KELV_DLGTYPE_PROGRESS || type == KELV_DLGTYPE_HIDEPROGRESS) {
        if (m_popups.m_bConnecCheckToolExecuted) {
            log.Write(L"HIDEPOPUP AutoPopUp Tuen On(clear)\n");
            SetSupportAutoPopupFlag(false);
        }
    } else if (type != KELV_DLGTYPE_ZMODE && isCurrentStatus && AutoPopupUnclogTool()) {
        log.Write(L"AutoPopupUnclogTool() AutoPopUp!\n");
    }
}

} // namespace kelv
