// The host's questions about a print job, through the built DLL.
#include "alerts/job_dialog_ids.h"
#include "kelv/queue.h"
#include "kelv/support.h"
#include "platform/programs.h"
#include "scenarios/host.h"
#include "scenarios/installed_tool.h"
#include "standins/programs/programs.h"
#include "standins/support/unclog_tool.h"
#include "support/background.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/wait.h"
#include "support/window.h"

#include <shellapi.h>

namespace {

using kelv::CString;
namespace programs = standin::programs;
namespace tool = standin::unclog_tool;
using testing::IsEmpty;

constexpr wchar_t kPrinter[] = L"Bob's \"Jet\"";

class JobDialogs : public testing::Test
{
protected:
    JobDialogs() { rig::LoadKelv(); }

    int DeleteJob() const
    {
        return KELV(PrShowMessageDeleteJob)(driver.driverName.c_str(), driver.modelId.c_str(),
                                            driver.printerName.c_str());
    }
    int CheckConnection() const
    {
        return KELV(PrExecConnectionChecker)(driver.driverName.c_str(), driver.modelId.c_str(),
                                             driver.printerName.c_str());
    }
    std::optional<DWORD> SuppressedMessages() const
    {
        return rig::UserNumber(L"Software\\NORVO\\PRINTER\\" + CString(driver.driverName.c_str()), L"MESDLG_FLAG");
    }

    standin::DriverPackage driver = standin::InstallDriver({.printerName = kPrinter});
};

TEST_F(JobDialogs, DeleteJobAnswersYesOrNoAndRemembersTheTickedBox)
{
    const struct
    {
        int button;
        bool tick;
        int answer;
        std::optional<DWORD> flags;
    } kCases[] = {
        {IDC_DELETE_JOB_NO, false, IDNO, std::nullopt},
        {IDC_DELETE_JOB_YES, true, IDYES, 0x1000000},
        {IDC_DELETE_JOB_NO, true, IDNO, 0x1200000},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.answer);
        if (row.flags == 0x1200000u)
            rig::SetUserNumber(L"Software\\NORVO\\PRINTER\\" + CString(driver.driverName.c_str()), L"MESDLG_FLAG",
                               0x200000);
        rig::Background call([&] { return DeleteJob(); });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_DELETE_JOB_MESSAGE);
        EXPECT_EQ(rig::TextOf(dialog), kPrinter);
        EXPECT_THAT(rig::TextOf(dialog, IDC_DELETE_JOB_MESSAGE), rig::HasText(L"delete the print job"));
        if (row.button == IDC_DELETE_JOB_YES && row.tick)
            rig::Review(dialog, L"delete_job");
        // Neither Esc nor the system's close is an answer.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        if (row.tick)
            rig::Press(dialog, IDC_DELETE_JOB_NOT_AGAIN);
        EXPECT_TRUE(IsWindow(dialog));
        rig::Press(dialog, row.button);
        EXPECT_EQ(call.Join(), row.answer);
        EXPECT_EQ(SuppressedMessages(), row.flags);
    }
}

TEST_F(JobDialogs, NeedAllNamesAndTheStringsFile)
{
    EXPECT_EQ(KELV(PrShowMessageDeleteJob)(nullptr, driver.modelId.c_str(), driver.printerName.c_str()), 0);
    EXPECT_EQ(KELV(PrExecConnectionChecker)(driver.driverName.c_str(), nullptr, driver.printerName.c_str()), 0);
    driver.RemoveFile(kelv::FileNameOf(driver.stringsFile.c_str()).GetString());
    EXPECT_EQ(DeleteJob(), 0);
    EXPECT_EQ(CheckConnection(), 0);
    EXPECT_TRUE(rig::TopLevelWindows().empty() || !rig::FindWindowWithControl(IDC_DELETE_JOB_MESSAGE));
}

TEST_F(JobDialogs, ConnectionCheckerIsNotOfferedWhileTheStatusWindowReportsTheError)
{
    const kelv::UniqueHandle notice(CreateMutexW(nullptr, FALSE, L"Global\\QOKelvora_ComErr3"));
    EXPECT_EQ(CheckConnection(), 1);
    EXPECT_FALSE(rig::FindWindowWithControl(IDC_CHECKER_MESSAGE));
}

// The shell's "open" of a program takes its command from the user's own file types, which override the machine's for
// an elevated host too: a host that runs as an administrator starts the checker's programs as themselves, and the
// shell refuses here what it is asked. The library's process is elevated under one Wine and not under the other, so
// the host's token says so.
int g_shellRequests = 0;

BOOL WINAPI RefuseShellRequest(SHELLEXECUTEINFOW*)
{
    ++g_shellRequests;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

class ConnectionChecker : public JobDialogs
{
protected:
    ConnectionChecker()
    {
        g_shellRequests = 0;
        EXPECT_TRUE(shell.Former() && elevation.IsPlayed());
    }

    const rig::ScopedImportPatch shell{rig::LoadKelv(), "ShellExecuteExW", reinterpret_cast<void*>(RefuseShellRequest)};
    const rig::PlayedElevation elevation{rig::LoadKelv(), true};
    const rig::PlayedInstalledTool installedTool;
};

// The registry's path is the machine's to choose, but the file that it names may be one that the user's programs could
// change, and an elevated host would run it as an administrator: it starts no such tool, and says that it could not.
TEST_F(JobDialogs, AnElevatedHostRunsNoToolThatTheUsersProgramsCouldChange)
{
    const rig::PlayedElevation elevation{rig::LoadKelv(), true};
    const rig::PlayedInstalledTool installedTool(rig::PlayedInstalledTool::kUsersOwn);
    tool::Install();
    rig::Background call([&] { return CheckConnection(); });
    const HWND prompt = rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE);
    rig::Press(prompt, IDC_CHECKER_YES);
    rig::Close(rig::WaitForWindowShowing(L"could not be started"));
    rig::Press(prompt, IDC_CHECKER_NO);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_THAT(programs::Runs(tool::kTool), IsEmpty());
}

TEST_F(ConnectionChecker, ThatIsMissingIsInstalledByTheMonitorProgram)
{
    driver.InstallFile(programs::kRecorder, programs::kMonitorProgram);
    rig::Background call([&] { return CheckConnection(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE);
    EXPECT_EQ(rig::TextOf(dialog), kPrinter);
    EXPECT_THAT(rig::TextOf(dialog, IDC_CHECKER_MESSAGE), rig::HasText(L"not installed"));
    rig::Review(dialog, L"connection_checker_install");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    rig::Press(dialog, IDC_CHECKER_YES);
    EXPECT_EQ(call.Join(), 0);
    ASSERT_TRUE(rig::WaitUntil([] { return !programs::Runs(programs::kMonitorProgram).empty(); }));
    // The name stays one value, however it is quoted.
    EXPECT_EQ(programs::Runs(programs::kMonitorProgram)[0].arguments, L"/UCDL /P11 \"Bob's \"Jet\"\"");
    EXPECT_EQ(g_shellRequests, 0);
}

TEST_F(ConnectionChecker, RunsTheInstalledToolAndWaitsForIt)
{
    tool::Install();
    programs::SetExitCode(tool::kTool, -1);
    // The checker waits for the tool's exit code as long as the setting says, so that a busy machine's slow start is
    // not taken for a tool that is still running.
    constexpr DWORD kLongestWait = 3600; // s
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", L"MaxReturnTime", REG_DWORD,
                              &kLongestWait, sizeof kLongestWait),
              ERROR_SUCCESS);
    rig::Background call([&] { return CheckConnection(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE);
    EXPECT_THAT(rig::TextOf(dialog, IDC_CHECKER_MESSAGE), rig::HasText(L"run it now"));
    rig::Review(dialog, L"connection_checker_run");
    rig::Press(dialog, IDC_CHECKER_YES);
    // A tool that is running already says so through its exit code.
    rig::Close(rig::WaitForWindowShowing(L"already running"));
    EXPECT_EQ(call.Join(), 0);
    ASSERT_EQ(programs::Runs(tool::kTool).size(), 1U);
    EXPECT_EQ(programs::Runs(tool::kTool)[0].arguments, L"/P \"Bob's \\\"Jet\\\"\" /KELV");
    EXPECT_THAT(programs::Runs(programs::kMonitorProgram), IsEmpty());
    EXPECT_EQ(g_shellRequests, 0);
}

// A tool that asks to run as an administrator: CreateProcessW refuses it with ERROR_ELEVATION_REQUIRED (740), and the
// shell, which can ask the user, starts it. The shell may succeed without a process: Microsoft's documentation of
// SHELLEXECUTEINFO says that it does not always give one, even when a process was started.
decltype(&CreateProcessW) g_createProcess = nullptr;
bool g_shellGivesProcess = true;
CString g_shellStart;

bool IsTheTool(const wchar_t* path)
{
    return path && kelv::FileNameOf(path).EqualsNoCase(tool::kTool);
}

BOOL WINAPI RefuseWithoutElevation(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* process,
                                   SECURITY_ATTRIBUTES* thread, BOOL inherits, DWORD flags, void* environment,
                                   const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    if (!IsTheTool(application))
        return g_createProcess(application, commandLine, process, thread, inherits, flags, environment, folder, startup,
                               started);
    SetLastError(kelv::kElevationRequired);
    return FALSE;
}

// Starts the tool as the shell's class for programs would, "%1" %*, when the case wants a process.
BOOL WINAPI StartAsTheShell(SHELLEXECUTEINFOW* request)
{
    if (!IsTheTool(request->lpFile))
        return RefuseShellRequest(request);
    const CString folder = request->lpDirectory ? request->lpDirectory : L"";
    g_shellStart = kelv::FormatText(L"%s|%s|%s|%s", request->lpVerb, request->lpParameters,
                                    folder == kelv::FolderOf(request->lpFile) ? L"its folder" : folder.GetString(),
                                    rig::NameOfKey(request->fMask & SEE_MASK_CLASSKEY ? request->hkeyClass : nullptr));
    request->hProcess = nullptr;
    if (!g_shellGivesProcess)
        return TRUE;
    CString command = kelv::FormatText(L"\"%s\" %s", request->lpFile, request->lpParameters);
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    if (!g_createProcess(request->lpFile, command.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr,
                         request->lpDirectory, &startup, &started))
        return FALSE;
    CloseHandle(started.hThread);
    request->hProcess = started.hProcess;
    return TRUE;
}

class ElevatedConnectionChecker : public ConnectionChecker
{
protected:
    ElevatedConnectionChecker()
    {
        g_createProcess = reinterpret_cast<decltype(g_createProcess)>(direct.Former());
        g_shellStart = L"";
        EXPECT_TRUE(g_createProcess && elevating.Former());
        tool::Install();
    }

    const rig::ScopedImportPatch direct{rig::LoadKelv(), "CreateProcessW",
                                        reinterpret_cast<void*>(RefuseWithoutElevation)};
    const rig::ScopedImportPatch elevating{rig::LoadKelv(), "ShellExecuteExW",
                                           reinterpret_cast<void*>(StartAsTheShell)};
    const CString expectedShellStart =
        L"open|/P \"Bob's \\\"Jet\\\"\" /KELV|its folder|\\REGISTRY\\MACHINE\\SOFTWARE\\Classes\\exefile";
};

TEST_F(ElevatedConnectionChecker, StartsAToolThatNeedsAnAdministratorThroughTheShellAndWaitsForIt)
{
    g_shellGivesProcess = true;
    programs::SetExitCode(tool::kTool, -1);
    constexpr DWORD kLongestWait = 3600; // s
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", L"MaxReturnTime", REG_DWORD,
                              &kLongestWait, sizeof kLongestWait),
              ERROR_SUCCESS);
    rig::Background call([&] { return CheckConnection(); });
    rig::Press(rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE), IDC_CHECKER_YES);
    // Only an exit code that the checker waited for says that the tool runs already.
    rig::Close(rig::WaitForWindowShowing(L"already running"));
    EXPECT_EQ(call.Join(), 0);
    EXPECT_TRUE(g_shellStart.EqualsNoCase(expectedShellStart)) << g_shellStart;
    ASSERT_EQ(programs::Runs(tool::kTool).size(), 1U);
    EXPECT_EQ(programs::Runs(tool::kTool)[0].arguments, L"/P \"Bob's \\\"Jet\\\"\" /KELV");
}

// The shell started the tool and gave no process to wait for: the prompt ends as after any start, where a failure's
// message would be untrue and a second Yes would start a second tool.
TEST_F(ElevatedConnectionChecker, AShellStartWithoutAProcessCountsAsStarted)
{
    g_shellGivesProcess = false;
    rig::Background call([&] { return CheckConnection(); });
    const HWND prompt = rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE);
    rig::Press(prompt, IDC_CHECKER_YES);
    const CString failure = L"could not be started";
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(prompt) || rig::FindWindowShowing(failure); }));
    EXPECT_FALSE(rig::FindWindowShowing(failure));
    if (const HWND message = rig::FindWindowShowing(failure)) {
        rig::Close(message);
        rig::Press(prompt, IDC_CHECKER_NO);
    }
    EXPECT_EQ(call.Join(), 0);
    EXPECT_TRUE(g_shellStart.EqualsNoCase(expectedShellStart)) << g_shellStart;
    EXPECT_FALSE(rig::FindWindowShowing(L"already running"));
}

TEST_F(JobDialogs, NoEndsTheConnectionCheckerWithoutStartingAnything)
{
    tool::Install();
    rig::Background call([&] { return CheckConnection(); });
    rig::Press(rig::WaitForWindowWithControl(IDC_CHECKER_MESSAGE), IDC_CHECKER_NO);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_THAT(programs::Runs(tool::kTool), IsEmpty());
}

} // namespace
