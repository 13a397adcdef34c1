// The status window: a job waits for the user. An alert runs a message loop, so all of this can be entered again while
// one is open, and the window can end under it.
#include "alerts/base_wait_dlg.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/popup_choice.h"
#include "warnings/check_loop.h"

namespace kelv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A reason that comes straight back is given this long to go away by itself.
constexpr auto kSettlingTime = 4s;
constexpr DWORD kSettlingStepMs = 50;
// For this long, a new notice of the reason that was handled last is taken for an echo.
constexpr auto kEchoTime = 5s;

struct ClearedWait
{
    std::uint32_t m_dwLastWaitReason = 0;
    std::uint32_t m_dwLastWaitJobID = 0;
    Clock::time_point m_tLastWaitClear{};

    bool IsSettling(std::uint32_t reason, std::uint32_t jobId) const
    {
        return reason == m_dwLastWaitReason && jobId == m_dwLastWaitJobID &&
               Clock::now() - m_tLastWaitClear < kSettlingTime;
    }
};

} // namespace

void CDetail::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    const CNestLog log(L"WM_PROGRESSIF_WAIT");
    log.Write(L"wParam = 0x%08x, lParam = 0x%08x\r\n", wParam, lParam);
    WaitingJob job{.meter = &m_ProgressIFTask,
                   .nameMode = m_printer.name.IsEmpty() ? NameMode::Port : NameMode::Printer,
                   .name = PrinterOrPortName(),
                   .jobId = static_cast<std::uint32_t>(lParam)};
    if (job.jobId == 0) {
        log.Write(L"Exit CDetail::OnProgressIFWait JobID = 0\r\n");
        return;
    }
    // Paper that is running out is shown as a status, not as an alert.
    if (m_ProgressIFTask.GetWaitReason() == QOM_WAIT_REMAINPAPER)
        return;
    if (m_view.m_bSizeMove) {
        RetryWaitLater(job.jobId);
        return;
    }

    // Reading the printer's status runs a message loop too. The call that does so will see to every reason.
    if (m_wait.callDepth > 0 && !m_wait.m_pWaitDlg)
        return;
    ++m_wait.callDepth;
    const ScopeExit leave([this] { --m_wait.callDepth; });

    m_popups.m_bDispWaitDlg = true;
    if (IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);

    ClearedWait last;
    while (const std::uint32_t reason = m_ProgressIFTask.GetWaitReason()) {
        job.reason = reason;
        log.Write(L"dwWaitReason = %x, m_hWnd = %x, m_bClearWaitReason = %d, m_bDispWaitDlg = %d\r\n", reason,
                  HandleToLong(m_hWnd), m_wait.m_bClearWaitReason, m_popups.m_bDispWaitDlg);
        if (reason == QOM_WAIT_REMAINPAPER) {
            m_popups.m_bDispWaitDlg = false;
            return;
        }
        if (last.IsSettling(reason, m_job.m_dwWaitJobID)) {
            log.Write(L"same jobid and WaitReason -> wait 3 sec\r\n");
            Sleep(kSettlingStepMs);
            continue;
        }

        const WaitEnd end = HandleWaitReason(job, log);
        if (end == WaitEnd::PutOff || m_bPrimThreadEnd)
            return;
        if (end == WaitEnd::Stop || !m_wait.m_bClearWaitReason)
            break;
        log.Write(L"*** ClearWaitReason dwWaitReason = %x***\r\n", reason);
        m_ProgressIFTask.ClearWaitReason(reason);
        last = {reason, m_job.m_dwWaitJobID, Clock::now()};
    }
    FinishWait(job.reason, job.jobId, log);
}

CDetail::WaitEnd CDetail::HandleWaitReason(const WaitingJob& job, const CNestLog& log)
{
    const WaitRule* const rule = FindWaitRule(job.reason);
    const bool mindsOpenAlert = rule && rule->mindsOpenAlert;
    if (m_wait.m_pWaitDlg && !mindsOpenAlert) {
        ShowOpenAlert(log);
        log.Write(L"running return 0\r\n");
        return WaitEnd::PutOff;
    }
    if (!m_wait.hasGivenWay && job.reason == m_wait.m_dwPrevWaitReason && job.jobId == m_wait.m_dwPrevWaitJobID &&
        Clock::now() - m_wait.m_tPrevWaitEnd < kEchoTime) {
        log.Write(L"double exec prohibit! return 0\r\n");
        if (!m_wait.wasAllCleared && m_wait.m_bClearWaitReason)
            return WaitEnd::Stop;
        // The job has been let go and waits anew, or was left waiting; the meter tells of a wait only once.
        RetryWaitLater(job.jobId);
        m_popups.m_bDispWaitDlg = false;
        return WaitEnd::PutOff;
    }
    if (!rule)
        return WaitEnd::GoOn;

    if (!mindsOpenAlert)
        m_job.m_dwWaitJobID = 0;
    log.Write(L"*** %s start ***\n", rule->label);
    const WaitAnswer answer = (this->*rule->raise)(job);
    if (!answer || m_bPrimThreadEnd)
        return WaitEnd::PutOff;
    m_wait.hasGivenWay = *answer == IDJOBKEEP_ABORT;
    switch (rule->endTrace) {
    case EndTrace::AnswerFirst:
        log.Write(L"iResult = %d, *** %s end ***\n", *answer, rule->label);
        break;
    case EndTrace::AnswerAfter:
        log.Write(L"*** %s end ***\niResult : %d\n", rule->label, *answer);
        break;
    case EndTrace::NoAnswer:
        log.Write(L"*** %s end ***\n", rule->label);
        break;
    }
    return !rule->obey || (this->*rule->obey)(job, *answer) ? WaitEnd::GoOn : WaitEnd::Stop;
}

void CDetail::ShowOpenAlert(const CNestLog& log)
{
    const HWND alert = m_wait.genuineCheck ? m_wait.genuineCheck->WarningWindow() : m_wait.m_pWaitDlg->m_hWnd;
    if (!alert || IsReserveErrorStatus() || ::IsWindowVisible(alert))
        return;
    log.Write(L"ShowWindow %d\r\n", HandleToLong(alert));
    ::ShowWindow(alert, SW_SHOW);
}

void CDetail::FinishWait(std::uint32_t reason, std::uint32_t jobId, const CNestLog& log)
{
    constexpr WPARAM kFromWait = 2;
    m_popups.m_bDispWaitDlg = false;
    m_wait.wasAllCleared = m_ProgressIFTask.GetWaitReason() == 0;
    // A retry that the handling has asked for is no echo.
    m_wait.m_dwPrevWaitReason = m_timers.m_hWaitTimer.IsRunning() ? 0 : reason;
    m_wait.m_dwPrevWaitJobID = jobId;
    m_wait.m_tPrevWaitEnd = Clock::now();

    log.Write(L"CDetail::OnProgressIFWait Enter SendMessage = WM_PROGRESSIF_STATUS\r\n");
    SendMessageW(m_hWnd, WM_PROGRESSIF_STATUS, kFromWait, 0);
    log.Write(L"CDetail::OnProgressIFWait Exit SendMessage = WM_PROGRESSIF_STATUS\r\n");
    log.Write(L"Exit CDetail::OnProgressIFWait\r\n");
}

void CDetail::RetryWaitLater(std::uint32_t jobId)
{
    constexpr UINT kDelayMs = 100;
    m_job.m_dwWaitJobID = jobId;
    if (!m_timers.m_hWaitTimer.IsRunning())
        m_timers.m_hWaitTimer.Start(m_hWnd, kDelayMs);
}

bool CDetail::IsReserveErrorStatus() const
{
    return CheckSelItem(m_pPrinterStatus.get()) && OutranksJobAlerts(*m_pPrinterStatus);
}

bool CDetail::WaitGivesWay()
{
    if (!IsReserveErrorStatus())
        return false;
    CNestLog(L"CDetail::WaitGivesWay").Write(L"Reserve processing (error status)\n");
    m_popups.m_bDispWaitDlg = false;
    return true;
}

int CDetail::RunAlert(CBaseLoopDlg& alert, const std::function<INT_PTR()>& run)
{
    if (m_bPrimThreadEnd)
        return IDOK_ABORT;
    CBaseLoopDlg* const outer = std::exchange(m_wait.m_pWaitDlg, &alert);
    const ScopeExit forget([&] { m_wait.m_pWaitDlg = outer; });
    return static_cast<int>(run());
}

int CDetail::RunAlert(CBaseWaitDlg& alert, const WaitingJob& job)
{
    alert.m_forwardTarget = m_hWnd;
    return RunAlert(alert, [&] { return alert.DoModal(job); });
}

} // namespace kelv
