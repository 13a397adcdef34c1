#pragma once

#include "platform/cstring.h"

#include <chrono>

namespace rig {

// From now on a crash, or a case that takes too long, prints the stacks and the open windows and ends the process.
void InstallDiagnostics();
// What a case is given before it is taken to hang: over ten times what the longest case needs on a quiet machine (39
// seconds), since a busy one (a load average of 60 on 15 cores) has made one take over 90 seconds.
inline constexpr std::chrono::seconds kUsualTimeLimit(480);

// Gives the running case this long from now, in place of kUsualTimeLimit; under emulation, five times as long.
void SetTimeLimit(std::chrono::seconds limit);
// Fails the case at once, from any thread.
[[noreturn]] void AbortCase(const kelv::CString& reason);

void PrintLine(const kelv::CString& line);
// Prints the stack of every other thread of the process: where a wait that ran out found the library.
void PrintOtherThreads();

} // namespace rig
