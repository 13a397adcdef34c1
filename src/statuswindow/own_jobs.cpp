#include "statuswindow/own_jobs.h"

#include "comm/qb_interface.h"
#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "printer/spool_jobs.h"
#include "progress/progress_meter.h"
#include "status/printer_status.h"
#include "usage/usage_counters.h"

#include <algorithm>
#include <set>

namespace kelv {
namespace {

constexpr ACCESS_MASK kJobAccess = PRINTER_ACCESS_USE | READ_CONTROL;

const wchar_t* NameOf(PrinterConnection connection)
{
    if (connection == PrinterConnection::Local)
        return L"Local";
    return connection == PrinterConnection::Network ? L"Network" : L"Share";
}

bool DeleteJob(HANDLE printer, DWORD id)
{
    return SetJobW(printer, id, 0, nullptr, JOB_CONTROL_DELETE) != FALSE;
}

SpoolerRecords<JOB_INFO_1W> JobAt(HANDLE printer, DWORD position)
{
    return QuerySpooler<JOB_INFO_1W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        DWORD count = 0;
        return EnumJobsW(printer, position, 1, 1, buffer, size, needed, &count) && count != 0;
    });
}

// The offline cancel looks only at the head of the queue, where the printer's waiting jobs are.
constexpr DWORD kQueueHeadJobs = 2;

SpoolerRecords<JOB_INFO_1W> QueueHead(HANDLE printer, DWORD& count)
{
    return QuerySpooler<JOB_INFO_1W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return EnumJobsW(printer, 0, kQueueHeadJobs, 1, buffer, size, needed, &count) && count != 0;
    });
}

// Deletes the first job at the head of the queue that the meter knows, and takes it from the meter. False when there
// is none.
bool DeleteOneMeterJobAtQueueHead(const CNestLog& log, const CString& printerName, CProgressMeter& meter)
{
    const OpenedPrinter printer(printerName, kJobAccess);
    if (!printer)
        return false;
    DWORD count = 0;
    const auto head = QueueHead(printer.Get(), count);
    for (DWORD position = 0; head && position < count; ++position) {
        const DWORD spoolerId = head.Get()[position].JobId;
        for (int index = 0; index < meter.GetJobCount(); ++index) {
            const std::uint32_t meterJob = meter.GetJobIdAt(index);
            if (meter.GetGenuineJobID(meterJob) != spoolerId)
                continue;
            DeleteJob(printer.Get(), spoolerId);
            log.Write(L"Del Spooler Job\r\n");
            log.Write(L"dwGenuineJobID = %d\r\n", spoolerId);
            log.Write(L"dwDelJobId = %d\r\n", meterJob);
            meter.DeleteJobArray(meterJob);
            return true;
        }
    }
    return false;
}

} // namespace

PrinterConnection ConnectionOf(const QbChannelEntry& selectedChannel)
{
    // The network bit of the mode counts as well: a module that marks a network printer with it alone would otherwise
    // have it taken for a local one, whose jobs are told apart by their IDs alone, and a reset or cancel could then
    // reach another computer's job of the same ID.
    constexpr std::uint32_t kRemote = QBKIND_REMOTE | QBMODE_NETWORK;
    if (selectedChannel.number == QBCH_NONE || (selectedChannel.ConnectionKind() & kRemote) == 0)
        return PrinterConnection::Local;
    return selectedChannel.number == QBCH_NETWORK ? PrinterConnection::Network : PrinterConnection::Share;
}

ProgressJobInfo CurrentJob(const CProgressInfo& progress, const CProgressMeter& meter)
{
    const CNestLog log(L"CurrentJob");
    auto job = progress.GetProgressData();
    if (!job) {
        log.Write(L"JobInfo from ProgressIFTask\n");
        job = meter.CopyJobInfo();
    }
    const JobHostInfo host = job->hostInfo.value_or(JobHostInfo{});
    log.Write(L"Current Job ID : 0x%08X\n", job->dwJobId);
    log.Write(L"m1 : %d, length : %d\n", host.m1, host.length);
    log.WriteBinary(host.data, L"Binary_Data:");
    return *job;
}

ByteSpan JobNameFor(const JobHostInfo& host, const CPrinterStatus& status)
{
    return ByteSpan(host.data).first(std::min(status.GetStatusRecord().jobData.size(), host.data.size()));
}

bool IsPrintingOwnJob(const CPrinterStatus& status, const ProgressJobInfo& job, PrinterConnection connection,
                      const std::function<bool()>& isEmfJob)
{
    const CNestLog log(L"IsPrintingOwnJob");
    const auto printedId = status.GetStatusJobID();
    if (!printedId)
        return false;
    log.Write(L"Status Job ID : 0x%08X\n", *printedId);
    log.Write(L"%s connection !!\n", NameOf(connection));

    const JobHostInfo host = job.hostInfo.value_or(JobHostInfo{});
    const ByteSpan name = JobNameFor(host, status);
    const bool nameFits = connection == PrinterConnection::Local ||
                          (connection == PrinterConnection::Share && isEmfJob()) ||
                          std::equal(name.begin(), name.end(), status.GetStatusRecord().jobData.begin());
    const bool idFits = *printedId == job.dwJobId;
    log.Write(L"Job name is %s !!\n", nameFits ? L"Enable" : L"Disable");
    log.Write(L"Job ID is %s !!\n", idFits ? L"Enable" : L"Disable");
    return nameFits && idFits;
}

void DeleteSpoolJobs(SpoolJobs which, const CString& printerName, CProgressMeter& meter)
{
    const CNestLog log(L"DeleteSpoolJobs");
    const OpenedPrinter printer(printerName, kJobAccess);
    if (!printer)
        return;

    // A deletion shifts the queue, so the walk starts again; a job that lingers must not keep it going for ever.
    std::set<DWORD> tried;
    for (DWORD position = 0; !GetSpoolJobCount(printer.Get());) {
        const auto job = JobAt(printer.Get(), position);
        if (!job) {
            log.Write(L"remove job finish\n");
            return;
        }
        const DWORD id = job->JobId;
        const bool isGoing = (job->Status & (JOB_STATUS_DELETED | JOB_STATUS_DELETING)) != 0;
        if (isGoing)
            log.Write(L"Job %d is JOB_STATUS_DELETED or JOB_STATUS_DELETING\n", id);
        const bool isWanted = which == SpoolJobs::All || meter.FindJobByGenuineJobId(id) >= 0;
        if (isGoing || !isWanted || !tried.insert(id).second) {
            ++position;
            continue;
        }

        log.Write(L"Del Spooler Job\n");
        if (DeleteJob(printer.Get(), id)) {
            meter.DeleteJobArray(meter.GetIdentificationID(id));
            position = 0;
        } else {
            DetailCounters().Increment(DetailCounter::DeleteJobs);
            log.Write(L"Can't delete because of access rights :dwIdx = %d\n", position++);
        }
    }
    log.Write(L"Spool jobs finish\n");
}

void DeleteSpoolJob(const CString& printerName, DWORD spoolerId)
{
    if (const OpenedPrinter printer(printerName, kJobAccess); printer)
        DeleteJob(printer.Get(), spoolerId);
}

// Each match takes a job from the meter, even one that the spooler goes on listing, so the passes end.
void DeleteMeterJobsAtQueueHead(const CNestLog& log, const CString& printerName, CProgressMeter& meter)
{
    while (meter.GetJobCount() > 0 && DeleteOneMeterJobAtQueueHead(log, printerName, meter)) {
    }
}

} // namespace kelv
