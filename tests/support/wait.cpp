#include "support/wait.h"

#include <windows.h>

#include <cstdlib>

namespace rig {

bool IsEmulated()
{
    const wchar_t* emulator = _wgetenv(L"KELV_EMULATOR");
    return emulator && *emulator;
}

bool KeepsTraces()
{
    const wchar_t* folder = _wgetenv(L"KELV_KEEP_TRACES");
    return folder && *folder;
}

std::chrono::milliseconds TimeBound(std::chrono::milliseconds onTheProcessor)
{
    constexpr int kEmulatedSlowdown = 5;
    // Measured on a busy machine: eight threads that trace every call took five times as long as without the log.
    constexpr int kTracedSlowdown = 3;
    const auto emulated = IsEmulated() ? onTheProcessor * kEmulatedSlowdown : onTheProcessor;
    return KeepsTraces() ? emulated * kTracedSlowdown : emulated;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    constexpr DWORD kPollMilliseconds = 20;
    // Not the steady clock, which a test that links the library may hold (clock.h).
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(deadline.count());
    while (!condition()) {
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMilliseconds, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

bool WaitUntil(const std::function<bool()>& condition)
{
    return WaitUntil(condition, TimeBound(kDeadline));
}

} // namespace rig
