#include "platform/module.h"

#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/machine_folders.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kelv {
namespace {

std::atomic<PassedOverFolderReport> g_passedOverReport = nullptr;

UniqueModule LoadFullPath(const CString& path, DWORD flags)
{
    return UniqueModule(
        LoadLibraryExW(path, nullptr, flags | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

// The Windows folder and the program-files folders, whose files only an administrator can add or change.
std::vector<CString> MachineFolders()
{
    std::vector<CString> folders;
    for (const MachineFolder folder :
         {MachineFolder::Windows, MachineFolder::ProgramFiles, MachineFolder::ProgramFilesX86}) {
        if (CString path = MachineFolderPath(folder); !path.IsEmpty())
            folders.push_back(std::move(path));
    }
    return folders;
}

UniqueHandle OpenToJudge(const CString& path)
{
    return UniqueHandle(CreateFileW(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A module of a folder of PATH, with every folder from the machine's folder that holds it down to it, each held open
// and found to be the machine's alone: while this lives none of them can be renamed, removed or replaced, so the
// module's path leads to the file that was judged.
struct HeldModule
{
    std::vector<UniqueHandle> folders;
    UniqueHandle module;
    CString path;
};

// HoldEntry, of an entry that must lie where `path` says.
UniqueHandle HoldExactly(const CString& path, DWORD share)
{
    UniqueHandle held = HoldEntry(path, share);
    if (held && !RealPath(held.Get()).EqualsNoCase(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return held;
}

// Holds each folder from `top` down to `folder`, both real paths, the second inside the first or the same; false when
// one of them is not the machine's alone.
bool HoldFolders(const CString& top, const CString& folder, std::vector<UniqueHandle>& held)
{
    std::vector<CString> paths{top};
    for (const CString& name : folder.Mid(top.GetLength()).Split(L'\\')) {
        if (!name.IsEmpty())
            paths.push_back(JoinPath(paths.back(), name));
    }
    for (const CString& path : paths) {
        UniqueHandle opened = HoldExactly(path, kHeldFolderShare);
        if (!opened || !IsTheMachinesAlone(opened.Get()))
            return false;
        held.push_back(std::move(opened));
    }
    return true;
}

CString WithoutTrailingBackslash(CString path)
{
    path.TrimRight(L"\\");
    return path;
}

enum class Hold { Held, NoModule, Refused };

// A module that is not there is not loaded from the folder either; one whose list cannot be read may still be one that
// the loader can open, and is not judged sound.
Hold HoldModule(const CString& top, const CString& folder, const CString& fileName, HeldModule& held)
{
    if (!HoldFolders(top, folder, held.folders))
        return Hold::Refused;
    held.path = JoinPath(folder, fileName);
    held.module = HoldExactly(held.path, kHeldFileShare);
    if (!held.module)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Hold::NoModule : Hold::Refused;
    return IsTheMachinesAlone(held.module.Get()) ? Hold::Held : Hold::Refused;
}

// The real path of the machine's folder in which `module`, a real path, lies; empty for none.
CString MachinesFolderHolding(const CString& module, const std::vector<CString>& machineFolders)
{
    for (const CString& machine : machineFolders) {
        const UniqueHandle opened = OpenToJudge(machine);
        const CString real = opened ? RealPath(opened.Get()) : CString();
        if (!real.IsEmpty() && LiesInside(module, real))
            return WithoutTrailingBackslash(real);
    }
    return {};
}

// The module of the folder of PATH as what its path opens now, held, when the folder lies in one of `machineFolders`
// and only the machine's own can change the module or any folder from that one down: the folders of PATH are the
// user's to choose, also for an elevated process, and a module that the user's programs put there would run as an
// administrator. Nothing for a folder that is passed over, which is reported.
std::optional<HeldModule> HoldMachinesModule(const CString& folder, const CString& fileName,
                                             const std::vector<CString>& machineFolders)
{
    const UniqueHandle opened = OpenToJudge(folder);
    const CString real = opened ? RealPath(opened.Get()) : CString();
    const CString top = real.IsEmpty() ? CString() : MachinesFolderHolding(JoinPath(real, fileName), machineFolders);
    PassedOver reason = PassedOver::OutsideTheMachinesFolders;
    if (!top.IsEmpty()) {
        HeldModule held;
        const Hold hold = HoldModule(top, WithoutTrailingBackslash(real), fileName, held);
        if (hold == Hold::Held)
            return held;
        if (hold == Hold::NoModule)
            return std::nullopt;
        reason = PassedOver::OpenToOthers;
    }
    if (const PassedOverFolderReport report = g_passedOverReport)
        report(folder, fileName, reason);
    return std::nullopt;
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
        if (!isElevated) {
            if (UniqueModule module = LoadFullPath(JoinPath(folder, fileName), flags))
                return module;
            continue;
        }
        // Loaded by the path of the held file, while the folders and the file stay held.
        const std::optional<HeldModule> held = HoldMachinesModule(folder, fileName, machineFolders);
        if (UniqueModule module = held ? LoadFullPath(held->path, flags) : UniqueModule())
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
