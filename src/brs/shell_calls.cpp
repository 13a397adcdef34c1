#include "brs/shell_calls.h"

#include "platform/files.h"
#include "platform/module.h"

#include <shellapi.h>
#include <shlobj.h>

namespace kelv {
namespace {

constexpr wchar_t kShellModule[] = L"shell32.dll";

} // namespace

UniqueModule LoadShell32()
{
    const CString systemFolder = ReadSizedText(::GetSystemDirectoryW);
    return LoadModule(systemFolder.IsEmpty() ? CString(kShellModule) : JoinPath(systemFolder, kShellModule));
}

CommonAppDataAnswer GetCommonAppDataFolder(HWND owner)
{
    const UniqueModule shell = LoadShell32();
    decltype(&SHGetSpecialFolderPathW) nameFolder = nullptr;
    if (!FindEntry(shell.Get(), "SHGetSpecialFolderPathW", nameFolder))
        return {};
    wchar_t folder[MAX_PATH] = {};
    if (!nameFolder(owner, folder, CSIDL_COMMON_APPDATA, FALSE))
        return {.hasFunction = true};
    return {.hasFunction = true, .folder = folder};
}

INT_PTR ShellOpen(const CString& file, const CString& parameters)
{
    // The shell would open the current folder.
    if (file.IsEmpty())
        return SE_ERR_FNF;
    const UniqueModule shell = LoadShell32();
    decltype(&ShellExecuteW) execute = nullptr;
    if (!FindEntry(shell.Get(), "ShellExecuteW", execute))
        return 0;
    return reinterpret_cast<INT_PTR>(execute(nullptr, L"open", file, parameters, nullptr, SW_SHOWNORMAL));
}

} // namespace kelv
