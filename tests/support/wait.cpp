#include "support/wait.h"

#include <windows.h>

#include <cstdlib>

namespace rig {

bool IsEmulated()
{
    const wchar_t* emulator = _wgetenv(L"KELV_EMULATOR");
    return emulator && *emulator;
}

std::chrono::milliseconds TimeBound(std::chrono::milliseconds onTheProcessor)
{
    constexpr int kEmulatedSlowdown = 5;
    return IsEmulated() ? onTheProcessor * kEmulatedSlowdown : onTheProcessor;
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
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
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
