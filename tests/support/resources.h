#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <vector>

// What the process holds, for leak checks. Windows' own counters always answer 0 under Wine.
namespace rig {

int CountHandles();
int CountGdiObjects();
std::vector<DWORD> ThreadIds();
// File names in lower case.
std::vector<kelv::CString> LoadedModules();

} // namespace rig
