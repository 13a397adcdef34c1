// Installs the unclog tool, which it carries: the tool that was published with it. Like many installers, it succeeds
// with an exit code that is not 0. It notes where it ran, and what lay beside it.

#include "platform/files.h"
#include "platform/module.h"
#include "standins/programs/programs.h"
#include "standins/support/unclog_tool.h"

using namespace standin;

namespace {

void NotePlace()
{
    const Store state = unclog_tool::InstallerState();
    const CString program = kelv::ModulePath(nullptr);
    const CString folder = kelv::FolderOf(program);
    state.SetText(L"Folder", folder);
    state.SetText(L"CurrentFolder",
                  kelv::ReadSizedText([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }));
    state.Child(L"Besides").Clear();
    WIN32_FIND_DATAW entry{};
    const kelv::UniqueFind found(FindFirstFileW(kelv::JoinPath(folder, L"*"), &entry));
    for (bool more = static_cast<bool>(found); more; more = FindNextFileW(found.Get(), &entry)) {
        const CString name = entry.cFileName;
        if (name != L"." && name != L".." && !name.EqualsNoCase(kelv::FileNameOf(program)))
            state.Record(L"Besides", name);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    const Store run =
        programs::AddRun(unclog_tool::kInstaller, {.commandLine = GetCommandLineW(), .arguments = arguments});
    NotePlace();
    if (const CString tool = unclog_tool::InstallerState().Text(L"Payload"); !tool.IsEmpty())
        unclog_tool::Install(tool);
    programs::EndRun(run, ERROR_SUCCESS_REBOOT_REQUIRED);
    return ERROR_SUCCESS_REBOOT_REQUIRED;
}
