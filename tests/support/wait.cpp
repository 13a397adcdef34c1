#include "support/wait.h"

#include <windows.h>

#include <algorithm>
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

bool TracesTheLibrary()
{
    DWORD on = 0;
    DWORD size = sizeof(on);
    return RegGetValueW(HKEY_CURRENT_USER, kTraceSwitchKey, kTraceSwitchValue, RRF_RT_REG_DWORD, nullptr, &on, &size) ==
               ERROR_SUCCESS &&
           on != 0;
}

std::chrono::milliseconds TimeBound(std::chrono::milliseconds onTheProcessor)
{
    constexpr int kEmulatedSlowdown = 5;
    // Measured on a busy machine: eight threads that trace every call took five times as long as without the log. A
    // case that turns the log on itself pays the same (on x86-64 the log made the ink pop-ups' other cases up to four
    // times as long), and more so on a busy machine under emulation, where every line takes the log's mutex and opens
    // its file: beside two whole runs, those pop-ups' two cases that trace took 7 to 47 times as long as alone, the
    // three others 2 to 10 times, and only the first two ran out of their waits.
    constexpr int kTracedSlowdown = 3;
    const auto emulated = IsEmulated() ? onTheProcessor * kEmulatedSlowdown : onTheProcessor;
    return KeepsTraces() || TracesTheLibrary() ? emulated * kTracedSlowdown : emulated;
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
    // Between two looks at the condition the wait pauses four times as long as the last look took, within these
    // bounds. A look that reads the stand-ins' state takes the lock that the library's calls of them take too, and
    // calls Wine's server, as they do: under emulation on a busy machine one look at a print job's state took 20 ms,
    // and looking every 20 ms spent half of a wait of 218 seconds in the looks.
    constexpr ULONGLONG kShortestPause = 20;
    constexpr ULONGLONG kLongestPause = 250;
    constexpr ULONGLONG kPausePerLook = 4;
    // Not the steady clock, which a test that links the library may hold (clock.h).
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(deadline.count());
    for (;;) {
        const ULONGLONG look = GetTickCount64();
        if (condition())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        // The last look comes when the deadline has come, however long the pause.
        const ULONGLONG next =
            std::min(now + std::clamp((now - look) * kPausePerLook, kShortestPause, kLongestPause), end);
        for (ULONGLONG at = now; at < next; at = GetTickCount64()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(next - at), QS_ALLINPUT);
            PumpMessages();
        }
    }
}

bool WaitUntil(const std::function<bool()>& condition)
{
    return WaitUntil(condition, TimeBound(kDeadline));
}

} // namespace rig
