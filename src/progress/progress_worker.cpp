#include "progress/progress_worker.h"

#include "app/model_manager.h"
#include "common/open_printer.h"

#include <algorithm>

namespace kelv {
namespace {

// A job that the monitor goes on naming this often after its end was only disconnected.
constexpr int kSightingsBeforeRecovery = 25;

bool IsKnownToSpooler(HANDLE printer, DWORD jobId)
{
    BYTE buffer = 0;
    DWORD needed = 0;
    SetLastError(ERROR_SUCCESS);
    GetJobW(printer, jobId, 1, &buffer, sizeof(buffer), &needed);
    return needed != 0 && GetLastError() != ERROR_INVALID_PARAMETER;
}

} // namespace

void CProgressWorker::ProgressMain()
{
    if (!LoadForOldestJob())
        return;
    while (!m_meter.IsStopped() && IsJobRemaining()) {
        if (OpenProgressHandle())
            WatchMonitor();
        Pause(kPollMs);
    }
}

bool CProgressWorker::LoadInterface(std::uint32_t startJob)
{
    const auto load = [&] {
        return m_monitor.QOMA_Load(m_meter.m_library, m_meter.m_strPrinter, startJob, m_meter.m_strServiceName);
    };
    if (load())
        return true;
    if (m_meter.m_level != InterfaceLevel::NamedLibrary)
        return false;

    m_meter.m_level = InterfaceLevel::SecondAttempt;
    if (load())
        return true;

    m_meter.m_library = kDefaultMonitorLibrary;
    m_meter.m_level = InterfaceLevel::DefaultLibrary;
    return load();
}

// The way to the monitor depends on the job, so one that cannot be followed is given up and the next gets its chance.
bool CProgressWorker::LoadForOldestJob()
{
    while (!m_meter.IsStopped()) {
        PrnJob oldest{};
        {
            const auto state = Shared();
            state->hasWorker = !state->m_JobArray.empty();
            if (!state->hasWorker)
                return false;
            oldest = state->m_JobArray.front();
        }
        if (LoadInterface(oldest.dwGenuineJobId))
            return true;
        m_meter.DeleteJobArray(oldest.dwJobId);
    }
    return false;
}

void CProgressWorker::DropJobsUnknownToSpooler()
{
    const OpenedPrinter printer(m_meter.m_strPrinter);
    if (!printer)
        return;
    const std::vector<PrnJob> jobs = Shared()->m_JobArray;
    for (const PrnJob& job : jobs) {
        if (!IsKnownToSpooler(printer.Get(), job.dwGenuineJobId))
            m_meter.DeleteJobArray(job.dwJobId);
    }
}

// After a false answer this run must end: the next job starts another.
bool CProgressWorker::IsJobRemaining()
{
    if (const bool keepsUnknownJobs = Shared()->keepsUnknownJobs; !keepsUnknownJobs)
        DropJobsUnknownToSpooler();
    const auto state = Shared();
    state->hasWorker = !state->m_JobArray.empty();
    return state->hasWorker;
}

bool CProgressWorker::OpenProgressHandle()
{
    const std::vector<PrnJob> jobs = Shared()->m_JobArray;
    return std::ranges::any_of(jobs, [&](const PrnJob& job) {
        return m_monitor.QOMA_Open(m_meter.m_strPrinter, m_meter.m_strPort, m_meter.m_level, job.dwJobId);
    });
}

void CProgressWorker::WatchMonitor()
{
    while (m_monitor.QOMA_Test()) {
        m_dwJobId = m_monitor.QOMA_GetCurrentJob();
        if (const auto dwJobId = Read(QOM_JOBINFO_WINJOBID)) {
            RecoverRemovedJob(*dwJobId);
            if (const auto job = Shared()->Find(&PrnJob::dwJobId, *dwJobId))
                FollowJob(*job);
        }
        if (!Pause(kPollMs))
            break;
    }
    {
        const auto state = Shared();
        state->m_JobInfo = {};
        state->command = {};
    }
    m_monitor.QOMA_Close();
}

void CProgressWorker::RecoverRemovedJob(std::uint32_t dwJobId)
{
    if (dwJobId != m_meter.m_dwLastWinJobID || ++m_meter.m_dwDisconnectRecoverCount <= kSightingsBeforeRecovery)
        return;
    m_meter.AddPMJob(dwJobId, 0, m_dwJobId);
    m_meter.m_dwDisconnectRecoverCount = 0;
}

void CProgressWorker::FollowJob(const PrnJob& job)
{
    m_hostJobId = job.dwJobId;
    Shared()->m_JobInfo = {.dwJobId = job.dwJobId, .dwParam = job.dwParam, .dwGenuineJobId = job.dwGenuineJobId};
    SetJobHostInfo();
    if (Read(QOM_JOBINFO_WAITREASON).value_or(0) & QOM_WAIT_REMAINPAPER)
        SendMessageW(m_meter.GetOption(), WM_NOTIFY_JOBINIT, 0, 0);

    if (CheckWaitReason())
        ProgressMeterProc();
    // Also for a job that went away during its first wait, which may have made the record valid.
    Shared()->isRecordValid = false;
    if (m_meter.IsStopped())
        return;

    DropCommandFor(job.dwJobId);
    // In this order, the window that hears of the end no longer counts the job.
    m_meter.DeleteJobArray(job.dwJobId);
    m_meter.m_dwLastWinJobID = job.dwJobId;
    NotifyReceiveStatus();
}

// A command that was not sent before its job ended dies with it. One for job 0 named the job that was followed, and the
// next job to be followed would take it for its own: the spooler often takes a cancelled job away before the command
// goes out, and the job behind it would then be cancelled too.
void CProgressWorker::DropCommandFor(std::uint32_t dwJobId)
{
    const auto state = Shared();
    if (state->command.target == 0 || state->command.target == dwJobId)
        state->command = {};
}

void CProgressWorker::ProgressMeterProc()
{
    const ModelSwitches& model = GetDependInfoExtPtr();
    const bool notifiesEachPoll =
        model.PrintNotify == PRINT_NOTIFY_DEPENDON_INKLEVEL || model.PrintNotify == PRINT_NOTIFY_DEPENDON_STATUSREPLY;

    m_monitor.QOMA_StartProgress(m_dwJobId);
    const HWND window = m_meter.GetOption();
    if (model.PrintNotify == PRINT_NOTIFY_ON)
        Post(window, WM_PRINT_NOTIFY);
    ReceiveJobInfo(0);

    while (m_monitor.QOMA_TestJob(m_dwJobId) && !m_meter.IsStopped()) {
        SetJobHostInfo();
        const bool hasStatus = CheckWaitReason() && ReceiveJobStatus();
        if (hasStatus)
            NotifyReceiveStatus();
        if (!hasStatus || !SendJobCommand()) {
            Pause(kRetryMs);
            continue;
        }
        if (notifiesEachPoll)
            Post(window, WM_PRINT_NOTIFY);
        if (model.WasteInkNotify & 1)
            Post(window, WM_PRINT_WASTE_NOTIFY, 1);
        Pause(kPollMs);
    }

    if (model.PrintQualityNotify & 1)
        Post(window, WM_PRINT_QUALITY_NOTIFY, 1);
    if (model.DCInkNotify != 0)
        Post(window, WM_DCINK_NOTIFY, kDcInkAfterJob, m_meter.CopyJobInfo().stProperty.iMediaType);
    m_monitor.QOMA_EndProgress(m_dwJobId);
}

void CProgressWorker::NotifyReceiveStatus() const
{
    Post(m_meter.GetOption(), WM_PROGRESSIF_STATUS, 0, m_hostJobId);
}

void CProgressWorker::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsWindow(window))
        PostMessageW(window, message, wParam, lParam);
}

} // namespace kelv
