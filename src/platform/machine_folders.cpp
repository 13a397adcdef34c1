#include "platform/machine_folders.h"

#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

constexpr wchar_t kMachineFoldersKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kCommonDataValue[] = L"ProgramData";
constexpr wchar_t kSystemDrive[] = L"%SystemDrive%";

constexpr std::pair<MachineFolder, const wchar_t*> kRegisteredValues[] = {
    {MachineFolder::ProgramFiles, L"ProgramFilesDir"},
    {MachineFolder::ProgramFilesX86, L"ProgramFilesDir (x86)"},
    {MachineFolder::CommonProgramFiles, L"CommonFilesDir"},
};

// The value as it is stored: one of type REG_EXPAND_SZ is not expanded, and is taken only where `types` allows it.
CString MachineText(const wchar_t* key, const wchar_t* value, DWORD types = RRF_RT_REG_SZ)
{
    return ReadSizedText([&](wchar_t* buffer, DWORD size) {
        DWORD bytes = size * sizeof(wchar_t);
        const LSTATUS read =
            RegGetValueW(HKEY_LOCAL_MACHINE, key, value, types | RRF_NOEXPAND, nullptr, buffer, &bytes);
        if (read == ERROR_MORE_DATA)
            return size;
        return read == ERROR_SUCCESS ? static_cast<DWORD>(bytes / sizeof(wchar_t)) - 1 : 0;
    });
}

CString WindowsFolder()
{
    return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); });
}

// Windows writes the value as %SystemDrive%\ProgramData. The drive is the Windows folder's, which no variable chooses.
// The shell's copies of the folder under Explorer\Shell Folders are not taken in its place: the shell writes there
// what it expanded, and an elevated program's shell expands the user's variables.
CString CommonDataFolder()
{
    const CString path = MachineText(kProfileListKey, kCommonDataValue, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ);
    const int prefix = static_cast<int>(std::size(kSystemDrive)) - 1;
    if (!EqualsNoCase(path.Left(prefix).View(), kSystemDrive))
        return path;
    const CString windows = WindowsFolder();
    return windows.GetAt(1) == L':' ? windows.Left(2) + path.Mid(prefix) : CString();
}

CString RegisteredFolder(MachineFolder folder)
{
    const auto row = std::ranges::find(kRegisteredValues, folder, &std::pair<MachineFolder, const wchar_t*>::first);
    return row == std::end(kRegisteredValues) ? CString() : MachineText(kMachineFoldersKey, row->second);
}

} // namespace

CString MachineFolderPath(MachineFolder folder)
{
    const CString path = folder == MachineFolder::Windows         ? WindowsFolder()
                         : folder == MachineFolder::CommonAppData ? CommonDataFolder()
                                                                  : RegisteredFolder(folder);
    return IsFullPath(path) ? path : CString();
}

} // namespace kelv
