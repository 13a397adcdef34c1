// The print monitor's interface library. It lacks the ordinals that nobody calls.
#include "standins/print_monitor/monitor_state.h"

using namespace standin::print_monitor;

namespace {

ProgressHandle Of(std::uintptr_t handle)
{
    return {Side::Library, handle};
}

} // namespace

extern "C" {

std::uintptr_t MonitorOpen(const wchar_t* printer, const wchar_t* port, int level, const std::uint32_t* jobId)
{
    return ProgressHandle::Open(Side::Library, printer, port, level, *jobId);
}

BOOL MonitorClose(std::uintptr_t handle)
{
    return Of(handle).Close();
}

BOOL MonitorTest(std::uintptr_t handle)
{
    return Of(handle).CurrentJob() != 0;
}

std::uint32_t MonitorGetCurrentJob(std::uintptr_t handle)
{
    return Of(handle).CurrentJob();
}

BOOL MonitorTestJob(std::uintptr_t handle, std::uint32_t job)
{
    return Of(handle).IsInProgress(job);
}

BOOL MonitorSetJobInfo(std::uintptr_t handle, std::uint32_t job, std::uint32_t information, const std::uint32_t* value)
{
    return Of(handle).Write(job, information, kelv::BytesOf(*value));
}

BOOL MonitorGetJobInfo(std::uintptr_t handle, std::uint32_t job, std::uint32_t information, std::uint8_t* buffer,
                       std::uint32_t size, std::uint32_t* needed)
{
    return Of(handle).Read(job, information, {buffer, size}, *needed);
}

BOOL MonitorStartProgress(std::uintptr_t handle, std::uint32_t job)
{
    return Of(handle).Note(job, L"start");
}

BOOL MonitorEndProgress(std::uintptr_t handle, std::uint32_t job)
{
    return Of(handle).Note(job, L"end");
}

} // extern "C"
