#pragma once

#include <windows.h>

// Calls an export of the built DLL, which is loaded at the first use: KELV(PrGetStatus)(...).
#define KELV(name) (*reinterpret_cast<decltype(&name)>(::rig::FindExport(#name)))

namespace rig {

HMODULE LoadKelv();
void UnloadKelv();
// Ends the case when the DLL lacks the export.
void* FindExport(const char* name);

// Points a loaded module's import of `name` at `replacement`, for the few system calls that Wine lacks or that cannot
// be observed. Gives the former function, or null when the module has no such import.
void* PatchImport(HMODULE module, const char* name, void* replacement);

} // namespace rig
