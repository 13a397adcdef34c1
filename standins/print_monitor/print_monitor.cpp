#include "standins/print_monitor/monitor_state.h"
#include "standins/spooler/spooler.h"

#include <algorithm>

namespace standin::print_monitor {

using namespace kelv;

namespace {

constexpr std::uint32_t kFirstHostJobId = 1000;

void SetText(const Job& job, JobInformation information, const CString& text)
{
    JobText field{};
    text.CopyTo(field.data(), field.size());
    job.SetInformation(information, BytesOf(field));
}

JobHostInfo HostInfoOf(std::string_view name)
{
    JobHostInfo host{.m1 = 1};
    host.length = static_cast<std::uint8_t>(std::min(name.size(), host.data.size()));
    std::copy_n(name.begin(), host.length, host.data.begin());
    return host;
}

} // namespace

Job StartJob(const CString& printer, const Script& script)
{
    const StateLock lock;
    Job job{.printer = printer};
    job.spoolerId = spooler::QueueJob(printer.GetString(), {.status = JOB_STATUS_PRINTING,
                                                            .document = script.document.GetString(),
                                                            .dataType = script.dataType.GetString(),
                                                            .totalPages = script.sheets});
    job.jobId = script.jobId != 0 ? script.jobId : kFirstHostJobId + job.spoolerId;

    JobState(job).SetNumber(kSheets, static_cast<int>(script.sheets));
    JobState(job).SetNumber(kSecondsPerSheet, static_cast<int>(script.secondsPerSheet));
    job.RaiseWait(script.waitReasons);
    job.SetInformation(QOM_JOBINFO_WINJOBID, BytesOf(job.jobId));
    job.SetInformation(QOM_JOBINFO_HOSTINFO, BytesOf(HostInfoOf(script.host)));
    job.SetInformation(QOM_JOBINFO_PROPERTY, BytesOf(script.paper));
    SetText(job, QOM_JOBINFO_DOCUMENT, script.document);
    SetText(job, QOM_JOBINFO_PAPERSOURCE, script.paperSource);
    SetText(job, QOM_JOBINFO_MEDIATYPE, script.mediaType);
    SetText(job, QOM_JOBINFO_PAPERSIZE, script.paperSize);
    return job;
}

bool Job::PrintSheet() const
{
    const StateLock lock;
    const Store state = JobState(*this);
    if (!HasEnded() && !IsPaused() && PendingWaits() == 0 && state.Add(kSheetsDone) >= state.Number(kSheets))
        Finish();
    return !HasEnded();
}

void Job::Finish() const
{
    const StateLock lock;
    if (!HasEnded())
        spooler::RemoveJob(printer.GetString(), spoolerId);
}

bool Job::HasEnded() const
{
    return !SpoolerStatus(*this);
}

bool Job::IsPaused() const
{
    return (SpoolerStatus(*this).value_or(0) & JOB_STATUS_PAUSED) != 0;
}

void Job::RaiseWait(std::uint32_t reasons) const
{
    const StateLock lock;
    JobState(*this).SetNumber(kWaits, static_cast<int>(PendingWaits() | reasons));
}

std::uint32_t Job::PendingWaits() const
{
    return static_cast<std::uint32_t>(JobState(*this).Number(kWaits));
}

void Job::SetInformation(JobInformation information, ByteSpan value) const
{
    JobState(*this).SetData(InformationName(information), value);
}

std::vector<CString> Job::Told() const
{
    return JobState(*this).Lines(kTold);
}

void SetLibraryRefuses(bool refuses)
{
    State().SetNumber(kLibraryRefuses, refuses);
}

std::vector<CString> Opens()
{
    return State().Lines(kOpens);
}

int OpenHandleCount()
{
    return static_cast<int>(State().Child(kHandles).Names().size());
}

int ServiceClientCount()
{
    return State().Number(kServiceClients);
}

} // namespace standin::print_monitor
