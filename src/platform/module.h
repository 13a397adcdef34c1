#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

// Loads a module, never from the current directory. A full path is loaded as it is, its imports looked for beside it
// first; a bare file name is looked for beside the host program, in the system's folders and in the absolute folders of
// PATH; any other relative path loads nothing. `flags` are added to LoadLibraryExW's.
UniqueModule LoadModule(const CString& name, DWORD flags = 0);

// Loads one of Windows' own modules from the system folder.
UniqueModule LoadSystemModule(const wchar_t* fileName);

// Sets `entry` to the module's export of that name, or to null.
template <typename Function>
bool FindEntry(HMODULE module, const char* name, Function*& entry)
{
    entry = module ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
    return entry != nullptr;
}

template <typename Function>
bool FindEntry(HMODULE module, int ordinal, Function*& entry)
{
    return FindEntry(module, MAKEINTRESOURCEA(ordinal), entry);
}

// The full path of a loaded module, or of the host program for null.
CString ModulePath(HMODULE module);

} // namespace kelv
