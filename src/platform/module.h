#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

// Loads a module, never from the current directory. A full path is loaded as it is, its imports looked for beside it
// first; a bare file name is looked for beside the host program, in the system's folders and in the absolute folders of
// PATH; any other relative path loads nothing. `flags` are added to LoadLibraryExW's. An elevated process passes over
// a folder of PATH that does not lie in the Windows folder or a program-files folder, as the machine's registry names
// them, and one whose list, that of any folder from that machine's folder down to it, or that of the module in it,
// lets others than the administrators change it, since the user chooses PATH: a module there would run as an
// administrator. Those folders and the module are held open without FILE_SHARE_DELETE, so that none of them can be
// renamed or replaced, until the load of the held module's path returns.
UniqueModule LoadModule(const CString& name, DWORD flags = 0);

// Why LoadModule passed over a folder of PATH.
enum class PassedOver {
    OutsideTheMachinesFolders, // It lies in none of the machine's folders.
    OpenToOthers,              // Others than the administrators may change it, or the module in it.
};

// Told of each folder of PATH that LoadModule passes over, for which file and why. This folder writes no trace log, and
// the stand-ins use it without one: the trace log sets the report when it reads its switch, and until then nobody is
// told.
using PassedOverFolderReport = void (*)(const CString& folder, const CString& fileName, PassedOver reason);
void SetPassedOverFolderReport(PassedOverFolderReport report);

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
