// The status window: what each wait reason of a job raises, and what becomes of the answer.
#include "alerts/ink_questions.h"
#include "alerts/panel_mismatch_dlg.h"
#include "alerts/paper_questions.h"
#include "alerts/printer_alerts.h"
#include "app/application.h"
#include "app/model_manager.h"
#include "brs/system_manager.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"

namespace kelv {

// Gives the table one function for each type of alert that is built without arguments. An alert
// that needs some, such as the postcard alert with its side, has a method of its own.
template <typename Alert>
CDetail::WaitAnswer CDetail::Raise(const WaitingJob& job)
{
    Alert alert;
    return RunAlert(alert, job);
}

// A reason without a row is cleared at once.
const CDetail::WaitRule* CDetail::FindWaitRule(std::uint32_t reason)
{
    // Each row ties a reason to the method that asks and, where there is one, the method that
    // obeys the answer. The tray position and BRS rows have no second method, so code that uses a
    // rule must allow for that. The table is built on first use and never changes afterwards.
    static const std::vector<WaitRule> kRules = {
        {QOM_WAIT_CSIC, L"QOM_WAIT_CSIC", &CDetail::CheckCartridges, &CDetail::ObeyCartridgeCheck, true},
        {QOM_WAIT_MBOX, L"MB check", &CDetail::CheckMaintenanceBoxes, &CDetail::ObeyMaintenanceBoxCheck, true},
        {QOM_WAIT_INVALIDIC, L"Invalid IC check", &CDetail::CheckInvalidCartridges, &CDetail::ObeyInvalidCartridgeCheck,
         true},
        {QOM_WAIT_RESETPAPER, L"double side printing dialog", &CDetail::GuideSecondSide, &CDetail::ObeyAlert, true,
         EndTrace::NoAnswer},
        {QOM_WAIT_BKINKSAVE, L"BKINKSAVE Judgment", &CDetail::Raise<CInkSave>, &CDetail::ObeyInkSave, false,
         EndTrace::AnswerAfter},
        {QOM_WAIT_SELBKINKSAVE, L"SELBKINKSAVE Judgment", &CDetail::AskSelectiveInkSave, &CDetail::ObeyInkSave, false,
         EndTrace::AnswerAfter},
        {QOM_WAIT_PGLEVER, L"PG Lever alert dialog", &CDetail::Raise<CPGapDlg>, &CDetail::ObeyAlert, false,
         EndTrace::NoAnswer},
        {QOM_WAIT_PGLEVER2, L"PG Lever alert dialog", &CDetail::Raise<CPGapDlg>, &CDetail::ObeyAlert, false,
         EndTrace::NoAnswer},
        {QOM_WAIT_SCRAPE, L"Scrape reduction alert dialog", &CDetail::Raise<CScrapeDlg>, &CDetail::ObeyAlert, false,
         EndTrace::NoAnswer},
        {QOM_WAIT_POSTCARD1, L"Postcard alert 1 dialog", &CDetail::RaisePostcardAlert, &CDetail::ObeyAlert},
        {QOM_WAIT_POSTCARD2, L"Postcard alert 2 dialog", &CDetail::RaisePostcardAlert, &CDetail::ObeyAlert},
        {QOM_WAIT_BPM, L"BPM check", &CDetail::AskBlackPrintMode, &CDetail::ObeyBlackPrintMode},
        {QOM_WAIT_BPMC2, L"BPM C2 check", &CDetail::AskBlackPrintMode, &CDetail::ObeyBlackPrintMode},
        {QOM_WAIT_BKALONE, L"Bk Alone Print Mode  check", &CDetail::AskBlackPrintMode, &CDetail::ObeyBlackPrintMode},
        {QOM_WAIT_MEDIACHECK, L"Media Check Alert", &CDetail::Raise<CMediaCheckAlertDlg>, &CDetail::ObeyAlert},
        {QOM_WAIT_INKSET, L"QOM_WAIT_INKSET", &CDetail::RaiseInkSetAlert, &CDetail::ObeyAlert},
        {QOM_WAIT_ROLLPAPERPATH, L"Roll Paper Path check(2)", &CDetail::Raise<CRollPaperAlertDlg2>,
         &CDetail::ObeyAlert},
        {QOM_WAIT_TRAYPOS1, L"Tray position Alert(1)", &CDetail::Raise<CCdDvdTrayAlertDlg2>},
        {QOM_WAIT_TRAYPOS2, L"Tray position Alert(2)", &CDetail::Raise<CAsfTrayAlertDlg2>},
        {QOM_WAIT_PWSENSOR, L"PW Sensor Check Alert", &CDetail::Raise<CPwAlertDlg>, &CDetail::ObeyAlert},
        {QOM_WAIT_BRSINFO, L"BRS Info Mute dialog", &CDetail::ReadBrsInformation},
        {QOM_WAIT_REEL, L"Reel Alert", &CDetail::Raise<CReelWaitDlg>, &CDetail::ObeyAlert},
        {QOM_WAIT_PANELMISMATCH, L"Panel Mismatch Alert", &CDetail::RaisePanelMismatchAlerts, &CDetail::ObeyAlert},
    };
    // The search stops at the first match, so a second row for the same reason would never be
    // used.
    const auto rule = std::ranges::find(kRules, reason, &WaitRule::reason);
    // The pointer stays valid after the return because the table is static and constant.
    return rule == kRules.end() ? nullptr : &*rule;
}

// Nothing is shown, and the job goes on whatever the result.
CDetail::WaitAnswer CDetail::ReadBrsInformation(const WaitingJob&)
{
    const CNestLog log(L"CDetail::ReadBrsInformation");
    const CBaseInfo& printer = GetApp().baseInfo;
    // The request itself is made in the arguments of the log call, so it runs even when logging is
    // off. Putting this line under a CNestLog::IsOn() test would drop the request along with the
    // trace.
    log.Write(L"PrGetBRSInfo() = %d\n", GetBRSInfo(printer.printerName, printer.driverName, printer.modelId));
    return IDOK;
}

CDetail::WaitAnswer CDetail::RaiseInkSetAlert(const WaitingJob& job)
{
    const CNestLog log(L"CDetail::RaiseInkSetAlert");
    log.Write(L"*********CDetail::OnProgressIFWait dwWaitReason = QOM_WAIT_INKSET*********\n");
    log.Write(IsDependInfoExtFlag() ? L"(InkSet)\n" : L"(InkSelect)\n");
    // The same flag picks the dialog and the logged name: InkSet leads to CInkSetDlg, InkSelect to
    // CInkSetDlg2.
    return IsDependInfoExtFlag() ? Raise<CInkSetDlg>(job) : Raise<CInkSetDlg2>(job);
}

// The check of the maintenance boxes follows, and gives the answer.
CDetail::WaitAnswer CDetail::RaisePanelMismatchAlerts(const WaitingJob& job)
{
    // Each alert names the one to follow. If the first is answered with IDOK and its NextKind
    // gives another kind, a second alert is raised, and the loop ends when NextKind gives None.
    // IDCANCEL ends it at once without asking for the next kind. With no mismatch at the start,
    // nothing is raised.
    for (MismatchKind kind = IsNessesaryPanelMismatchAlert(m_ProgressIFTask); kind != MismatchKind::None;) {
        CPanelMismatchDlg alert(kind);
        kind = RunAlert(alert, job) == IDCANCEL ? MismatchKind::None : alert.NextKind();
    }
    // The answers to the alerts above are not passed on. When the thread is ending there is no
    // answer at all, and no further check is begun.
    return m_bPrimThreadEnd ? std::nullopt : CheckMaintenanceBoxes(job);
}

// For an alert that stops the job itself.
bool CDetail::ObeyAlert(const WaitingJob& job, int answer)
{
    // No cancel command is sent here, unlike in ObeyBlackPrintMode; only the progress is marked as
    // no longer active.
    if (answer == IDCANCEL) {
        m_job.m_bProgressActive = false;
        return false;
    }
    // GuideSecondSide has set the flag to true, and this answer takes it back so that the wait
    // reason is kept. For any other reason the same answer falls through and returns true, as IDOK
    // does.
    if (answer == IDJOBKEEP_ABORT && job.reason == QOM_WAIT_RESETPAPER) {
        CNestLog(L"CDetail::ObeyAlert").Write(L"QOM_WAIT_RESETPAPER.. IDJOBKEEP_ABORT :  iResult=[%d]\n", answer);
        m_wait.m_bClearWaitReason = false;
        return false;
    }
    return true;
}

bool CDetail::ObeyBlackPrintMode(const WaitingJob& job, int answer)
{
    // Everything but IDCANCEL lets the job go on, including the plain notice for QOM_WAIT_BPM.
    if (answer != IDCANCEL)
        return true;
    CNestLog(L"CDetail::ObeyBlackPrintMode").Write(L"*** Cancel job ***\n");
    // The wait reason is cleared before the cancel button's command is sent. SendMessageW returns
    // only after the window has handled the command, so both steps are done when false is
    // returned.
    m_ProgressIFTask.ClearWaitReason(job.reason);
    SendMessageW(m_hWnd, WM_COMMAND, IDC_PRNCANCEL_BTN, 0);
    return false;
}

} // namespace kelv
