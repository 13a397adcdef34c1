#pragma once

#include <windows.h>

namespace standin {

// Points a loaded module's import of `name` at `replacement`. Gives the former function, or null when the module has
// no such import.
void* PatchImport(HMODULE module, const char* name, void* replacement);

} // namespace standin
