#pragma once

#include "platform/cstring.h"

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

// PatchImport until the end of the scope, which puts the former function back.
class ScopedImportPatch
{
public:
    ScopedImportPatch(HMODULE module, const char* name, void* replacement)
        : m_module(module), m_name(name), m_former(PatchImport(module, name, replacement))
    {
    }
    ~ScopedImportPatch()
    {
        if (m_former)
            PatchImport(m_module, m_name, m_former);
    }
    ScopedImportPatch(const ScopedImportPatch&) = delete;
    ScopedImportPatch& operator=(const ScopedImportPatch&) = delete;

    // Null when the module has no such import.
    void* Former() const { return m_former; }

private:
    HMODULE m_module;
    const char* m_name;
    void* m_former;
};

// The kernel's name of an open registry key, such as "\REGISTRY\MACHINE\SOFTWARE\Classes\exefile": how a test tells
// which key a patched call was given. Empty for none.
kelv::CString NameOfKey(HKEY key);

// For a played GetSecurityInfo: answers with the security descriptor string `text`, whose owner and list (null for a
// descriptor without one) point into *descriptor, which the caller frees with LocalFree as the real function's.
DWORD AnswerSecurityInfo(const wchar_t* text, PSID* owner, PACL* list, PSECURITY_DESCRIPTOR* descriptor);

// Has a module's GetTokenInformation say whether the process runs as an administrator, as the test sets it, until the
// end of the scope: hosts usually do not, while the library's process does under the x86-64 Wine and not under the
// ARM64 one. Its other questions reach the real function. One at a time.
class PlayedElevation
{
public:
    PlayedElevation(HMODULE module, bool isElevated);
    ~PlayedElevation();
    PlayedElevation(const PlayedElevation&) = delete;
    PlayedElevation& operator=(const PlayedElevation&) = delete;

    // False when the module does not import GetTokenInformation.
    bool IsPlayed() const { return m_patch.Former() != nullptr; }
    static void Set(bool isElevated);

private:
    ScopedImportPatch m_patch;
};

} // namespace rig
