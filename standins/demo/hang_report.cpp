#include "standins/demo/hang_report.h"

#include "standins/demo/stack_file.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "standins/state/store.h"
#include "support/stacks.h"
#include "support/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

namespace hang_report {
namespace {

using kelv::CString;
using kelv::FormatText;

// The host's thread of ours, and its stacks, are waited for this long at most: a process that cannot start one, or
// whose threads cannot be walked, is itself a finding, which the account then says.
constexpr DWORD kRemoteThreadPatienceMs = 60000;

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

// Documented for Windows 10 1803 and later, and exported by its kernelbase.dll, as by Wine's.
using MapViewOfFile3Function = void* WINAPI(HANDLE section, HANDLE process, void* base, ULONG64 offset, SIZE_T size,
                                            ULONG allocation, ULONG protection, MEM_EXTENDED_PARAMETER* parameters,
                                            ULONG parameterCount);

// A copy of `text` in a view of a section that `process` maps too, at the address given. Read through the section, it
// needs no write into the process's memory, which Wine under emulation cannot make (its server writes another
// process's memory through ptrace, which the emulator lacks).
struct SharedText
{
    kelv::UniqueHandle section;
    void* remote = nullptr;
};

std::optional<SharedText> ShareText(HANDLE process, const CString& text)
{
    MapViewOfFile3Function* mapViewOfFile3 = nullptr;
    kelv::FindEntry(GetModuleHandleW(L"kernelbase.dll"), "MapViewOfFile3", mapViewOfFile3);
    const DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t));
    SharedText shared{.section = kelv::UniqueHandle(
                          CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, nullptr))};
    if (!mapViewOfFile3 || !shared.section)
        return std::nullopt;
    const kelv::UniqueView local(MapViewOfFile(shared.section.Get(), FILE_MAP_WRITE, 0, 0, bytes));
    if (!local)
        return std::nullopt;
    std::memcpy(local.Get(), text.GetString(), bytes);
    shared.remote = mapViewOfFile3(shared.section.Get(), process, nullptr, 0, 0, 0, PAGE_READONLY, nullptr, 0);
    return shared.remote ? std::optional(std::move(shared)) : std::nullopt;
}

CString ReadText(const CString& path)
{
    const kelv::UniqueHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (file && ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0)
        text.append(chunk, read);
    return kelv::ToWide(text, CP_UTF8);
}

// Not FileExists's wait, which would take the server's clock (see UnixSeconds).
bool AppearsWithin(const CString& path, long long seconds)
{
    constexpr DWORD kPauseMs = 250;
    for (const long long end = UnixSeconds() + seconds; UnixSeconds() < end; Sleep(kPauseMs)) {
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

// The host loads the stack writer, which writes its threads' stacks to a file that we read, as a debugger would: by a
// thread of ours in the host that starts at LoadLibraryW, which kernel32.dll has at the same address in every process.
CString StacksOf(HANDLE process)
{
    const CString bin = standin::BinFolder();
    const CString writer = kelv::JoinPath(bin, stack_file::kWriter);
    const CString output = stack_file::StackFileOf(bin, GetProcessId(process));
    DeleteFileW(output);
    const auto path = ShareText(process, writer);
    if (!path)
        return FormatText(L"  (the host cannot be given the stack writer's path: error %u)", GetLastError());
    // LoadLibraryW is called as a thread's start, as its one argument and its result allow.
    std::remove_pointer_t<LPTHREAD_START_ROUTINE>* loadLibrary = nullptr;
    kelv::FindEntry(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW", loadLibrary);
    const kelv::UniqueHandle thread(CreateRemoteThread(process, nullptr, 0, loadLibrary, path->remote, 0, nullptr));
    DWORD loaded = 0;
    if (!thread || WaitForSingleObject(thread.Get(), kRemoteThreadPatienceMs) != WAIT_OBJECT_0 ||
        !GetExitCodeThread(thread.Get(), &loaded))
        return L"  (the host ran no thread of ours in time)";
    if (!loaded)
        return L"  (the host did not load the stack writer)";
    if (!AppearsWithin(output, kRemoteThreadPatienceMs / 1000))
        return L"  (the host loaded the stack writer, which wrote nothing in time)";
    const CString stacks = ReadText(output);
    DeleteFileW(output);
    return stacks;
}

[[noreturn]] void Describe()
{
    Print(L"HANG: the story had not ended by its guard's time");
    Print(L"the story's threads:");
    Print(rig::DescribeOtherThreads());
    if (const HANDLE host = g_host) {
        Print(FormatText(L"the host's threads (process %u):", GetProcessId(host)));
        Print(StacksOf(host));
    }
    Print(L"the open windows:");
    Print(rig::DescribeWindows());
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
    g_host = process;
}

} // namespace hang_report
