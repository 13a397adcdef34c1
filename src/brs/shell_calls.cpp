#include "brs/shell_calls.h"

#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/programs.h"

#include <shellapi.h>
#include <shlobj.h>

namespace kelv {
namespace {

constexpr wchar_t kShellModule[] = L"shell32.dll";

// Over 32, as ShellExecuteW answers when it opened the file.
constexpr INT_PTR kOpenedByTheDesktop = 33;

// The user's own classes, which the user's unelevated programs may write, come first for an elevated process too: the
// desktop's shell, which runs as the user, opens the file, and without it nothing is.
INT_PTR OpenAsTheUser(const CString& file, const CString& parameters)
{
    const DocumentOpening opening = OpenThroughDesktopShell({.file = file, .arguments = parameters});
    if (opening.isOpened)
        return kOpenedByTheDesktop;
    const CNestLog log(L"ShellOpen");
    if (opening.missingShellStep) {
        log.Write(L"No desktop shell of the user's to open [%s]: %s answered 0x%08X\n", file, opening.missingShellStep,
                  static_cast<unsigned>(opening.answer));
        return SE_ERR_ACCESSDENIED;
    }
    log.Write(L"The desktop's shell did not open [%s]: 0x%08X\n", file, static_cast<unsigned>(opening.answer));
    return SE_ERR_NOASSOC;
}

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
    if (IsProcessElevated())
        return OpenAsTheUser(file, parameters);
    const UniqueModule shell = LoadShell32();
    decltype(&ShellExecuteW) execute = nullptr;
    if (!FindEntry(shell.Get(), "ShellExecuteW", execute))
        return 0;
    return reinterpret_cast<INT_PTR>(execute(nullptr, L"open", file, parameters, nullptr, SW_SHOWNORMAL));
}

} // namespace kelv
