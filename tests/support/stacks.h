#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <array>
#include <cstddef>

// The stacks of this process's threads, as lines that scripts/run-in-wine and the demo turn into source positions.
namespace rig {

inline constexpr std::size_t kMaxFrames = 30;
// Return addresses, innermost first; the rest are 0.
using Frames = std::array<DWORD64, kMaxFrames>;

// Allocates nothing, since the thread whose context it is may be suspended inside the heap.
Frames WalkStack(CONTEXT context);
// A line "    at module+0xOFFSET" for each frame.
kelv::CString DescribeStack(const Frames& frames);
// "  thread ID:" and its stack, for every thread of the process but the caller's. Each is suspended only while its
// stack is walked.
kelv::CString DescribeOtherThreads();

} // namespace rig
