#include "support/library.h"

#include "platform/module.h"
#include "standins/state/import_patch.h"
#include "standins/state/store.h"
#include "support/desktop_shell.h"
#include "support/diagnostics.h"
#include "support/rig.h"

#include <sddl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace rig {
namespace {

std::mutex g_lock;
// A host usually ends with the library loaded, so a case does too unless it calls UnloadKelv.
HMODULE g_library = nullptr;

using TokenQuestion = decltype(&GetTokenInformation);

std::atomic<bool> g_playsElevated{false};
TokenQuestion g_realTokenInformation = &GetTokenInformation;

BOOL WINAPI PlayedTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* data, DWORD size, DWORD* needed)
{
    if (kind != TokenElevation || !data || size < sizeof(TOKEN_ELEVATION) || PlayedShellToken::IsShells(token))
        return g_realTokenInformation(token, kind, data, size, needed);
    static_cast<TOKEN_ELEVATION*>(data)->TokenIsElevated = g_playsElevated ? 1 : 0;
    if (needed)
        *needed = sizeof(TOKEN_ELEVATION);
    return TRUE;
}

} // namespace

HMODULE LoadKelv()
{
    const std::lock_guard lock(g_lock);
    if (!g_library)
        g_library = kelv::LoadModule(kelv::JoinPath(standin::BinFolder(), L"kelv.dll")).Release();
    if (!g_library)
        AbortCase(kelv::FormatText(L"kelv.dll does not load: error %u", GetLastError()));
    return g_library;
}

void UnloadKelv()
{
    const std::lock_guard lock(g_lock);
    kelv::UniqueModule(std::exchange(g_library, nullptr)).Reset();
}

void* FindExport(const char* name)
{
    const FARPROC entry = GetProcAddress(LoadKelv(), name);
    if (!entry)
        AbortCase(kelv::FormatText(L"kelv.dll does not export %s", name));
    return reinterpret_cast<void*>(entry);
}

void* PatchImport(HMODULE module, const char* name, void* replacement)
{
    return standin::PatchImport(module, name, replacement);
}

DWORD AnswerSecurityInfo(const wchar_t* text, PSID* owner, PACL* list, PSECURITY_DESCRIPTOR* descriptor)
{
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, descriptor, nullptr))
        return GetLastError();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (owner)
        GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    if (list) {
        GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
        if (!present)
            *list = nullptr;
    }
    return ERROR_SUCCESS;
}

kelv::CString NameOfKey(HKEY key)
{
    static const auto query = reinterpret_cast<NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryKey")));
    constexpr int kKeyNameInformation = 3;
    std::vector<ULONG> name(512);
    ULONG size = 0;
    if (!key || !query ||
        query(key, kKeyNameInformation, name.data(), static_cast<ULONG>(name.size() * sizeof(ULONG)), &size) < 0)
        return {};
    return kelv::CString(std::wstring_view(reinterpret_cast<const wchar_t*>(&name[1]), name[0] / sizeof(wchar_t)));
}

PlayedElevation::PlayedElevation(HMODULE module, bool isElevated)
    : m_patch(module, "GetTokenInformation", reinterpret_cast<void*>(PlayedTokenInformation))
{
    Set(isElevated);
    if (m_patch.Former() && m_patch.Former() != reinterpret_cast<void*>(PlayedTokenInformation))
        g_realTokenInformation = reinterpret_cast<TokenQuestion>(m_patch.Former());
}

PlayedElevation::~PlayedElevation() = default;

void PlayedElevation::Set(bool isElevated)
{
    g_playsElevated = isElevated;
}

} // namespace rig
