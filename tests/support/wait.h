#pragma once

#include <chrono>
#include <functional>

namespace rig {

// Long enough for a busy machine: over ten times the longest that any of these waits has taken on a quiet one (8
// seconds, most of it the library's own periods). Only a failing test waits this long.
inline constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(120);

// True when the program runs under an emulator of its processor: scripts/run-in-wine says so in KELV_EMULATOR.
bool IsEmulated();
// True when the run keeps the trace log of each failed case (KELV_KEEP_TRACES): every case then starts with the log on.
bool KeepsTraces();
// The library's switch of its trace log, which EnableTraceLog (rig.h) turns on and every case starts without.
inline constexpr wchar_t kTraceSwitchKey[] = L"Software\\Norvo\\KELV3";
inline constexpr wchar_t kTraceSwitchValue[] = L"log";
// True while that switch is on, whether the run keeps traces or the case itself turned it on.
bool TracesTheLibrary();
// A bound on how long a call may take, as measured on the processor itself: under emulation, on a busy machine, code
// runs up to five times slower, and with the trace log on up to three times slower again. The time limit of a case
// (diagnostics.h) is stretched by the same, as it stands when the case starts.
std::chrono::milliseconds TimeBound(std::chrono::milliseconds onTheProcessor);

// Handles the messages that are waiting for this thread's windows.
void PumpMessages();

// Polls until the condition holds, handling this thread's messages meanwhile. False when the deadline came first.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);
// The same until kDeadline, stretched by TimeBound.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition);

} // namespace rig
