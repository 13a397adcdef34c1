#include "standins/print_monitor/monitor_state.h"

#include "platform/format.h"
#include "standins/spooler/spooler.h"

#include <algorithm>

namespace standin::print_monitor {

using namespace kelv;

namespace {

constexpr std::uint32_t kInkSaveWaits = QOM_WAIT_BKINKSAVE | QOM_WAIT_BIT17 | QOM_WAIT_SELBKINKSAVE;

Store Printers()
{
    return State().Child(L"Printers");
}

const wchar_t* NameOf(Side side)
{
    return side == Side::Library ? L"library" : L"service";
}

CString HandleName(Side side, std::uintptr_t handle)
{
    return FormatText(L"%s %u", NameOf(side), handle);
}

// The full name of the printer with jobs that its server knows as `share`.
CString SharedPrinter(const CString& share)
{
    for (const CString& printer : Printers().Children()) {
        if (printer.EndsWith(L"\\" + share))
            return printer;
    }
    return {};
}

std::vector<spooler::Job> LiveQueue(const CString& printer)
{
    const StateLock lock;
    if (printer.IsEmpty() || !spooler::FindPrinter(printer.GetString()))
        return {};
    auto jobs = spooler::Jobs(printer.GetString());
    std::erase_if(jobs, [](const auto& job) { return (job.status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) != 0; });
    return jobs;
}

template <typename T>
Bytes Copy(const T& value)
{
    const ByteSpan bytes = BytesOf(value);
    return Bytes(bytes.begin(), bytes.end());
}

// Empty when the job has no such information.
Bytes InformationOf(const Job& job, std::uint32_t information)
{
    const Store state = JobState(job);
    if (state.Has(InformationName(information)))
        return state.Data(InformationName(information));

    const int sheets = state.Number(kSheets);
    const int done = state.Number(kSheetsDone);
    const int secondsPerSheet = state.Number(kSecondsPerSheet);
    switch (information) {
    case QOM_JOBINFO_JOBSTATUS:
        return Copy(job.IsPaused() ? kJobStatusPaused : 0);
    case QOM_JOBINFO_SHEETS:
        return Copy(JobSheets{static_cast<std::uint32_t>(done + 1), static_cast<std::uint32_t>(sheets)});
    case QOM_JOBINFO_PROGRESS:
        return Copy(JobProgress{done, sheets});
    case QOM_JOBINFO_SECONDSLEFT:
        return secondsPerSheet != 0 ? Copy((sheets - done) * secondsPerSheet) : Bytes();
    case QOM_JOBINFO_WAITREASON:
        return Copy(job.PendingWaits());
    default:
        return {};
    }
}

void EndWaits(const Job& job, std::uint32_t reasons)
{
    JobState(job).SetNumber(kWaits, static_cast<int>(job.PendingWaits() & ~reasons));
}

// Gives the line for the job's journal.
CString Obey(const Job& job, std::uint32_t command)
{
    const DWORD status = SpoolerStatus(job).value_or(0);
    switch (command) {
    case QOM_COMMAND_PAUSE:
        spooler::SetJobStatus(job.printer.GetString(), job.spoolerId, status | JOB_STATUS_PAUSED);
        return L"pause";
    case QOM_COMMAND_RESUME:
        spooler::SetJobStatus(job.printer.GetString(), job.spoolerId, status & ~DWORD{JOB_STATUS_PAUSED});
        return L"resume";
    case QOM_COMMAND_DELETE:
        job.Finish();
        return L"delete";
    default:
        EndWaits(job, kInkSaveWaits);
        return FormatText(L"command %u", command);
    }
}

} // namespace

Store State()
{
    return Store(L"PrintMonitor");
}

Store JobState(const Job& job)
{
    return Printers().Child(job.printer).Child(FormatText(L"%u", job.spoolerId));
}

std::optional<DWORD> SpoolerStatus(const Job& job)
{
    for (const spooler::Job& queued : LiveQueue(job.printer)) {
        if (queued.id == job.spoolerId)
            return queued.status;
    }
    return std::nullopt;
}

CString InformationName(std::uint32_t information)
{
    return FormatText(L"Information %u", information);
}

std::uintptr_t ProgressHandle::Open(Side side, const CString& printer, const CString& port, int level,
                                    std::uint32_t jobId)
{
    State().Record(kOpens, FormatText(L"%s: %s, %s, level %d, job %u", NameOf(side), printer, port, level, jobId));
    const CString fullName = side == Side::Service ? SharedPrinter(printer) : printer;
    if ((side == Side::Library && State().Number(kLibraryRefuses)) || !spooler::FindPrinter(fullName.GetString()))
        return 0;
    const auto handle = static_cast<std::uintptr_t>(State().Add(L"LastHandle"));
    State().Child(kHandles).SetText(HandleName(side, handle), fullName);
    return handle;
}

ProgressHandle::ProgressHandle(Side side, std::uintptr_t handle)
    : m_name(HandleName(side, handle)), m_printer(State().Child(kHandles).Text(m_name))
{
}

bool ProgressHandle::Close() const
{
    State().Child(kHandles).Remove(m_name);
    return !m_printer.IsEmpty();
}

std::uint32_t ProgressHandle::CurrentJob() const
{
    const StateLock lock;
    for (const spooler::Job& queued : LiveQueue(m_printer)) {
        if (JobState(JobOf(queued.id)).Exists())
            return queued.id;
    }
    return 0;
}

bool ProgressHandle::IsInProgress(std::uint32_t job) const
{
    return !JobOf(job).HasEnded() && JobState(JobOf(job)).Exists();
}

bool ProgressHandle::Note(std::uint32_t job, const CString& event) const
{
    if (m_printer.IsEmpty() || !JobState(JobOf(job)).Exists())
        return false;
    JobState(JobOf(job)).Record(kTold, event);
    return true;
}

bool ProgressHandle::Read(std::uint32_t job, std::uint32_t information, std::span<std::uint8_t> buffer,
                          std::uint32_t& needed) const
{
    const StateLock lock;
    const Bytes value = IsInProgress(job) ? InformationOf(JobOf(job), information) : Bytes();
    needed = static_cast<std::uint32_t>(value.size());
    if (value.empty() || value.size() > buffer.size())
        return false;
    std::ranges::copy(value, buffer.begin());
    return true;
}

bool ProgressHandle::Write(std::uint32_t job, std::uint32_t information, ByteSpan data) const
{
    const StateLock lock;
    if (!IsInProgress(job))
        return false;
    const std::uint32_t value = ByteReader(data).LittleEndian32().value_or(0);
    switch (information) {
    case QOM_JOBINFO_COMMAND:
        return Note(job, Obey(JobOf(job), value));
    case QOM_JOBINFO_DELREASON:
        return Note(job, FormatText(L"reason 0x%X", value));
    case QOM_JOBINFO_WAITREASON:
        EndWaits(JobOf(job), value);
        return Note(job, FormatText(L"handled 0x%X", value));
    default:
        return Note(job, FormatText(L"information %u, %u bytes", information, data.size()));
    }
}

} // namespace standin::print_monitor
