#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstddef>
#include <vector>

// What the process holds, for leak checks. Windows' own counters always answer 0 under Wine.
namespace rig {

int CountHandles();
int CountGdiObjects();
// Bytes of the blocks in use in all of the process's heaps, where the C run time allocates too.
std::size_t HeapBytesInUse();
// The same for one heap.
std::size_t HeapBytesInUse(HANDLE heap);
std::vector<DWORD> ThreadIds();
// File names in lower case.
std::vector<kelv::CString> LoadedModules();

} // namespace rig
