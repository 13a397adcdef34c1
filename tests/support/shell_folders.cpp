#include "support/shell_folders.h"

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
    const int which = folder & ~CSIDL_FLAG_MASK;
    const auto row = std::ranges::find(kFolderVariables, which, &std::pair<int, const wchar_t*>::first);
    if (row == std::end(kFolderVariables))
        return g_realFolderPath.load()(owner, path, folder, create);
    const DWORD length = GetEnvironmentVariableW(row->second, path, MAX_PATH);
    return length > 0 && length < MAX_PATH;
}

} // namespace

ShellFoldersFromEnvironment::ShellFoldersFromEnvironment(HMODULE module)
    : m_patch(module, "SHGetSpecialFolderPathW", reinterpret_cast<void*>(&FolderFromEnvironment))
{
    g_realFolderPath = reinterpret_cast<FolderQuestion>(m_patch.Former());
}

} // namespace rig
