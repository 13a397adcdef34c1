#include "support/diagnostics.h"

#include "platform/encoding.h"
#include "platform/format.h"
#include "support/rig.h"
#include "support/stacks.h"
#include "support/window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace rig {
namespace {

using kelv::FormatText;

std::atomic<ULONGLONG> g_endTicks;

} // namespace

void PrintOtherThreads()
{
    PrintLine(DescribeOtherThreads().TrimRight(L"\n"));
}

namespace {

[[noreturn]] void Fail()
{
    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    __builtin_unreachable();
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* crash)
{
    const DWORD code = crash->ExceptionRecord->ExceptionCode;
    PrintLine(FormatText(L"CRASH: exception %08X%s", code,
                         code == EXCEPTION_ILLEGAL_INSTRUCTION
                             ? L" (trap: undefined behaviour or an index out of range)"
                         : code == EXCEPTION_ACCESS_VIOLATION ? L" (access violation)"
                                                              : L""));
    PrintLine(DescribeStack(WalkStack(*crash->ContextRecord)).TrimRight(L"\n"));
    Fail();
}

// A trap is our own code's fault even inside a guarded call or a window procedure, where it would be swallowed.
LONG WINAPI OnFirstChance(EXCEPTION_POINTERS* crash)
{
    const bool isTrap = crash->ExceptionRecord->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION;
    return isTrap ? OnCrash(crash) : EXCEPTION_CONTINUE_SEARCH;
}

void WatchTheClock()
{
    while (GetTickCount64() < g_endTicks)
        Sleep(250);
    PrintLine(L"HANG: the case ran out of time");
    PrintOtherThreads();
    PrintLine(DescribeWindows());
    Fail();
}

} // namespace

void InstallDiagnostics()
{
    SetUnhandledExceptionFilter(OnCrash);
    AddVectoredExceptionHandler(1, OnFirstChance);
    std::signal(SIGABRT, [](int) { AbortCase(L"abort() was called"); });
    SetTimeLimit(kUsualTimeLimit);
    std::thread(WatchTheClock).detach();
}

void SetTimeLimit(std::chrono::seconds limit)
{
    g_endTicks = GetTickCount64() + TimeBound(limit).count();
}

void AbortCase(const kelv::CString& reason)
{
    PrintLine(L"ABORTED: " + reason);
    CONTEXT context{};
    RtlCaptureContext(&context);
    PrintLine(DescribeStack(WalkStack(context)).TrimRight(L"\n"));
    PrintLine(DescribeWindows());
    Fail();
}

void PrintLine(const kelv::CString& line)
{
    std::puts(kelv::ToNarrow(line, CP_UTF8).c_str());
    std::fflush(stdout);
}

} // namespace rig
