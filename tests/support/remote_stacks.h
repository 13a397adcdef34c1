#pragma once

#include "platform/cstring.h"

#include <windows.h>

// The stacks of another process's threads, for the account of a program that seems to hang.
namespace rig {

// Loaded into the process, as a debugger's break-in would be, it writes the stacks of the process's threads to the file
// that StackFileOf names (as DescribeOtherThreads does in stacks.h), and does nothing else.
inline constexpr wchar_t kStackWriter[] = L"kelv_stacks.dll";

// In the temporary folder, which the processes of a Wine prefix share, and no other prefix's processes.
kelv::CString StackFileOf(DWORD processId);

// "  thread ID:" and its stack for each thread of the process, or a line in parentheses that says why they could not be
// had. The process loads the stack writer, by a thread of ours in it that starts at LoadLibraryW, which kernel32.dll
// has at the same address in every process; the writer's path is given in a view of a section mapped into the process.
kelv::CString DescribeThreadsOf(HANDLE process);

} // namespace rig
