#include "support/shell_folders.h"

#include "platform/cstring.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace rig {
namespace {

using FolderQuestion = decltype(&SHGetSpecialFolderPathW);

std::atomic<FolderQuestion> g_realFolderPath = nullptr;

constexpr std::pair<int, const wchar_t*> kFolderVariables[] = {
    {CSIDL_PROGRAM_FILES, L"ProgramFiles"},
    {CSIDL_PROGRAM_FILESX86, L"ProgramFiles(x86)"},
    {CSIDL_PROGRAM_FILES_COMMON, L"CommonProgramFiles"},
    {CSIDL_PROGRAM_FILES_COMMONX86, L"CommonProgramFiles(x86)"},
};

BOOL WINAPI FolderFromEnvironment(HWND owner, wchar_t* path, int folder, BOOL create)
{
    // Flags may be combined with the folder's number, so they are masked off for the search; the
    // real function still gets them.
    const int which = folder & ~CSIDL_FLAG_MASK;
    const auto row = std::ranges::find(kFolderVariables, which, &std::pair<int, const wchar_t*>::first);
    if (row == std::end(kFolderVariables))
        return g_realFolderPath.load()(owner, path, folder, create);
    // The answer is 0 for a missing variable and the size needed when the buffer is too small. A
    // path of up to 259 characters fits with its null.
    const DWORD length = GetEnvironmentVariableW(row->second, path, MAX_PATH);
    return length > 0 && length < MAX_PATH;
}

using ValueQuestion = decltype(&RegGetValueW);

std::atomic<ValueQuestion> g_realGetValue = nullptr;
std::atomic<int> g_commonDataReads = 0;

constexpr wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kCommonDataValue[] = L"ProgramData";
// Under Software\Norvo, which the rig removes before each case.
constexpr wchar_t kPlayedKey[] = L"Software\\Norvo\\Played ProfileList";

LSTATUS WINAPI PlayedValue(HKEY key, const wchar_t* subKey, const wchar_t* value, DWORD flags, DWORD* type, void* data,
                           DWORD* size)
{
    // Matches only a read that names the whole subkey under HKEY_LOCAL_MACHINE. One through a key
    // that is already open goes to the real function.
    const bool isCommonData = key == HKEY_LOCAL_MACHINE && subKey && value &&
                              kelv::EqualsNoCase(subKey, kProfileListKey) &&
                              kelv::EqualsNoCase(value, kCommonDataValue);
    if (!isCommonData)
        return g_realGetValue.load()(key, subKey, value, flags, type, data, size);
    // Every call counts, so a caller that asks for the size first and the data next counts twice.
    ++g_commonDataReads;
    return g_realGetValue.load()(HKEY_CURRENT_USER, kPlayedKey, value, flags, type, data, size);
}

} // namespace

ShellFoldersFromEnvironment::ShellFoldersFromEnvironment(HMODULE module)
    : m_patch(module, "SHGetSpecialFolderPathW", reinterpret_cast<void*>(&FolderFromEnvironment))
{
    g_realFolderPath = reinterpret_cast<FolderQuestion>(m_patch.Former());
}

PlayedCommonDataValue::PlayedCommonDataValue(HMODULE module)
    : m_patch(module, "RegGetValueW", reinterpret_cast<void*>(&PlayedValue))
{
    g_realGetValue = reinterpret_cast<ValueQuestion>(m_patch.Former());
    g_commonDataReads = 0;
    // Removes any value left in the played key, so that each object starts with none.
    Set(nullptr);
}

void PlayedCommonDataValue::Set(const wchar_t* value, DWORD type)
{
    if (!value) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPlayedKey, kCommonDataValue);
        return;
    }
    // The closing null is included: "C:\ProgramData" has 14 characters and is stored as 30 bytes.
    const auto bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    RegSetKeyValueW(HKEY_CURRENT_USER, kPlayedKey, kCommonDataValue, type, value, bytes);
}

int PlayedCommonDataValue::Reads()
{
    return g_commonDataReads;
}

} // namespace rig
