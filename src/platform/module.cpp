#include "platform/module.h"

#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kelv {
namespace {

// Where Windows keeps the program-files folders, which only an administrator can change: unlike the ProgramFiles
// variables, no environment of the user's names them, and a value that would be expanded from one is not taken.
constexpr wchar_t kProgramFoldersKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const wchar_t* kProgramFoldersValues[] = {L"ProgramFilesDir", L"ProgramFilesDir (x86)"};

std::atomic<PassedOverFolderReport> g_passedOverReport = nullptr;

UniqueModule LoadFullPath(const CString& path, DWORD flags)
{
    return UniqueModule(
        LoadLibraryExW(path, nullptr, flags | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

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

// The Windows folder and the program-files folders, whose files only an administrator can add or change.
std::vector<CString> MachineFolders()
{
    std::vector<CString> folders{
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); })};
    for (const wchar_t* value : kProgramFoldersValues)
        folders.push_back(MachineText(kProgramFoldersKey, value));
    std::erase_if(folders, [](const CString& folder) { return !IsFullPath(folder); });
    return folders;
}

UniqueHandle OpenToJudge(const CString& path)
{
    return UniqueHandle(CreateFileW(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Whether the module in `folder` may be loaded by an elevated process: the folder and, when it is there, the module
// can be changed by the machine's own alone. A module that is not there is not loaded from it either; one whose list
// cannot be read may still be one that the loader can open, and is not judged sound.
bool IsTheMachinesAloneWith(HANDLE folder, const CString& module)
{
    if (!IsTheMachinesAlone(folder))
        return false;
    const UniqueHandle file = OpenToJudge(module);
    if (!file)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    return IsTheMachinesAlone(file.Get());
}

// The folder of PATH as what its path opens now, when it lies in one of `machineFolders` and only the machine's own
// can change it: the folders of PATH are the user's to choose, also for an elevated process, and a module that the
// user's programs put there would run as an administrator. Empty for a folder that is passed over, which is reported.
CString MachinesSearchFolder(const CString& folder, const CString& fileName, const std::vector<CString>& machineFolders)
{
    const UniqueHandle opened = OpenToJudge(folder);
    const CString real = opened ? RealPath(opened.Get()) : CString();
    const CString module = real.IsEmpty() ? CString() : JoinPath(real, fileName);
    PassedOver reason = PassedOver::OutsideTheMachinesFolders;
    if (std::ranges::any_of(machineFolders, [&](const CString& machine) { return LiesInside(module, machine); })) {
        if (IsTheMachinesAloneWith(opened.Get(), module))
            return real;
        reason = PassedOver::OpenToOthers;
    }
    if (const PassedOverFolderReport report = g_passedOverReport)
        report(folder, fileName, reason);
    return {};
}

UniqueModule LoadAlongSearchPath(const CString& fileName, DWORD flags)
{
    const CString folders =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    const bool isElevated = IsProcessElevated();
    const std::vector<CString> machineFolders = isElevated ? MachineFolders() : std::vector<CString>();
    for (const CString& folder : folders.Split(L';')) {
        if (!IsFullPath(folder))
            continue;
        const CString searched = isElevated ? MachinesSearchFolder(folder, fileName, machineFolders) : folder;
        if (searched.IsEmpty())
            continue;
        if (UniqueModule module = LoadFullPath(JoinPath(searched, fileName), flags))
            return module;
    }
    return {};
}

} // namespace

UniqueModule LoadModule(const CString& name, DWORD flags)
{
    if (IsFullPath(name))
        return LoadFullPath(name, flags);
    if (name.IsEmpty() || name.FindOneOf(L"\\/:") >= 0)
        return {};
    UniqueModule module(LoadLibraryExW(name, nullptr, flags | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    return module ? std::move(module) : LoadAlongSearchPath(name, flags);
}

void SetPassedOverFolderReport(PassedOverFolderReport report)
{
    g_passedOverReport = report;
}

UniqueModule LoadSystemModule(const wchar_t* fileName)
{
    return UniqueModule(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

CString ModulePath(HMODULE module)
{
    return ReadSizedText([=](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(module, buffer, size); });
}

} // namespace kelv
