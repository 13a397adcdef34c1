/*
 * Carries on all exchanges about the one job being followed: its wait reasons, the waiting
 * command, and its document, paper and progress. CheckWaitReason comes ahead of the status reads,
 * because an unsettled wait keeps the worker in WaitUntilHandled until the window has handled it,
 * the job is gone or the meter is stopped. Values are read from the monitor first and put into the
 * shared state afterwards, so the lock is not held during a read.
 */
#include "common/trace_log.h"
#include "progress/progress_worker.h"

namespace kelv {
namespace {

constexpr int kMaxTextLength = 63;

// The monitor ends these waits itself, when it gets the command that answers them.
bool IsAnsweredByCommand(std::uint32_t reasons)
{
    // Equality, not a bit test: a value with further bits set is acknowledged by a write as usual.
    return reasons == QOM_WAIT_BKINKSAVE || reasons == QOM_WAIT_BIT17 || reasons == QOM_WAIT_SELBKINKSAVE;
}

} // namespace

// True when the job waits no more; false when it went away or the meter was stopped.
bool CProgressWorker::CheckWaitReason()
{
    std::uint32_t reasons = AcknowledgeUnwantedWaits(Read(QOM_JOBINFO_WAITREASON).value_or(0));
    if (reasons & QOM_WAIT_INKSET) {
        const auto inkSet = Read<InkSetID>(QOM_JOBINFO_INKSET);
        Shared()->m_InkSetID = inkSet.value_or(InkSetID{});
        // An ink set that cannot be read ends its wait here, and the window never hears of that
        // reason.
        if (!inkSet) {
            Write(QOM_JOBINFO_WAITREASON, QOM_WAIT_INKSET);
            reasons &= ~QOM_WAIT_INKSET;
        }
    }
    ReadWaitDetails(reasons);

    // Published only after the details are stored, so a window that sees a reason finds the values
    // for it already there.
    Shared()->m_dwWaitReason = reasons;
    if (reasons == 0)
        return true;
    Post(m_meter.GetOption(), WM_PROGRESSIF_WAIT, 0, m_hostJobId);
    return WaitUntilHandled(reasons);
}

// Gives the reasons that are left for the window.
std::uint32_t CProgressWorker::AcknowledgeUnwantedWaits(std::uint32_t reasons)
{
    const std::uint32_t waitClear = Shared()->m_dwWaitClear;
    // Each pass removes its bits before the next, so a bit in both masks is written once. If
    // neither bit is the handshake, reasons 0x6 with waitClear 0x2 write 0x2 and leave 0x4.
    for (const std::uint32_t unwanted : {std::uint32_t{QOM_WAIT_HANDSHAKE}, waitClear}) {
        if (reasons & unwanted)
            Write(QOM_JOBINFO_WAITREASON, reasons & unwanted);
        reasons &= ~unwanted;
    }
    return reasons;
}

void CProgressWorker::ReadWaitDetails(std::uint32_t reasons)
{
    if (reasons & (QOM_WAIT_RESETPAPER | QOM_WAIT_PANELMISMATCH)) {
        ReceiveJobInfo(reasons);
        const auto manualDuplex = Read(QOM_JOBINFO_MANUALDUPLEX);
        Shared()->manualDuplex = manualDuplex.value_or(0);
    }
    if (reasons & QOM_WAIT_MEDIACHECK) {
        if (const auto mediaType = GetJobInfoString(QOM_JOBINFO_MEDIATYPE))
            Shared()->m_JobInfo.szMediaType = *mediaType;
    }
    if (reasons & QOM_WAIT_PANELMISMATCH) {
        const auto mismatch = Read<MismatchInfo>(QOM_JOBINFO_MISMATCH);
        Shared()->mismatch = mismatch.value_or(MismatchInfo{});
    }
}

bool CProgressWorker::WaitUntilHandled(std::uint32_t reasons)
{
    while (m_monitor.QOMA_TestJob(m_dwJobId)) {
        // What the window did just before it stopped the meter still reaches the monitor.
        const bool goesOn = Pause(kPollMs);

        // One look at both: an answer's command must go out before its wait is acknowledged.
        const auto [hasCommand, left] = [&] {
            const auto state = Shared();
            return std::pair(state->command.code != QOM_COMMAND_NONE, state->m_dwWaitReason);
        }();
        // A pass either sends a command or acknowledges, never both. The handled reasons stay in
        // the difference and are acknowledged one pass later.
        if (hasCommand) {
            SendJobCommand();
        } else if (const std::uint32_t handled = reasons ^ left; handled != 0) {
            // With reasons 0x6 and 0x4 left, 0x2 is written and the wait goes on for 0x4.
            if (!IsAnsweredByCommand(handled))
                Write(QOM_JOBINFO_WAITREASON, handled);
            reasons = left;
        }
        if (!goesOn || reasons == 0)
            return goesOn;
    }
    // The job is gone, so its reasons are withdrawn and GetWaitReason has nothing stale to offer.
    Shared()->m_dwWaitReason = 0;
    return false;
}

bool CProgressWorker::SendJobCommand()
{
    // Taken out under the lock and sent after its release. A command is therefore tried once: if
    // the write fails, it is not put back.
    const auto command = std::exchange(Shared()->command, {});
    if (command.code == QOM_COMMAND_NONE || (command.target != 0 && command.target != m_hostJobId))
        return true;
    if (command.code == QOM_COMMAND_PAUSE || command.code == QOM_COMMAND_RESUME)
        return SendPauseOrResume(command.code);
    if (command.code == QOM_COMMAND_DELETE)
        Write(QOM_JOBINFO_DELREASON, command.deleteReason);
    return Write(QOM_JOBINFO_COMMAND, command.code);
}

bool CProgressWorker::SendPauseOrResume(JobCommand command)
{
    const auto status = Read(QOM_JOBINFO_JOBSTATUS);
    if (!status)
        return false;
    if (*status & kJobStatusUnpausable)
        return true;
    const bool isPaused = (*status & kJobStatusPaused) != 0;
    // Pausing needs a running job and resuming a paused one. Otherwise nothing is written and the
    // answer is false, which makes ProgressMeterProc retry its loop after kRetryMs.
    return isPaused == (command == QOM_COMMAND_RESUME) && Write(QOM_JOBINFO_COMMAND, command);
}

void CProgressWorker::ReceiveJobInfo(std::uint32_t waitReasons)
{
    const auto document = ReadText(QOM_JOBINFO_DOCUMENT);
    const auto paper = ReadPaper();
    const auto extent = Read<PaperExtent>(QOM_JOBINFO_PAPEREXTENT);

    const auto state = Shared();
    state->m_JobInfo.szDocument = document.value_or(CString()).Left(kMaxTextLength);
    // StorePaper locks again while state holds the lock, so the critical section must let its
    // owner enter twice.
    StorePaper(paper.value_or(Paper{}));
    if (extent)
        state->m_JobInfo.paperExtent = *extent;

    // A title of 70 characters is stored as its first 63 but leaves both flags alone;
    // ReceiveJobStatus can still make the record valid later.
    if (!document || document->GetLength() > kMaxTextLength || !paper)
        return;
    if (waitReasons & QOM_WAIT_PANELMISMATCH)
        state->hasFlaggedJob = true;
    if (waitReasons == 0 || (waitReasons & QOM_WAIT_RESETPAPER))
        state->isRecordValid = true;
}

bool CProgressWorker::ReceiveJobStatus()
{
    const bool lacksDocument = m_meter.CopyJobInfo().szDocument.IsEmpty();
    const auto document = lacksDocument ? ReadText(QOM_JOBINFO_DOCUMENT) : std::nullopt;
    const auto paper = ReadPaper();
    const auto sheets = Read<JobSheets>(QOM_JOBINFO_SHEETS);
    const auto progress = Read<JobProgress>(QOM_JOBINFO_PROGRESS);
    const auto secondsLeft = Read(QOM_JOBINFO_SECONDSLEFT);
    const auto status = Read(QOM_JOBINFO_JOBSTATUS);
    // These three are stored together or not at all. The time left may be missing, and unreadable
    // paper keeps its earlier values.
    if (!sheets || !progress || !status)
        return false;

    const auto state = Shared();
    ProgressJobInfo& job = state->m_JobInfo;
    if (document && document->GetLength() <= kMaxTextLength)
        job.szDocument = *document;
    if (paper)
        StorePaper(*paper);
    job.dwJobStatus = *status;
    job.sheets = *sheets;
    job.progress = *progress;
    job.secondsLeft = secondsLeft;
    state->isRecordValid = true;
    return true;
}

void CProgressWorker::SetJobHostInfo()
{
    const CNestLog log(L"CProgressMeter::SetJobHostInfo");
    const auto host = Read<JobHostInfo>(QOM_JOBINFO_HOSTINFO);
    // A failed read clears the earlier host info instead of keeping it.
    Shared()->m_JobInfo.hostInfo = host;
    log.WriteBinary(host.value_or(JobHostInfo{}).data, L"Binary_Data:");
}

std::optional<CProgressWorker::Paper> CProgressWorker::ReadPaper()
{
    const auto codes = Read<JobProperty>(QOM_JOBINFO_PROPERTY);
    if (!codes)
        return std::nullopt;
    const auto text = [&](JobInformation information) { return GetJobInfoString(information).value_or(CString()); };
    return Paper{*codes, text(QOM_JOBINFO_PAPERSOURCE), text(QOM_JOBINFO_MEDIATYPE), text(QOM_JOBINFO_PAPERSIZE)};
}

void CProgressWorker::StorePaper(const Paper& paper)
{
    const auto state = Shared();
    state->m_JobInfo.stProperty = paper.codes;
    state->m_JobInfo.szPaperSource = paper.source;
    state->m_JobInfo.szMediaType = paper.mediaType;
    state->m_JobInfo.szPaperSize = paper.size;
}

std::optional<CString> CProgressWorker::ReadText(JobInformation information)
{
    // Gives the text at full length, so that callers can tell an overlong title from one that
    // fits; GetJobInfoString cuts it.
    const auto text = Read<JobText>(information);
    return text ? std::optional(CString::FromField(text->data(), text->size())) : std::nullopt;
}

std::optional<CString> CProgressWorker::GetJobInfoString(JobInformation information)
{
    const auto text = ReadText(information);
    return text ? std::optional(text->Left(kMaxTextLength)) : std::nullopt;
}

} // namespace kelv
