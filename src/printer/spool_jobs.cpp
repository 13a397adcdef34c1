#include "printer/spool_jobs.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"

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

// What a walk looks for, and what it writes after each job that it finds.
struct JobSearch
{
    bool (*matches)(DWORD status);
    const wchar_t* foundLine;
    bool stopsAtFirst;
};

// Walks the queue in its order; gives whether a job matched, after the whole queue or after the first match.
bool FindJob(HANDLE printer, const WalkTrace& trace, const JobSearch& search)
{
    bool found = false;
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
            return found;
        trace.Write(L"Job Info Num : %d\n", count);
        trace.Write(L"JobStatus(%d) : %#x\n", position, job->Status);
        if (search.matches(job->Status)) {
            found = true;
            trace.Write(search.foundLine);
            if (search.stopsAtFirst)
                return found;
        }
    }
}

bool HasJob(const CString& printerName, const WalkTrace& trace, const JobSearch& search)
{
    trace.Write(L"Printer = %s\n", printerName);
    if (printerName.IsEmpty())
        return false;
    const OpenedPrinter printer(printerName);
    if (!printer)
        return false;
    trace.Write(L"QoOpenPrinter Success\n");
    const bool found = FindJob(printer.Get(), trace, search);
    if (!found || !search.stopsAtFirst)
        trace.Write(L"spool job end\n");
    return found;
}

} // namespace

bool PrintingSpoolJob(const CString& printerName)
{
    const CNestLog log(L"PrintingSpoolJob");
    return HasJob(printerName, {&log, L"EnumJobs(%d) : result = %d, LastError = %d\n"},
                  {.matches = [](DWORD status) { return (status & JOB_STATUS_PRINTING) != 0; },
                   .foundLine = L"JobStatus : Printing\n",
                   .stopsAtFirst = false});
}

bool UnknownSpoolJob(const CString& printerName)
{
    const CNestLog log(L"UnknownSpoolJob");
    return HasJob(printerName, {&log, L"EnumJobs(%d) result = %d, LastError = %d\n"},
                  {.matches = [](DWORD status) { return status == 0; },
                   .foundLine = L"JobStatus : Zero\n",
                   .stopsAtFirst = true});
}

bool GetSpoolJobCount(HANDLE printer)
{
    // Looks for a job that is not on its way out.
    const JobSearch staying{
        .matches = [](DWORD status) { return (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) == 0; },
        .foundLine = nullptr,
        .stopsAtFirst = true};
    return printer && !FindJob(printer, {}, staying);
}

} // namespace kelv
