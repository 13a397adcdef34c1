#include "standins/spooler/reply.h"

using namespace standin::spooler;

namespace {

struct PlacedJob
{
    const Queue& queue;
    size_t index;
};

template <typename Info>
Info Describe(const PlacedJob& placed, Reply& reply)
{
    const Job& job = placed.queue.jobs[placed.index];
    Info info{};
    info.JobId = job.id;
    info.pPrinterName = reply.Text(placed.queue.printer.name);
    info.pDocument = reply.Text(job.document);
    info.pDatatype = reply.Text(job.dataType);
    info.Status = job.status;
    info.Priority = DEF_PRIORITY;
    info.Position = static_cast<DWORD>(placed.index + 1);
    info.TotalPages = job.totalPages;
    info.PagesPrinted = job.pagesPrinted;
    return info;
}

DWORD DeliverJobs(const Queue& queue, size_t first, size_t count, DWORD level, Reply& reply)
{
    std::vector<PlacedJob> jobs;
    for (size_t index = first; index < queue.jobs.size() && jobs.size() < count; ++index)
        jobs.push_back({queue, index});
    switch (level) {
    case 1:
        return reply.Deliver<PlacedJob>(jobs, Describe<JOB_INFO_1W>);
    case 2:
        return reply.Deliver<PlacedJob>(jobs, Describe<JOB_INFO_2W>);
    default:
        return ERROR_INVALID_LEVEL;
    }
}

} // namespace

BOOL WINAPI EnumJobsW(HANDLE handle, DWORD first, DWORD count, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                      LPDWORD returned)
{
    Reply reply(Charset::Wide, buffer, size, needed, returned);
    return Report(Serve(handle, {.call = Call::ListJobs, .level = level},
                        [&](SpoolerState&, Queue& queue) { return DeliverJobs(queue, first, count, level, reply); }));
}

BOOL WINAPI GetJobW(HANDLE handle, DWORD id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    Reply reply(Charset::Wide, buffer, size, needed);
    return Report(Serve(handle, {.call = Call::ReadJob, .level = level}, [&](SpoolerState&, Queue& queue) -> DWORD {
        const Job* job = queue.FindJob(id);
        return job ? DeliverJobs(queue, job - queue.jobs.data(), 1, level, reply) : ERROR_INVALID_PARAMETER;
    }));
}

BOOL WINAPI SetJobW(HANDLE handle, DWORD id, DWORD level, LPBYTE, DWORD command)
{
    const Request request{.call = Call::ControlJob, .level = level, .command = command, .jobId = id};
    return Report(Serve(handle, request, [&](SpoolerState& state, Queue& queue) -> DWORD {
        Job* job = queue.FindJob(id);
        if (!job)
            return ERROR_INVALID_PARAMETER;
        switch (command) {
        case JOB_CONTROL_PAUSE:
            job->status |= JOB_STATUS_PAUSED;
            return ERROR_SUCCESS;
        case JOB_CONTROL_RESUME:
            job->status &= ~JOB_STATUS_PAUSED;
            return ERROR_SUCCESS;
        case JOB_CONTROL_RESTART:
            job->status |= JOB_STATUS_RESTART;
            return ERROR_SUCCESS;
        case JOB_CONTROL_CANCEL:
        case JOB_CONTROL_DELETE:
            job->status |= JOB_STATUS_DELETING;
            if (!state.deletedJobsLinger)
                queue.jobs.erase(queue.jobs.begin() + (job - queue.jobs.data()));
            return ERROR_SUCCESS;
        default:
            return ERROR_INVALID_PARAMETER;
        }
    }));
}
