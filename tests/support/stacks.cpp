/*
 * Turns the stacks of threads into text, one line a frame. WalkStack steps a register context
 * outward with the system's unwind tables, DescribeStack names the module of each address, and
 * DescribeOtherThreads runs both for the other threads. Text is built only when the thread at hand
 * has been resumed, because a suspended thread may hold the heap's lock.
 */
#include "support/stacks.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "support/resources.h"

namespace rig {
namespace {

using kelv::CString;
using kelv::FormatText;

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

// One byte back is enough to land somewhere inside the call, whatever its length.
constexpr DWORD64 kCallInstructionSize = 1;
#endif

} // namespace

Frames WalkStack(CONTEXT context)
{
    Frames frames{};
    for (DWORD64& frame : frames) {
        // A reference into the context: the unwinding below moves it, and the subtraction at the
        // end changes the register that the next round looks up.
        DWORD64& pc = ProgramCounter(context);
        frame = pc;
        DWORD64 base = 0;
        if (RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(pc, &base, nullptr)) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(0, base, pc, function, &context, &handlerData, &establisher, nullptr);
        } else if (&frame == frames.data()) {
            // Only the innermost function can be a leaf, as the others have made a call; further
            // out, a missing entry ends the walk.
            ReturnFromLeaf(context);
        } else {
            break;
        }
        // Tested before the subtraction, which would wrap 0 to a huge address.
        if (pc == 0)
            break;
        // Inside the call instruction, not after it.
        pc -= kCallInstructionSize;
    }
    return frames;
}

CString DescribeStack(const Frames& frames)
{
    CString lines;
    for (const DWORD64 frame : frames) {
        void* base = nullptr;
        if (frame && RtlPcToFileHeader(reinterpret_cast<void*>(frame), &base)) {
            lines += FormatText(L"    at %s+0x%x\n", kelv::FileNameOf(kelv::ModulePath(static_cast<HMODULE>(base))),
                                frame - reinterpret_cast<DWORD64>(base));
        }
    }
    return lines;
}

CString DescribeOtherThreads()
{
    CString all;
    for (const DWORD id : ThreadIds()) {
        const kelv::UniqueHandle thread(OpenThread(THREAD_ALL_ACCESS, FALSE, id));
        // A thread that suspended itself could not go on to resume itself.
        if (id == GetCurrentThreadId() || !thread)
            continue;
        CONTEXT context{.ContextFlags = CONTEXT_FULL};
        SuspendThread(thread.Get());
        const Frames frames = GetThreadContext(thread.Get(), &context) ? WalkStack(context) : Frames{};
        ResumeThread(thread.Get());
        all += FormatText(L"  thread %u:\n", id) + DescribeStack(frames);
    }
    return all;
}

} // namespace rig
