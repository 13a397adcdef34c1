#include "standins/demo/hang_report.h"

#include "platform/encoding.h"
#include "platform/format.h"
#include "platform/handles.h"
#include "support/remote_stacks.h"
#include "support/stacks.h"
#include "support/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <thread>

namespace hang_report {
namespace {

using kelv::CString;
using kelv::FormatText;

std::atomic<HANDLE> g_host;

void Print(const CString& text)
{
    std::puts(kelv::ToNarrow(CString(text).TrimRight(L"\n"), CP_UTF8).c_str());
    std::fflush(stdout);
}

// Not GetTickCount64: Wine's server keeps that clock, and a server that answers nobody would hold it still.
long long UnixSeconds()
{
    constexpr long long kTicksPerSecond = 10'000'000;
    constexpr long long kTicksTo1970 = 116'444'736'000'000'000;
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const long long ticks =
        static_cast<long long>(ULARGE_INTEGER{.LowPart = now.dwLowDateTime, .HighPart = now.dwHighDateTime}.QuadPart);
    return (ticks - kTicksTo1970) / kTicksPerSecond;
}

std::optional<long long> DescribeAt()
{
    const wchar_t* at = _wgetenv(L"KELV_DESCRIBE_AT");
    if (!at || !*at)
        return std::nullopt;
    wchar_t* end = nullptr;
    const long long seconds = std::wcstoll(at, &end, 10);
    return *end ? std::nullopt : std::optional(seconds);
}

// The windows come before the host's stacks, which may take longest to have.
[[noreturn]] void Describe()
{
    Print(L"HANG: the story had not ended by its guard's time");
    Print(L"the story's threads:");
    Print(rig::DescribeOtherThreads());
    Print(L"the open windows:");
    Print(rig::DescribeWindows());
    // The account takes the copy for itself, so that the story's end cannot close it meanwhile.
    if (const kelv::UniqueHandle host(g_host.exchange(nullptr)); host) {
        Print(FormatText(L"the host's threads (process %u):", GetProcessId(host.Get())));
        Print(rig::DescribeThreadsOf(host.Get()));
    }
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    __builtin_unreachable();
}

} // namespace

void Watch()
{
    const auto at = DescribeAt();
    if (!at)
        return;
    std::thread([at = *at] {
        constexpr DWORD kPauseMs = 250;
        while (UnixSeconds() < at)
            Sleep(kPauseMs);
        Describe();
    }).detach();
}

void WatchHost(HANDLE process)
{
    // A copy of its own, since the story's handle may be closed while the account runs. Whichever of this and the
    // account takes a copy out of g_host closes it.
    HANDLE copy = nullptr;
    if (process)
        DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    const kelv::UniqueHandle replaced(g_host.exchange(copy));
}

} // namespace hang_report
