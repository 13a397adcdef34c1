#pragma once

#include "platform/cstring.h"
#include "progress/qoma_interface.h"

#include <cstdint>
#include <optional>

namespace kelv {

// What is known of a job's progress. Its texts have at most 63 characters.
struct ProgressJobInfo
{
    std::uint32_t dwJobId = 0;        // the host's identifier of the job; 0: no job
    std::uint32_t dwParam = 0;        // not 0: the job's progress is to be shown
    std::uint32_t dwGenuineJobId = 0; // the spooler's identifier
    CString szDocument{};
    JobProperty stProperty{};
    PaperExtent paperExtent{};
    CString szPaperSource{};
    CString szMediaType{};
    CString szPaperSize{};
    std::uint32_t dwJobStatus = 0;
    JobSheets sheets{};
    JobProgress progress{};
    std::optional<std::uint32_t> secondsLeft{};
    bool canceledCommandExecuted = false;
    std::optional<JobHostInfo> hostInfo{}; // nothing when it could not be read

    bool IsPaused() const { return (dwJobStatus & kJobStatusPaused) != 0; }
    bool operator==(const ProgressJobInfo&) const = default;
};

// The status window's own copy of a job's record.
class CProgressInfo
{
public:
    enum class Jobs { Shown, Any };

    void SetProgressData(const ProgressJobInfo& job) { m_job = job; }

    // Nothing until a record is set; for Jobs::Shown, also nothing when the job's progress is not to be shown.
    std::optional<ProgressJobInfo> GetProgressData(Jobs which = Jobs::Any) const
    {
        return m_job && (which == Jobs::Any || m_job->dwParam != 0) ? m_job : std::nullopt;
    }

private:
    std::optional<ProgressJobInfo> m_job;
};

} // namespace kelv
