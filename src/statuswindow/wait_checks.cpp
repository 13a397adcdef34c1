// The status window: the waits at which a job asks whether the cartridges and maintenance boxes are in order.
#include "alerts/waiting_job.h"
#include "app/application.h"
#include "common/trace_log.h"
#include "status/chip_status_check.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"
#include "warnings/invalid_cartridges.h"
#include "warnings/supply_checks.h"

namespace kelv {
namespace {

bool ReadStatus(CsicStatusCheck& check)
{
    return check.CheckPrnStatus(GetApp().baseInfo.printerName) == chip_check::kDone;
}

bool HasRcCode(const CsicStatusCheck& check)
{
    return check.GetRcCodeParams().value != FlagField::kAbsent;
}

bool IsAnySet(const ChipFlags& flags)
{
    return std::ranges::find(flags, true) != flags.end();
}

// Tells the printer to go on with what is installed, in the way that its channel takes.
void Acknowledge(CQbCmdChnl& channel, int (CQbApiEx::*sendRemote)(), void (CQbCmdChnl::*queue)())
{
    constexpr int kAttempts = 3;
    if (!GetApp().IsDeviceIDCmdNotD4() || !channel.IsOnRemoteChannel()) {
        (channel.*queue)();
        return;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if ((channel.*sendRemote)() > 0)
            return;
    }
}

} // namespace

CDetail::WaitAnswer CDetail::CheckCartridges(const WaitingJob& job)
{
    CsicStatusCheck check;
    const bool isRead = ReadStatus(check);
    const bool isIdle = check.Status() && check.Status()->GetStatusRecord().FirstStatusCode() == status_code::kReady;
    // On the remote channel, a printer that is still at work could not take the answer.
    if (isRead && !isIdle && HasRcCode(check) && m_channels.m_pResetCommandChannel->IsOnRemoteChannel()) {
        const FlagField logoFlags = check.GetLogoFlagParams();
        const bool mustWarn = logoFlags.value != FlagField::kAbsent && IsAnySet(CheckLOGOflagErr(logoFlags));
        if (mustWarn && !m_bPrimThreadEnd)
            RetryWaitLater(job.jobId);
        m_wait.m_bClearWaitReason = !mustWarn;
        return IDOK;
    }
    if (m_wait.m_pWaitDlg)
        return LeaveToOpenAlert(L"CSIC");
    if (!isRead)
        return IDOK;

    CCsicWaitDialog loop;
    return RunGenuineCheck(loop);
}

CDetail::WaitAnswer CDetail::CheckMaintenanceBoxes(const WaitingJob&)
{
    CsicStatusCheck check;
    const bool isRead = ReadStatus(check);
    if (m_wait.m_pWaitDlg)
        return LeaveToOpenAlert(L"MB");
    if (!isRead)
        return IDOK;

    CMBoxWaitDialog loop;
    return RunGenuineCheck(loop);
}

CDetail::WaitAnswer CDetail::LeaveToOpenAlert(const wchar_t* check)
{
    const CNestLog log(L"CDetail::LeaveToOpenAlert");
    if (m_wait.genuineCheck)
        ShowOpenAlert(log);
    log.Write(L"%s check is running. return 0\r\n", check);
    return std::nullopt;
}

int CDetail::RunGenuineCheck(GenuineCheckLoop& loop)
{
    CNestLog(L"CDetail::RunGenuineCheck").Write(L"m_bClearWaitReason = TRUE\r\n");
    m_wait.m_bClearWaitReason = true;
    m_timers.m_hWaitTimer.Stop();
    m_job.m_dwWaitJobID = 0;

    loop.m_hParentWnd = m_hWnd;
    m_wait.genuineCheck = &loop;
    const ScopeExit forget([&] { m_wait.genuineCheck = nullptr; });
    const CBaseInfo& printer = GetApp().baseInfo;
    return RunAlert(loop, [&] { return loop.DoModal(printer.printerName, printer.profileName, &m_ProgressIFTask); });
}

// The ink warning of a printer without D4 steps aside for as long as the window shows an error.
void CDetail::ArrangeInkWarning() const
{
    if (!m_wait.genuineCheck || !GetApp().IsDeviceIDCmdNotD4() || m_ProgressIFTask.GetWaitReason() != QOM_WAIT_CSIC)
        return;
    const HWND warning = m_wait.genuineCheck->WarningWindow();
    if (m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_POPUP)
        ::ShowWindow(warning, SW_HIDE);
    else if (!m_popups.m_bExclusiveErrPopUp && !m_wait.genuineCheck->IsCSICWindowVisible())
        ::ShowWindow(warning, SW_SHOW);
}

CDetail::WaitAnswer CDetail::CheckInvalidCartridges(const WaitingJob& job)
{
    try {
        return WarnOfInvalidCartridges(job);
    } catch (const std::exception&) {
        CNestLog(L"CDetail::CheckInvalidCartridges").Write(L"Invalid IC check  -> exception occurs \r\n");
        return IDOK;
    }
}

CDetail::WaitAnswer CDetail::WarnOfInvalidCartridges(const WaitingJob& job)
{
    const CNestLog log(L"CDetail::WarnOfInvalidCartridges");
    const auto leaveToOpenAlert = [&]() -> WaitAnswer {
        log.Write(L"Invalid IC check is running. return 0\r\n");
        return std::nullopt;
    };
    m_job.m_dwWaitJobID = 0;
    CsicStatusCheck check;
    if (const int result = check.CheckPrnStatus(GetApp().baseInfo.printerName); result != chip_check::kDone) {
        log.Write(L"Error CsicStatusCheck : %d\r\n", result);
        // Whatever made the read fail, while an alert of a job is open its answer decides, as for the other checks:
        // the window stays and the printer is not told to accept the cartridges. Most often this read was a second
        // look at the wait, cut short by the user's answer to the open warning or by the job's end, which says
        // nothing of the printer.
        if (m_wait.m_pWaitDlg)
            return leaveToOpenAlert();
        if (!m_bPrimThreadEnd)
            EndDialog(IDOK_ABORT);
        return IDOK;
    }

    const ChipFlags invalid = check.CheckInvalidICflagErr(check.GetInvalidIcFlagParams());
    if (!IsAnySet(invalid)) {
        log.Write(L"Invalid IC error is not occuring.\r\n");
        m_wait.m_bClearWaitReason = true;
        return IDOK_ABORT;
    }
    if (WaitGivesWay()) {
        log.Write(L"Invalid IC -> (error status)\r\n");
        return std::nullopt;
    }
    if (m_wait.m_pWaitDlg)
        return leaveToOpenAlert();

    m_wait.m_bClearWaitReason = HasWarningTemplate(IDD_INVALID_CARTRIDGES);
    if (!m_wait.m_bClearWaitReason)
        return IDOK;

    CInvalidICWrDlg warning(invalid);
    m_popups.m_bDispWaitDlg = true;
    const ScopeExit reset([&] { m_popups.m_bDispWaitDlg = false; });
    return RunAlert(warning, job);
}

bool CDetail::ObeyCartridgeCheck(const WaitingJob&, int answer)
{
    if (!m_wait.m_bClearWaitReason)
        return false;
    if (answer == IDCANCEL) {
        CancelWaitingJob(IDC_PRNSTOP_BTN);
        return false;
    }
    if (CsicStatusCheck check; answer == IDOK && ReadStatus(check) && HasRcCode(check))
        Acknowledge(*m_channels.m_pResetCommandChannel, &CQbApiEx::GetCsicReplacementReset_END4,
                    &CQbCmdChnl::SendExCommand25);
    return true;
}

bool CDetail::ObeyMaintenanceBoxCheck(const WaitingJob&, int answer)
{
    if (!m_wait.m_bClearWaitReason)
        return false;
    if (answer == IDCANCEL) {
        CancelWaitingJob(IDC_PRNSTOP_BTN);
        return false;
    }
    if (answer == IDOK)
        m_channels.m_pResetCommandChannel->SendExCommand33();
    return true;
}

bool CDetail::ObeyInvalidCartridgeCheck(const WaitingJob&, int answer)
{
    const CNestLog log(L"CDetail::ObeyInvalidCartridgeCheck");
    log.Write(L"else if (dwWaitReason == QOM_WAIT_INVALIDIC) :m_bClearWaitReason=[%d]*\r\n", m_wait.m_bClearWaitReason);
    if (!m_wait.m_bClearWaitReason)
        return false;
    if (answer == IDCANCEL) {
        CancelWaitingJob(IDC_PRNCANCEL_BTN);
        return false;
    }
    if (answer == IDOK)
        Acknowledge(*m_channels.m_pResetCommandChannel, &CQbApiEx::GetInvalivIcReplacementReset_END4,
                    &CQbCmdChnl::SendExCommand58);
    else if (answer == IDJOBKEEP_ABORT)
        m_wait.m_bClearWaitReason = false;
    return true;
}

void CDetail::CancelWaitingJob(int button)
{
    CNestLog(L"CDetail::CancelWaitingJob").Write(L"*** Cancel job ***\n");
    SendMessageW(m_hWnd, WM_COMMAND, button, 0);
}

} // namespace kelv
