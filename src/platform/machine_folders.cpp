#include "platform/machine_folders.h"

#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

constexpr wchar_t kMachineFoldersKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

constexpr std::pair<MachineFolder, const wchar_t*> kRegisteredValues[] = {
    {MachineFolder::ProgramFiles, L"ProgramFilesDir"},
    {MachineFolder::ProgramFilesX86, L"ProgramFilesDir (x86)"},
    {MachineFolder::CommonProgramFiles, L"CommonFilesDir"},
};

CString MachineText(const wchar_t* key, const wchar_t* value)
{
    return ReadSizedText([&](wchar_t* buffer, DWORD size) {
        DWORD bytes = size * sizeof(wchar_t);
        const LSTATUS read =
            RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, buffer, &bytes);
        if (read == ERROR_MORE_DATA)
            return size;
        return read == ERROR_SUCCESS ? static_cast<DWORD>(bytes / sizeof(wchar_t)) - 1 : 0;
    });
}

CString RegisteredFolder(MachineFolder folder)
{
    const auto row = std::ranges::find(kRegisteredValues, folder, &std::pair<MachineFolder, const wchar_t*>::first);
    return row == std::end(kRegisteredValues) ? CString() : MachineText(kMachineFoldersKey, row->second);
}

} // namespace

CString MachineFolderPath(MachineFolder folder)
{
    const CString path =
        folder == MachineFolder::Windows
            ? ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); })
            : RegisteredFolder(folder);
    return IsFullPath(path) ? path : CString();
}

} // namespace kelv
