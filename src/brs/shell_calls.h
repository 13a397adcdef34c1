// The shell's functions that a BRS run may need, found in Windows' own shell module when they are called.
#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

namespace kelv {

// Windows' shell module from the system folder, or by its bare name, which is never looked for in the current folder,
// when the system does not name that folder.
UniqueModule LoadShell32();

struct CommonAppDataAnswer
{
    bool hasFunction = false; // Whether the shell module was loaded and has the function that names shell folders.
    CString folder{};         // Empty unless the shell named it.
};

// The folder for all users' application data, which is not made when it is missing.
CommonAppDataAnswer GetCommonAppDataFolder(HWND owner);

// Opens a file with the shell, in the caller's folder and shown normally. Gives the shell's result, over 32 for
// success: 0 when the shell lacks the function, and SE_ERR_FNF for an empty name, for which nothing is started. An
// elevated process has the user's own desktop shell open it: SE_ERR_ACCESSDENIED when that shell is not there, for
// nothing is opened then, and SE_ERR_NOASSOC when it did not open the file.
INT_PTR ShellOpen(const CString& file, const CString& parameters);

} // namespace kelv
