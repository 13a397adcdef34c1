#include "printer/spool_jobs.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

// How a walk over the queue is traced; not at all without a log.
struct WalkTrace
{
    const CNestLog* log = nullptr;
    const wchar_t* enumJobsLine = nullptr;

    template <typename... Arguments>
    void Write(const wchar_t* format, const Arguments&... arguments) const
    {
        if (log)
            log->Write(format, arguments...);
    }
};

// The status word of every job, in the order of the queue.
std::vector<DWORD> JobStatuses(HANDLE printer, const WalkTrace& trace = {})
{
    std::vector<DWORD> statuses;
    for (DWORD position = 0;; ++position) {
        DWORD count = 0;
        const auto job = QuerySpooler<JOB_INFO_1W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
            if (buffer)
                trace.Write(L"Job info is found\n");
            const BOOL result = EnumJobsW(printer, position, 1, 1, buffer, size, needed, &count);
            trace.Write(trace.enumJobsLine, buffer ? 2 : 1, result, GetLastError());
            return result;
        });
        if (!job || count == 0)
            return statuses;
        trace.Write(L"Job Info Num : %d\n", count);
        trace.Write(L"JobStatus(%d) : %#x\n", position, job->Status);
        statuses.push_back(job->Status);
    }
}

bool HasJob(const CString& printerName, const WalkTrace& trace, const wchar_t* foundLine, bool (*matches)(DWORD status))
{
    trace.Write(L"Printer = %s\n", printerName);
    if (printerName.IsEmpty())
        return false;
    const OpenedPrinter printer(printerName);
    if (!printer)
        return false;
    trace.Write(L"QoOpenPrinter Success\n");
    const bool found = std::ranges::any_of(JobStatuses(printer.Get(), trace), matches);
    if (found)
        trace.Write(foundLine);
    trace.Write(L"spool job end\n");
    return found;
}

} // namespace

bool PrintingSpoolJob(const CString& printerName)
{
    const CNestLog log(L"PrintingSpoolJob");
    return HasJob(printerName, {&log, L"EnumJobs(%d) : result = %d, LastError = %d\n"}, L"JobStatus : Printing\n",
                  [](DWORD status) { return (status & JOB_STATUS_PRINTING) != 0; });
}

bool UnknownSpoolJob(const CString& printerName)
{
    const CNestLog log(L"UnknownSpoolJob");
    return HasJob(printerName, {&log, L"EnumJobs(%d) result = %d, LastError = %d\n"}, L"JobStatus : Zero\n",
                  [](DWORD status) { return status == 0; });
}

bool GetSpoolJobCount(HANDLE printer)
{
    const auto isLeaving = [](DWORD status) { return (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) != 0; };
    return printer && std::ranges::all_of(JobStatuses(printer), isLeaving);
}

} // namespace kelv
