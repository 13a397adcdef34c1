#pragma once

#include "progress/progress_meter.h"
#include "progress/qoma_api.h"

namespace kelv {

// One run of a meter's thread: from its first job until it has none left, or is stopped. It never holds the meter's
// lock across a call to the monitor or the spooler, so a slow server cannot freeze the window.
class CProgressWorker : Pinned
{
public:
    explicit CProgressWorker(CProgressMeter& meter) : m_meter(meter) {}

    void ProgressMain();

private:
    using PrnJob = CProgressMeter::PrnJob;

    // The job's paper, as codes and as texts.
    struct Paper
    {
        JobProperty codes{};
        CString source{};
        CString mediaType{};
        CString size{};
    };

    static constexpr DWORD kPollMs = 1000;
    static constexpr DWORD kRetryMs = 10;

    // progress_worker.cpp: which job to follow, and for how long.
    bool LoadInterface(std::uint32_t startJob);
    bool LoadForOldestJob();
    void DropJobsUnknownToSpooler();
    bool IsJobRemaining();
    bool OpenProgressHandle();
    void WatchMonitor();
    void RecoverRemovedJob(std::uint32_t dwJobId);
    void FollowJob(const PrnJob& job);
    void DropCommandFor(std::uint32_t dwJobId);
    void ProgressMeterProc();
    void NotifyReceiveStatus() const;

    // progress_worker_job.cpp: the exchanges about that job.
    bool CheckWaitReason();
    std::uint32_t AcknowledgeUnwantedWaits(std::uint32_t reasons);
    void ReadWaitDetails(std::uint32_t reasons);
    bool WaitUntilHandled(std::uint32_t reasons);
    bool SendJobCommand();
    bool SendPauseOrResume(JobCommand command);
    void ReceiveJobInfo(std::uint32_t waitReasons);
    bool ReceiveJobStatus();
    void SetJobHostInfo();
    std::optional<Paper> ReadPaper();
    void StorePaper(const Paper& paper);
    std::optional<CString> ReadText(JobInformation information);
    std::optional<CString> GetJobInfoString(JobInformation information);

    template <typename T = std::uint32_t>
    std::optional<T> Read(JobInformation information)
    {
        T value{};
        std::uint32_t needed = 0;
        const std::span buffer(reinterpret_cast<std::uint8_t*>(&value), sizeof(value));
        return m_monitor.QOMA_GetJobInfo(m_dwJobId, information, buffer, needed) ? std::optional(value) : std::nullopt;
    }
    bool Write(JobInformation information, std::uint32_t value)
    {
        return m_monitor.QOMA_SetJobInfo(m_dwJobId, information, value);
    }

    // False when the meter was stopped meanwhile.
    bool Pause(DWORD milliseconds) const { return !m_meter.m_bThreadAbort.Wait(milliseconds); }
    CProgressMeter::Locked Shared() const { return m_meter.Shared(); }
    // Nothing is posted to what is no window; null would mean this thread.
    static void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    CProgressMeter& m_meter;
    CQomaApi m_monitor;
    std::uint32_t m_dwJobId = 0;   // the monitor's number of its current job
    std::uint32_t m_hostJobId = 0; // the dwJobId of the job being followed
};

} // namespace kelv
