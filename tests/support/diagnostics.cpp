#include "support/diagnostics.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "support/resources.h"
#include "support/rig.h"
#include "support/window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace rig {
namespace {

using kelv::FormatText;

constexpr std::size_t kMaxFrames = 30;

std::atomic<ULONGLONG> g_endTicks;

// The registers that a walk of the stack moves, by processor.
#if defined(__aarch64__)
DWORD64& ProgramCounter(CONTEXT& context)
{
    return context.Pc;
}

// A leaf function keeps its return address in the link register.
void ReturnFromLeaf(CONTEXT& context)
{
    context.Pc = context.Lr;
}

constexpr DWORD64 kCallInstructionSize = 4;
#else
DWORD64& ProgramCounter(CONTEXT& context)
{
    return context.Rip;
}

// A leaf function has its return address at the top of the stack.
void ReturnFromLeaf(CONTEXT& context)
{
    context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
    context.Rsp += sizeof(DWORD64);
}

constexpr DWORD64 kCallInstructionSize = 1;
#endif

// Allocates nothing, because the thread may be suspended inside the heap.
std::array<DWORD64, kMaxFrames> WalkStack(CONTEXT context)
{
    std::array<DWORD64, kMaxFrames> frames{};
    for (DWORD64& frame : frames) {
        DWORD64& pc = ProgramCounter(context);
        frame = pc;
        DWORD64 base = 0;
        if (RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(pc, &base, nullptr)) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(0, base, pc, function, &context, &handlerData, &establisher, nullptr);
        } else if (&frame == frames.data()) {
            ReturnFromLeaf(context);
        } else {
            break;
        }
        if (pc == 0)
            break;
        // Inside the call instruction, not after it.
        pc -= kCallInstructionSize;
    }
    return frames;
}

// scripts/run-in-wine turns these lines into source positions.
void PrintStack(const std::array<DWORD64, kMaxFrames>& frames)
{
    for (const DWORD64 frame : frames) {
        void* base = nullptr;
        if (frame && RtlPcToFileHeader(reinterpret_cast<void*>(frame), &base)) {
            PrintLine(FormatText(L"    at %s+0x%x", kelv::FileNameOf(kelv::ModulePath(static_cast<HMODULE>(base))),
                                 frame - reinterpret_cast<DWORD64>(base)));
        }
    }
}

} // namespace

void PrintOtherThreads()
{
    for (const DWORD id : ThreadIds()) {
        const kelv::UniqueHandle thread(OpenThread(THREAD_ALL_ACCESS, FALSE, id));
        if (id == GetCurrentThreadId() || !thread)
            continue;
        CONTEXT context{.ContextFlags = CONTEXT_FULL};
        SuspendThread(thread.Get());
        const auto frames = GetThreadContext(thread.Get(), &context) ? WalkStack(context) : decltype(WalkStack({})){};
        ResumeThread(thread.Get());
        PrintLine(FormatText(L"  thread %u:", id));
        PrintStack(frames);
    }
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
    PrintStack(WalkStack(*crash->ContextRecord));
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
    PrintStack(WalkStack(context));
    PrintLine(DescribeWindows());
    Fail();
}

void PrintLine(const kelv::CString& line)
{
    std::puts(kelv::ToNarrow(line, CP_UTF8).c_str());
    std::fflush(stdout);
}

} // namespace rig
