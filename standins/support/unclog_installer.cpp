// Installs the unclog tool, which it carries: the tool that was published with it. Like many installers, it succeeds
// with an exit code that is not 0. It notes where it ran, and what lay beside it. As the package says, it may hand its
// work to a real setup, leave a helper of its own running, or start a child that asks to leave its job.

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
    state.SetText(L"TemporaryFolder", CString(kelv::ReadSizedText([](wchar_t* buffer, DWORD size) {
                                          return GetTempPathW(size, buffer);
                                      })).TrimRight(L"\\"));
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

using Helper = unclog_tool::Package::Helper;
constexpr wchar_t kHelperArgument[] = L"/KelvHelper";
constexpr DWORD kHelperWaitLimit = 10 * 60 * 1000; // ms

bool WaitForSignal(const wchar_t* name)
{
    const kelv::UniqueHandle signal(CreateEventW(nullptr, TRUE, FALSE, name));
    return signal && WaitForSingleObject(signal.Get(), kHelperWaitLimit) == WAIT_OBJECT_0;
}

void InstallPayload()
{
    if (const CString tool = unclog_tool::InstallerState().Text(L"Payload"); !tool.IsEmpty())
        unclog_tool::Install(tool);
}

// Runs from the installer's folder, so that the folder stays in use meanwhile.
int RunHelper(const wchar_t* arguments)
{
    const Store run =
        programs::AddRun(unclog_tool::kHelper, {.commandLine = GetCommandLineW(), .arguments = arguments});
    if (unclog_tool::InstallerState().Number(L"Helper") == static_cast<int>(Helper::InstallsWhenLet) &&
        WaitForSignal(unclog_tool::kHelperInstallEvent))
        InstallPayload();
    WaitForSignal(unclog_tool::kHelperEndEvent);
    programs::EndRun(run, 0);
    return 0;
}

bool StartHelper()
{
    return static_cast<bool>(kelv::StartProgram(kelv::CommandLine(kelv::ModulePath(nullptr)).Literal(kHelperArgument)));
}

// The recorder of the build, which notes its run under its own name.
void StartChildThatLeavesTheJob()
{
    const CString recorder = unclog_tool::InstallerState().Text(L"Payload");
    const bool started = static_cast<bool>(
        kelv::StartProgram(kelv::CommandLine(recorder), {.creationFlags = CREATE_BREAKAWAY_FROM_JOB}));
    unclog_tool::InstallerState()
        .Child(L"Breakaway")
        .SetNumber(L"Error", started ? 0 : static_cast<int>(GetLastError()));
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    if (kelv::FileNameOf(kelv::ModulePath(nullptr)).EqualsNoCase(unclog_tool::kRealSetup))
        return RunRealSetup(arguments);
    if (std::wstring_view(arguments).starts_with(kHelperArgument))
        return RunHelper(arguments);
    const Store run =
        programs::AddRun(unclog_tool::kInstaller, {.commandLine = GetCommandLineW(), .arguments = arguments});
    NotePlace();
    if (unclog_tool::InstallerState().Text(L"StartsRealSetup") == L"1") {
        const int result = StartRealSetup(arguments) ? ERROR_SUCCESS_REBOOT_REQUIRED : 1;
        programs::EndRun(run, result);
        return result;
    }
    if (unclog_tool::InstallerState().Text(L"StartsChildThatLeavesTheJob") == L"1")
        StartChildThatLeavesTheJob();
    const auto helper = static_cast<Helper>(unclog_tool::InstallerState().Number(L"Helper"));
    if (helper != Helper::InstallsWhenLet)
        InstallPayload();
    const int result = helper == Helper::None || StartHelper() ? ERROR_SUCCESS_REBOOT_REQUIRED : 1;
    programs::EndRun(run, result);
    return result;
}
