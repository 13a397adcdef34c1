// Starts a host as its user would.
#pragma once

#include <windows.h>

namespace standin {

// CreateProcessW, with the user's own token in place of this process's when this one runs elevated, as every process
// of the x86-64 Wine does: a host is a program that the user starts, which runs as the user, and an elevated one would
// trust none of the stand-in installation's files, which Wine gives to the user. Where Windows does not let this
// process start one with the token that its own is linked to, the host runs as this process does.
bool StartAsTheUser(const wchar_t* program, wchar_t* line, DWORD flags, STARTUPINFOW& startup,
                    PROCESS_INFORMATION& started);

} // namespace standin
