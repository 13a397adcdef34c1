// Runs a program of the build as a host's user would, with its output in a scratch file.
#pragma once

#include "platform/programs.h"
#include "support/rig.h"

#include <optional>

namespace rig {

struct Finished
{
    std::optional<int> exitCode; // nothing when it was still running at the deadline, or did not start
    CString output;
};

// Ends the program at the deadline.
Finished RunProgram(const kelv::CommandLine& command, std::chrono::milliseconds deadline = TimeBound(kDeadline));

} // namespace rig
