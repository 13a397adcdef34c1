#pragma once

#include <chrono>
#include <functional>

namespace rig {

// Long enough for a busy machine. Only a failing test waits this long.
inline constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(30);

// Handles the messages that are waiting for this thread's windows.
void PumpMessages();

// Polls until the condition holds, handling this thread's messages meanwhile. False when the deadline came first.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);
// The same until kDeadline, which is stretched under emulation (see TimeBound in rig.h).
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition);

} // namespace rig
