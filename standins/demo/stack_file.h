// Where the stack writer leaves the stacks of a process, which the demo reads.
#pragma once

#include "platform/cstring.h"
#include "platform/files.h"
#include "platform/format.h"

#include <windows.h>

namespace stack_file {

inline constexpr wchar_t kWriter[] = L"kelv_stacks.dll";

// In the build's folder "demo", beside that of the programs.
inline kelv::CString StackFileOf(const kelv::CString& binFolder, DWORD processId)
{
    return kelv::JoinPath(kelv::FolderOf(binFolder), kelv::FormatText(L"demo\\stacks_of_process_%u.txt", processId));
}

} // namespace stack_file
