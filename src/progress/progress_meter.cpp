/*
 * Keeps a printer's list of jobs, the current job's record and the pending command in one locked
 * state, and runs the worker thread that follows the jobs. Initialize names the printer; AddPMJob
 * then queues a job and starts a worker when none is running. Callers read copies of the shared
 * state and leave commands in it, without talking to the worker directly. Destroy signals the
 * thread to stop and waits for it.
 */
#include "progress/progress_meter.h"

#include "app/application.h"
#include "common/registry.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "platform/ini_file.h"
#include "progress/progress_worker.h"

#include <algorithm>

namespace kelv {
namespace {

// The order is the priority: when QOM_WAIT_INKSET and QOM_WAIT_MBOX are both set, QOM_WAIT_MBOX is
// reported because it stands earlier.
constexpr WaitReason kWaitsByUrgency[] = {
    QOM_WAIT_MBOX,          QOM_WAIT_CSIC,          QOM_WAIT_TRAYPOS1,     QOM_WAIT_TRAYPOS2,   QOM_WAIT_BIT6,
    QOM_WAIT_PGLEVER,       QOM_WAIT_SCRAPE,        QOM_WAIT_SELBKINKSAVE, QOM_WAIT_BKINKSAVE,  QOM_WAIT_BIT17,
    QOM_WAIT_ROLLPAPERPATH, QOM_WAIT_INKSET,        QOM_WAIT_BIT10,        QOM_WAIT_MEDIACHECK, QOM_WAIT_RESETPAPER,
    QOM_WAIT_PWSENSOR,      QOM_WAIT_REEL,          QOM_WAIT_BPMC2,        QOM_WAIT_BPM,        QOM_WAIT_BKALONE,
    QOM_WAIT_INVALIDIC,     QOM_WAIT_PANELMISMATCH, QOM_WAIT_REMAINPAPER,  QOM_WAIT_BRSINFO,    QOM_WAIT_POSTCARD1,
    QOM_WAIT_POSTCARD2,
};

// By InkSaveAnswer.
constexpr JobCommand kInkSaveCommands[] = {
    QOM_COMMAND_BKSAVE,          QOM_COMMAND_CONTIN_MSGON,     QOM_COMMAND_CONTIN_MSGOFF,
    QOM_COMMAND_CLSAVE,          QOM_COMMAND_CLCONT_MSGON,     QOM_COMMAND_CLCONT_MSGOFF,
    QOM_COMMAND_SELCOMPOSITE_ON, QOM_COMMAND_SELCOMPOSITE_OFF, QOM_COMMAND_SELCOMPOSITE_ON,
};

// The registry's name wins; the ini file is read only when that name is empty. An empty result
// makes Initialize leave the library and interface level as they were.
CString NamedInterfaceLibrary(const CString& printerName, const CString& driverKey)
{
    const CString name = ReadDriverRegString(printerName, driverKey, L"ProgressDllName");
    if (!name.IsEmpty())
        return name;
    return ReadFirstIniString(
        GetPrinterVifFileName(printerName),
        {{L"CommonDrvInfo", L"APMIFModule"}, {L"User Mode Printer Driver Information", L"ProgressMeterI"}});
}

} // namespace

std::uint32_t MostUrgentWaitReason(std::uint32_t reasons)
{
    for (const WaitReason reason : kWaitsByUrgency) {
        if (reasons & reason)
            return reason;
    }
    // For reasons that the table lacks, negation in two's complement isolates the lowest set bit:
    // 0x18 gives 0x08. No reasons give 0.
    const std::uint32_t lowestBit = reasons & (~reasons + 1);
    return lowestBit;
}

// The key is a pointer to a member, so one search serves both kinds of job id. The first match
// counts, and -1 means none.
int CProgressMeter::State::IndexOf(std::uint32_t PrnJob::* key, std::uint32_t value) const
{
    const auto job = std::ranges::find(m_JobArray, value, key);
    return job == m_JobArray.end() ? -1 : static_cast<int>(job - m_JobArray.begin());
}

// Returns a copy, which stays valid after the lock is released and the array changes.
std::optional<CProgressMeter::PrnJob> CProgressMeter::State::Find(std::uint32_t PrnJob::* key,
                                                                  std::uint32_t value) const
{
    const int index = IndexOf(key, value);
    return index < 0 ? std::nullopt : std::optional(m_JobArray[index]);
}

bool CProgressMeter::Initialize(const CString& printerName, const CString& portName)
{
    // Once either name is set, further calls are refused and change nothing.
    if (!m_strPrinter.IsEmpty() || !m_strPort.IsEmpty())
        return false;
    m_strPrinter = printerName;
    m_strPort = portName;

    const CString driverKey = KelvDriverKey(GetApp().baseInfo.driverName);
    if (const CString library = NamedInterfaceLibrary(printerName, driverKey); !library.IsEmpty()) {
        m_library = library;
        m_level = InterfaceLevel::NamedLibrary;
    }
    m_strServiceName = ReadDriverRegString(printerName, driverKey, L"KELVSRV_INTERNALNAME");
    SetEnableProgress(IsEnableProgress());
    return true;
}

void CProgressMeter::Destroy()
{
    if (!m_wasStarted)
        return;
    // The signal must come before the join, which otherwise would wait for a thread that has not
    // been told to stop.
    m_bThreadAbort.Set();
    m_worker.Join();
}

void CProgressMeter::WaitForJobs()
{
    // The thread itself goes on for as long as the monitor is busy, be it with the jobs of others.
    constexpr DWORD kLookMs = 50;
    // Each Join waits at most 50 ms, so the job count is looked at again about 20 times a second.
    // The loop also ends when the thread does, even if jobs are still listed.
    while (GetJobCount() > 0 && !m_worker.Join(kLookMs)) {
    }
}

void CProgressMeter::SetOption(HWND noticeWindow)
{
    Shared()->m_hNoticeWnd = noticeWindow;
}

HWND CProgressMeter::GetOption() const
{
    return Shared()->m_hNoticeWnd;
}

void CProgressMeter::SetOption(WaitClear waitClear)
{
    Shared()->m_dwWaitClear = waitClear.reasons;
}

bool CProgressMeter::AddPMJob(std::uint32_t dwJobId, std::uint32_t dwParam, std::uint32_t dwGenuineJobId)
{
    {
        const Locked state = Shared();
        if (state->Find(&PrnJob::dwJobId, dwJobId))
            return false;
        state->m_JobArray.push_back({dwJobId, dwParam, dwGenuineJobId});
        // The flag is tested and set under the same lock as the insertion, so of two callers
        // adding jobs at once only one starts a worker. The lock is released before StartWorker,
        // which may take it again.
        if (std::exchange(state->hasWorker, true))
            return true;
    }
    StartWorker();
    return true;
}

void CProgressMeter::StartWorker()
{
    const auto work = [this] {
        // Clears the flag only when ProgressMain leaves by an exception, so that a later job can
        // start a new worker. After a normal return, hasWorker stays as ProgressMain left it.
        ScopeExit afterException([this] { Shared()->hasWorker = false; });
        CProgressWorker(*this).ProgressMain();
        afterException.Dismiss();
    };
    if (!IsStopped() && m_worker.Start(work))
        m_wasStarted = true;
    else
        Shared()->hasWorker = false;
}

void CProgressMeter::DeleteJobArray(std::uint32_t dwJobId)
{
    std::erase_if(Shared()->m_JobArray, [&](const PrnJob& job) { return job.dwJobId == dwJobId; });
}

int CProgressMeter::GetJobCount() const
{
    return static_cast<int>(Shared()->m_JobArray.size());
}

std::uint32_t CProgressMeter::GetGenuineJobID(std::uint32_t dwIdentificationID) const
{
    // An unknown id yields the field of an empty PrnJob.
    return Shared()->Find(&PrnJob::dwJobId, dwIdentificationID).value_or(PrnJob{}).dwGenuineJobId;
}

std::uint32_t CProgressMeter::GetIdentificationID(std::uint32_t dwGenuineJobID) const
{
    return Shared()->Find(&PrnJob::dwGenuineJobId, dwGenuineJobID).value_or(PrnJob{}).dwJobId;
}

std::uint32_t CProgressMeter::GetJobIdAt(int index) const
{
    const Locked state = Shared();
    // The range check and the read share one lock, so a job deleted by another thread cannot
    // invalidate the index in between.
    return index >= 0 && index < std::ssize(state->m_JobArray) ? state->m_JobArray[index].dwJobId : 0;
}

int CProgressMeter::FindJobByJobId(std::uint32_t dwJobId) const
{
    return Shared()->IndexOf(&PrnJob::dwJobId, dwJobId);
}

int CProgressMeter::FindJobByGenuineJobId(std::uint32_t dwGenuineJobId) const
{
    return Shared()->IndexOf(&PrnJob::dwGenuineJobId, dwGenuineJobId);
}

std::optional<ProgressJobInfo> CProgressMeter::GetJobStatus() const
{
    const Locked state = Shared();
    // This and the next method return the same record, each guarded by its own flag; CopyJobInfo
    // returns it whatever the flags say.
    return state->isRecordValid ? std::optional(state->m_JobInfo) : std::nullopt;
}

std::optional<ProgressJobInfo> CProgressMeter::GetJobStatusOfFlaggedJob() const
{
    const Locked state = Shared();
    return state->hasFlaggedJob ? std::optional(state->m_JobInfo) : std::nullopt;
}

ProgressJobInfo CProgressMeter::CopyJobInfo() const
{
    return Shared()->m_JobInfo;
}

void CProgressMeter::SetCanceledCommandExecutedFlag()
{
    Shared()->m_JobInfo.canceledCommandExecuted = true;
}

std::uint32_t CProgressMeter::GetWaitReason() const
{
    // Several reasons can be set at once but only the most urgent is returned; clearing it with
    // ClearWaitReason lets the next one show.
    return MostUrgentWaitReason(Shared()->m_dwWaitReason);
}

void CProgressMeter::ClearWaitReason(std::uint32_t reasons)
{
    Shared()->m_dwWaitReason &= ~reasons;
}

std::uint32_t CProgressMeter::GetStoredManualDuplexInfo() const
{
    return Shared()->manualDuplex;
}

MismatchInfo CProgressMeter::GetStoredMismatchInfo() const
{
    return Shared()->mismatch;
}

InkSetID CProgressMeter::GetStoredInkSet() const
{
    return Shared()->m_InkSetID;
}

void CProgressMeter::CancelJob(std::uint32_t dwJobId, std::uint32_t reason)
{
    // There is room for one command, so a new one replaces the last. Assigning the whole structure
    // also resets the fields not named here, so PauseJob and ResumeJob keep no earlier delete
    // reason.
    Shared()->command = {.target = dwJobId, .code = QOM_COMMAND_DELETE, .deleteReason = reason};
}

void CProgressMeter::PauseJob(std::uint32_t dwJobId)
{
    Shared()->command = {.target = dwJobId, .code = QOM_COMMAND_PAUSE};
}

void CProgressMeter::ResumeJob(std::uint32_t dwJobId)
{
    Shared()->command = {.target = dwJobId, .code = QOM_COMMAND_RESUME};
}

void CProgressMeter::SendInkSaveCommand(std::uint32_t dwJobId, InkSaveAnswer answer)
{
    const Locked state = Shared();
    state->command.target = dwJobId;
    // The answer's number is the index into kInkSaveCommands. A negative one turns into a huge
    // size_t and fails the same test as one past the end; the code then stays as it was.
    if (const auto index = static_cast<std::size_t>(answer); index < std::size(kInkSaveCommands))
        state->command.code = kInkSaveCommands[index];
}

void CProgressMeter::SetEnableProgress(bool enable)
{
    Shared()->keepsUnknownJobs = enable;
}

bool CProgressMeter::IsEnableProgress()
{
    // A missing key or value reads as 0, so unknown jobs are kept only where the machine's
    // registry asks for it or a caller uses SetEnableProgress.
    return CRegistry(HKEY_LOCAL_MACHINE, L"Software\\Norvo\\KELV3\\Debug").QueryDWORDValue(L"EnableProgress", 0) != 0;
}

} // namespace kelv
