#pragma once

#include "platform/cstring.h"
#include "platform/programs.h"

#include <windows.h>

#include <string_view>

// Small requests to Windows that several features make.
namespace kelv {

bool IsWindowsVersionAtLeast(DWORD major, DWORD minor);
bool IsWindowsXPOrGreater();

// Starts a program and does not wait for it.
bool ExecCommandLine(const CommandLine& command, const StartOptions& options = {});
// The same for the programs of the monitor family, with the command line in the trace log.
bool Execute(const CommandLine& command);

// Whether the last extension begins with ".chm", in any case.
bool IsChmFile(const CString& fileName);

// Compares narrow texts as wcsnicmp does: each ends at its first zero byte, or after `count` characters.
int CompareResStringsNoCase(std::string_view a, std::string_view b, std::size_t count);
int CompareResStringsNoCaseFull(std::string_view a, std::string_view b);

// MessageBoxW, laid out from right to left when the text or the caption is in such a script.
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);

// The window that a top-level window holds in the named property; with a title, only a window of that title.
HWND FindWindowByProp(const wchar_t* property, const wchar_t* title);

} // namespace kelv
