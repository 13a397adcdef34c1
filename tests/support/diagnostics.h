#pragma once

#include "platform/cstring.h"

#include <chrono>

namespace rig {

// From now on a crash, or a case that takes too long, prints the stacks and the open windows and ends the process.
void InstallDiagnostics();
// Gives the running case this long from now, in place of the usual 90 seconds; under emulation, five times as long.
void SetTimeLimit(std::chrono::seconds limit);
// Fails the case at once, from any thread.
[[noreturn]] void AbortCase(const kelv::CString& reason);

void PrintLine(const kelv::CString& line);
// Prints the stack of every other thread of the process: where a wait that ran out found the library.
void PrintOtherThreads();

} // namespace rig
