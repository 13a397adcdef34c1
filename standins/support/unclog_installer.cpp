// Installs the unclog tool, which it carries: the tool that was published with it. Like many installers, it succeeds
// with an exit code that is not 0. It notes where it ran, and what lay beside it.

#include "platform/files.h"
#include "platform/module.h"
#include "platform/programs.h"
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

// Like many setups, hands its work to a copy in the temporary folder, which runs on after this one has ended.
bool StartRealSetup(const wchar_t* arguments)
{
    const CString folder = kelv::ReadSizedText([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
    const CString copy = kelv::JoinPath(folder, unclog_tool::kRealSetup);
    if (!CopyFileW(kelv::ModulePath(nullptr), copy, FALSE))
        return false;
    return static_cast<bool>(kelv::StartProgram(kelv::CommandLine(copy).Literal(arguments)));
}

bool WaitForRelease()
{
    constexpr int kChecks = 1200;
    constexpr DWORD kCheckInterval = 100; // ms
    for (int check = 0; check < kChecks; ++check) {
        if (unclog_tool::InstallerState().Text(L"RealSetupReleased") == L"1")
            return true;
        Sleep(kCheckInterval);
    }
    return false;
}

// The real setup's own code, which no host must take for the install's.
constexpr int kRealSetupExitCode = 1223;

int RunRealSetup(const wchar_t* arguments)
{
    const Store run =
        programs::AddRun(unclog_tool::kRealSetup, {.commandLine = GetCommandLineW(), .arguments = arguments});
    if (WaitForRelease()) {
        if (const CString tool = unclog_tool::InstallerState().Text(L"Payload"); !tool.IsEmpty())
            unclog_tool::Install(tool);
    }
    programs::EndRun(run, kRealSetupExitCode);
    return kRealSetupExitCode;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    if (kelv::FileNameOf(kelv::ModulePath(nullptr)).EqualsNoCase(unclog_tool::kRealSetup))
        return RunRealSetup(arguments);
    const Store run =
        programs::AddRun(unclog_tool::kInstaller, {.commandLine = GetCommandLineW(), .arguments = arguments});
    NotePlace();
    if (unclog_tool::InstallerState().Text(L"StartsRealSetup") == L"1") {
        const int result = StartRealSetup(arguments) ? ERROR_SUCCESS_REBOOT_REQUIRED : 1;
        programs::EndRun(run, result);
        return result;
    }
    if (const CString tool = unclog_tool::InstallerState().Text(L"Payload"); !tool.IsEmpty())
        unclog_tool::Install(tool);
    programs::EndRun(run, ERROR_SUCCESS_REBOOT_REQUIRED);
    return ERROR_SUCCESS_REBOOT_REQUIRED;
}
