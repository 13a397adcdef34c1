#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "progress/progress_info.h"
#include "progress/progress_messages.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelv {

// The answers of the ink-saving dialogs.
enum class InkSaveAnswer : int {
    SaveBlack = 0,
    ContinueAndAskAgain = 1,
    ContinueAndStopAsking = 2,
    SaveColor = 3,
    ContinueColorAndAskAgain = 4,
    ContinueColorAndStopAsking = 5,
    CompositeOn = 6,
    CompositeOff = 7,
    CompositeOnForToday = 8,
};

// The wait reasons that a meter acknowledges by itself, without telling its window.
struct WaitClear
{
    std::uint32_t reasons = 0;
};

// The one of several wait reasons that is to be handled first; 0 for none.
std::uint32_t MostUrgentWaitReason(std::uint32_t reasons);

// The print-progress meter. It follows the jobs that it is given through the driver's print monitor, on a thread that
// runs while it has any, and reports to one window (progress_messages.h). No operation waits for the monitor or the
// spooler, except Initialize and those that say that they wait for the thread.
class CProgressMeter : Pinned
{
public:
    CProgressMeter() = default;
    ~CProgressMeter() { Destroy(); }

    // Reads the settings of the application's driver. It cannot fail; a second call changes nothing and gives false.
    bool Initialize(const CString& printerName, const CString& portName);
    // If a thread was ever started: stops it for good and waits for it. The jobs and the record stay.
    void Destroy();
    bool IsStopped() const { return m_bThreadAbort.Wait(0); }
    // Waits until every job has ended or been given up.
    void WaitForJobs();

    // The notice window, which an alert replaces while it is open.
    void SetOption(HWND noticeWindow);
    HWND GetOption() const;
    void SetOption(WaitClear waitClear);

    // False when a job with that dwJobId is there already. May wait for a thread that is ending.
    bool AddPMJob(std::uint32_t dwJobId, std::uint32_t dwParam, std::uint32_t dwGenuineJobId);
    void DeleteJobArray(std::uint32_t dwJobId);
    int GetJobCount() const;
    // These three give 0, and the two after them -1, when there is no such job.
    std::uint32_t GetGenuineJobID(std::uint32_t dwIdentificationID) const;
    std::uint32_t GetIdentificationID(std::uint32_t dwGenuineJobID) const;
    std::uint32_t GetJobIdAt(int index) const;
    int FindJobByJobId(std::uint32_t dwJobId) const;
    int FindJobByGenuineJobId(std::uint32_t dwGenuineJobId) const;

    // The job being followed, from the first read of its document or status until it ends.
    std::optional<ProgressJobInfo> GetJobStatus() const;
    // The record, once any job of this meter has waited with QOM_WAIT_PANELMISMATCH.
    std::optional<ProgressJobInfo> GetJobStatusOfFlaggedJob() const;
    // The record as it stands, and parts of it.
    ProgressJobInfo CopyJobInfo() const;
    std::uint32_t GetCurrentJobID() const { return CopyJobInfo().dwJobId; }
    JobHostInfo GetJobHostInfo() const { return CopyJobInfo().hostInfo.value_or(JobHostInfo{}); }
    CString GetMediaType() const { return CopyJobInfo().szMediaType; }
    bool GetCanceledCommandExecutedFlag() const { return CopyJobInfo().canceledCommandExecuted; }
    void SetCanceledCommandExecutedFlag();

    // The one reason that the window is to handle next; 0 when the job does not wait.
    std::uint32_t GetWaitReason() const;
    // Says that these reasons are handled. The job goes on when none is left.
    void ClearWaitReason(std::uint32_t reasons);
    // What was read for QOM_WAIT_RESETPAPER, QOM_WAIT_PANELMISMATCH and QOM_WAIT_INKSET.
    std::uint32_t GetStoredManualDuplexInfo() const;
    MismatchInfo GetStoredMismatchInfo() const;
    InkSetID GetStoredInkSet() const;

    // One command waits to be sent, and a newer one replaces it. Job 0 is whichever job is being followed; a command
    // for another job than that is dropped, and so is one that was not sent before the followed job ended.
    void CancelJob(std::uint32_t dwJobId, std::uint32_t reason);
    void PauseJob(std::uint32_t dwJobId);
    void ResumeJob(std::uint32_t dwJobId);
    // An unknown answer only changes the job that the waiting command is for.
    void SendInkSaveCommand(std::uint32_t dwJobId, InkSaveAnswer answer);

    // A debugging switch: jobs are followed even though the spooler does not know them.
    void SetEnableProgress(bool enable);
    static bool IsEnableProgress();

private:
    friend class CProgressWorker;

    struct PrnJob
    {
        std::uint32_t dwJobId;
        std::uint32_t dwParam;
        std::uint32_t dwGenuineJobId;
    };

    struct PendingCommand
    {
        std::uint32_t target = 0;
        JobCommand code = QOM_COMMAND_NONE;
        std::uint32_t deleteReason = 0;
    };

    // What the owner's thread and the worker share.
    struct State
    {
        std::vector<PrnJob> m_JobArray;
        bool hasWorker = false; // one that will look at the jobs again
        ProgressJobInfo m_JobInfo;
        bool isRecordValid = false;
        bool hasFlaggedJob = false;
        PendingCommand command;
        std::uint32_t m_dwWaitReason = 0;
        std::uint32_t m_dwWaitClear = 0;
        std::uint32_t manualDuplex = 0;
        MismatchInfo mismatch;
        InkSetID m_InkSetID{.wICNum = 0xFFFF};
        HWND m_hNoticeWnd = nullptr;
        bool keepsUnknownJobs = false;

        int IndexOf(std::uint32_t PrnJob::* key, std::uint32_t value) const;
        std::optional<PrnJob> Find(std::uint32_t PrnJob::* key, std::uint32_t value) const;
    };

    // Holds the lock for as long as it lives: to the end of the expression, in `Shared()->member`.
    class Locked
    {
    public:
        Locked(CCriticalSection& section, State& state) : m_lock(section), m_state(state) {}
        State* operator->() const { return &m_state; }

    private:
        CriticalSectionLock m_lock;
        State& m_state;
    };

    Locked Shared() const { return {m_lock, m_state}; }
    void StartWorker();

    mutable CCriticalSection m_lock;
    mutable State m_state;

    // After Initialize, these belong to the worker.
    CString m_strPrinter;
    CString m_strPort;
    CString m_strServiceName;
    CString m_library = kDefaultMonitorLibrary;
    InterfaceLevel m_level = InterfaceLevel::DefaultLibrary;
    std::uint32_t m_dwLastWinJobID = 0;
    int m_dwDisconnectRecoverCount = 0;

    bool m_wasStarted = false;
    Event m_bThreadAbort;
    Thread m_worker;
};

} // namespace kelv
