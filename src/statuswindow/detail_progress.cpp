#include "app/application.h"
#include "app/model_manager.h"
#include "common/trace_log.h"
#include "links/subscription.h"
#include "statuswindow/detail.h"
#include "statuswindow/job_record.h"

namespace kelv {
namespace {

constexpr UINT kJobEndShownMs = 1000;
constexpr JobProgress kComplete{100, 100};

} // namespace

bool CDetail::OnCopyData(ByteSpan record)
{
    const CNestLog log(L"CDetail::OnCopyData");
    const auto request = ReadJobRequest(record);
    if (!request)
        return false;

    if (request->IsDummy()) {
        log.Write(L"dummy job! -> Donot set SetQOMFlagSetting()=[%d]\r\n", request->option == 1);
    } else if (request->kind != JobRequest::Kind::Nothing) {
        m_job.m_bJobOptionFlag = request->option == 1;
        log.Write(L"genuine job! ->SetQOMFlagSetting()=[%d]\r\n", m_job.m_bJobOptionFlag);
    }

    log.Write(L"Request dialog : %d\r\n", request->kind);
    if (request->kind == JobRequest::Kind::FollowJob) {
        m_ProgressIFTask.AddPMJob(request->jobId, request->option, request->genuineJobId);
        SendMessageW(m_hWnd, WM_USERADDJOB, request->option, request->jobId);
    } else if (request->kind == JobRequest::Kind::ShowWindow) {
        SendMessageW(m_hWnd, WM_USERDETAIL, 0, 0);
    }
    return true;
}

void CDetail::OnUserAddJob(std::uint32_t option, std::uint32_t jobId)
{
    const CNestLog log(L"WM_USERADDJOB");
    log.Write(L"JobID : 0x%08x, Option : 0x%08x\r\n", jobId, option);
    const bool isDummy = option == 0 && jobId == JobRequest::kDummyJobId;
    SetDummyJobForOfflineFlag(isDummy);
    SetGenuinePopupFlag(isDummy);
    log.Write(L"lParam = %d\r\n", jobId);
    log.Write(L"wParam = %d\r\n", option);

    // One more job for a queue that does not print is worth saying so again.
    const StatusNumber number = m_pPrinterStatus->StatusNo();
    if (GetDependInfoExtPtr().offlineStatus != 1 || m_DialogView.GetCurrentDialogType() != KELV_DLGTYPE_HIDEPROGRESS ||
        (number != StatusNumber::PrinterOffline && number != StatusNumber::PrinterPaused) ||
        !CheckSelItem(m_pPrinterStatus.get()))
        return;
    ShowAs(KELV_DLGTYPE_POPUP);
}

void CDetail::OnProgressIFStatus(WPARAM source, LPARAM lParam)
{
    const CNestLog log(L"CDetail::OnProgressIFStatus");
    log.Write(L"Enter CDetail::OnProgressIFStatus source = %d, lParam = %#x\r\n", source, lParam);
    if (m_ProgressIFTask.IsStopped()) {
        log.Write(L"progress meter thread end or primary thread end:return 0\r\n");
        return;
    }
    if (m_popups.m_bDispWaitDlg || m_timers.jobEnd.IsRunning()) {
        log.Write(m_popups.m_bDispWaitDlg ? L"m_bDispWaitDlg == TRUE\r\n" : L"m_bUseProgressTimer == TRUE\r\n");
        return;
    }

    ProgressTimer();
    if (m_bPrimThreadEnd)
        return;
    if (CheckDialogCondition() != KELV_DLGTYPE_NONE) {
        RefreshView();
        if (m_job.m_bJobEndShown)
            m_timers.jobEnd.Start(m_hWnd, kJobEndShownMs);
    } else if (!m_bPrimThreadEnd) {
        End();
    }
    log.Write(L"Exit CDetail::OnProgressIFStatus\r\n");
}

// Brings the job that is shown up to date with the meter's.
void CDetail::ProgressTimer()
{
    const CNestLog log(L"CDetail::ProgressTimer");
    if (const auto job = m_ProgressIFTask.GetJobStatus()) {
        FollowJob(*job, log);
    } else if (!ShowJobAsComplete()) {
        m_progressInfo = {};
        m_job.m_bJobEndShown = false;
        m_job.m_bProgressActive = true;
    }
    PopupInkMonitor();
}

void CDetail::FollowJob(const ProgressJobInfo& job, const CNestLog& log)
{
    const bool isAnotherJob = job.dwJobId != ShownJob().dwJobId;
    const std::uint32_t lastId = std::exchange(m_job.lastId, job.dwJobId);
    if (isAnotherJob && ShowJobAsComplete()) {
        log.Write(L"InkMonitor Disable Clear 1\r\n");
        ClearInkOrderDisable(m_printer.key);
        ArrangeForNewJob();
        return;
    }

    m_progressInfo.SetProgressData(job);
    m_job.m_bJobEndShown = false;
    if (isAnotherJob) {
        m_job.m_bProgressActive = true;
        m_DialogView.EnableControlButtons(true);
        ArrangeForNewJob();
    }
    if (lastId != 0 && lastId != job.dwJobId) {
        log.Write(L"InkMonitor Disable Clear 2\r\n");
        ClearInkOrderDisable(m_printer.key);
        log.Write(L"JobChange...Reset-->SetChangeAutoFlag(FALSE) \r\n");
        SetChangeAutoFlag(false);
    }
}

// False when there is no job to show so: none at all, one that was cancelled, or one that has had its moment.
bool CDetail::ShowJobAsComplete()
{
    auto job = m_progressInfo.GetProgressData();
    if (!job || m_job.m_bJobEndShown || !m_job.m_bProgressActive)
        return false;
    job->progress = kComplete;
    job->secondsLeft = job->secondsLeft.value_or(0);
    m_progressInfo.SetProgressData(*job);
    m_job.m_bJobEndShown = true;
    return true;
}

void CDetail::ArrangeForNewJob()
{
    const DialogType type = m_DialogView.GetCurrentDialogType();
    if (type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_SIMPLEPOPUP)
        return;

    const bool wereShown = m_DialogView.m_SupportView.GetInkTankViewState();
    ResetConsumablesSwitch(KELV_DLGTYPE_PROGRESS);
    if (m_DialogView.m_SupportView.GetInkTankViewState() != wereShown)
        m_consumables.m_bProgressMeterAdjustAbroad = true;
    m_DialogView.SetDisplayTips(false);
}

} // namespace kelv
