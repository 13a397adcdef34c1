#include "kelv/support.h"
#include "platform/files.h"
#include "platform/format.h"
#include "scenarios/host.h"
#include "scenarios/installed_tool.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "standins/support/downloader.h"
#include "standins/support/unclog_tool.h"
#include "statuswindow/resource_ids.h"
#include "support/downloaded_installer.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/resource_ids.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"

#include <winternl.h>
#include <wintrust.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <optional>
#include <regex>
#include <vector>

namespace {

namespace downloader = standin::downloader;
namespace tool = standin::unclog_tool;
using standin::programs::Runs;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr wchar_t kDownloadCall[] = L"9 Cobrith (61)";

// Both kinds of host, for the rest of the scope: an elevated one at first.
class EitherHost
{
public:
    EitherHost() { EXPECT_TRUE(m_played.IsPlayed()); }

    static constexpr bool kElevations[] = {true, false};
    static void Elevate(bool isElevated) { rig::PlayedElevation::Set(isElevated); }

private:
    const rig::PlayedElevation m_played{rig::LoadKelv(), true};
};

// Whose root certificates hold the publisher's. A case may run as either host, and an elevated one trusts only the
// machine's.
enum class Roots { UsersAndMachines, UsersAlone };

class UnclogTool : public testing::Test
{
protected:
    explicit UnclogTool(bool isTraced = false, Roots roots = Roots::UsersAndMachines)
    {
        if (isTraced)
            rig::EnableTraceLog();
        tool::TrustPublisher();
        if (roots == Roots::UsersAndMachines)
            tool::TrustPublisherForTheMachine();
        else
            tool::DistrustPublisherForTheMachine();
        rig::LoadKelv();
        installedTool.emplace();
    }

    int Download() const
    {
        return KELV(PrUnclogToolDownloadDlg)(driver.printerName.c_str(), driver.driverName.c_str(),
                                             driver.portName.c_str(), driver.modelId.c_str());
    }

    void ExpectFailureMessage() const
    {
        rig::Background call([&] { return Download(); });
        rig::Close(rig::WaitForWindowShowing(L"could not be installed"));
        EXPECT_EQ(call.Join(), 0);
    }

    void ClogTheQueue() const
    {
        rig::SetDefaults(driver);
        rig::SetUserNumber(rig::kNotifyKey, L"018", 1);
        standin::spooler::QueueJob(driver.printerName, {.status = JOB_STATUS_ERROR | JOB_STATUS_PRINTING});
        standin::printer::Unplug();
    }

    static void ExpectToolStarted()
    {
        ASSERT_TRUE(rig::WaitUntil([] { return !Runs(tool::kTool).empty(); }));
        EXPECT_EQ(Runs(tool::kTool)[0].arguments, L"/P \"Bob's\" /KELV");
    }

    // A private copy of the driver's resource module, without any resources.
    void EmptyTheResourceModule() const
    {
        const kelv::Bytes module = kelv::ReadFileBytes(driver.resourceModule).value();
        driver.SetFile(kelv::FileNameOf(driver.resourceModule).GetString(), kelv::AsText(module));
        const HANDLE update = BeginUpdateResourceW(driver.resourceModule.c_str(), TRUE);
        ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    }

    standin::DriverPackage driver = standin::InstallDriver({.printerName = L"Bob's"});
    // As a real installer leaves it: an elevated host starts it only then. Played once the library has loaded, which
    // reads the trace log's switch.
    std::optional<rig::PlayedInstalledTool> installedTool;
};

// With the trace log on, which the library reads when it loads.
class TracedUnclogTool : public UnclogTool
{
protected:
    explicit TracedUnclogTool(Roots roots = Roots::UsersAndMachines) : UnclogTool(true, roots) {}

    void ExpectRefusal(const wchar_t* reason) const
    {
        ExpectFailureMessage();
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(reason));
    }
};

constexpr wchar_t kParameters[] = L"/S /Q \"Bob's\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\" /END";

kelv::CString WindowsTemp()
{
    wchar_t windows[MAX_PATH] = {};
    EXPECT_NE(GetSystemWindowsDirectoryW(windows, MAX_PATH), 0u);
    return kelv::JoinPath(windows, L"Temp");
}

TEST_F(UnclogTool, IsDownloadedVerifiedInstalledAndStarted)
{
    tool::Publish();
    downloader::Hold(true);
    rig::Background call([&] { return Download(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_UNCLOG_MESSAGE);
    EXPECT_TRUE(rig::WaitUntil([&] {
        const rig::Picture bar = rig::Capture(rig::Control(dialog, IDC_UNCLOG_PROGRESS));
        return bar.At(bar.width * 2 / 5, bar.height / 2) == GetSysColor(COLOR_ACTIVECAPTION) &&
               bar.At(bar.width * 3 / 5, bar.height / 2) == RGB(255, 255, 255);
    }));
    EXPECT_EQ(rig::TextOf(dialog), L"Norvo Status Monitor : Bob's");
    rig::Review(dialog, L"unclog_download");

    downloader::Hold(false);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).at(0).arguments,
              L"/S /Q \"Bob's\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\" /END");
    ExpectToolStarted();
}

TEST_F(UnclogTool, RunsAloneFromAFolderOfItsOwn)
{
    tool::Publish({.plantsModule = true});
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        const std::size_t runs = Runs(tool::kInstaller).size();
        const std::size_t tools = Runs(tool::kTool).size();
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        ExpectToolStarted();
        EXPECT_TRUE(rig::WaitUntil([&] { return Runs(tool::kTool).size() == tools + 1; }));
        EXPECT_THAT(tool::PlantedModuleLoads(), IsEmpty());
        ASSERT_EQ(Runs(tool::kInstaller).size(), runs + 1);
        EXPECT_EQ(Runs(tool::kInstaller).back().arguments,
                  L"/S /Q \"Bob's\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\" /END");

        const tool::InstallerPlace place = tool::LastInstallerPlace();
        EXPECT_FALSE(place.folder.StartsWith(kelv::TempFolder() + L"NORVO")) << place.folder;
        // The user's environment chooses the user's temporary folder, and no elevated start comes from there.
        kelv::CString userTemp = kelv::TempFolder();
        userTemp.TrimRight(L"\\");
        EXPECT_TRUE(kelv::FolderOf(place.folder).EqualsNoCase(isElevated ? WindowsTemp() : userTemp)) << place.folder;
        EXPECT_EQ(place.currentFolder, place.folder);
        EXPECT_THAT(place.besides, IsEmpty());
        EXPECT_FALSE(kelv::PathIsListed(place.folder)) << "removed once the installer has ended";
    }
}

decltype(&GetQueuedCompletionStatus) g_jobWait = nullptr;
std::atomic<bool> g_waitsForTheJob = false;
// The waits for the job on the thread that started the installer, which waits for the install; those of the worker
// that keeps the folders do not count.
std::atomic<DWORD> g_installingThread = 0;
std::atomic<int> g_jobWaits = 0;

BOOL WINAPI NoteJobWait(HANDLE port, DWORD* message, ULONG_PTR* key, OVERLAPPED** detail, DWORD timeout)
{
    g_waitsForTheJob = true;
    if (GetCurrentThreadId() == g_installingThread)
        ++g_jobWaits;
    return g_jobWait(port, message, key, detail, timeout);
}

// Whether the library let the installer's children ask to leave its job, and only those that ask: the silent form
// would let every child out ("JOBOBJECT_BASIC_LIMIT_INFORMATION": JOB_OBJECT_LIMIT_BREAKAWAY_OK takes the extended
// structure).
decltype(&SetInformationJobObject) g_setJob = nullptr;
std::atomic<bool> g_asksForBreakaway = false;

BOOL WINAPI NoteBreakawayLimit(HANDLE job, JOBOBJECTINFOCLASS kind, void* information, DWORD size)
{
    if (kind == JobObjectExtendedLimitInformation && size == sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION)) {
        const DWORD flags =
            static_cast<JOBOBJECT_EXTENDED_LIMIT_INFORMATION*>(information)->BasicLimitInformation.LimitFlags;
        g_asksForBreakaway = (flags & JOB_OBJECT_LIMIT_BREAKAWAY_OK) && !(flags & JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK);
    }
    return g_setJob(job, kind, information, size);
}

// The program that a run's command line starts, in the quotes that it always has here.
kelv::CString ProgramOf(const standin::programs::Run& run)
{
    return run.commandLine.Mid(1, run.commandLine.Find(L'"', 1) - 1);
}

// Many installers start their real setup from their temporary folder and end first. The folders stay until no process
// of the installer is left, and the install's result is the first process's.
class RealSetupUnclogTool : public TracedUnclogTool
{
protected:
    RealSetupUnclogTool()
    {
        g_jobWait = reinterpret_cast<decltype(g_jobWait)>(m_wait.Former());
        g_setJob = reinterpret_cast<decltype(g_setJob)>(m_setJob.Former());
        EXPECT_TRUE(g_jobWait && g_setJob);
    }

    ~RealSetupUnclogTool() override { EXPECT_TRUE(g_asksForBreakaway); }

    void ExpectFoldersKeptUntilTheRealSetupEnds(bool isElevated) const
    {
        tool::Publish({.startsRealSetup = true});
        const std::size_t runs = Runs(tool::kRealSetup).size();
        const std::size_t tools = Runs(tool::kTool).size();
        g_waitsForTheJob = false;
        rig::Background call([&] { return Download(); });
        // Once the first has ended, the host either waits for the job or, were it to wait for the first alone, goes
        // on: then it removes the folders and finds no tool.
        ASSERT_TRUE(rig::WaitUntil([&] {
            const auto installers = Runs(tool::kInstaller);
            return !installers.empty() && installers.back().result && Runs(tool::kRealSetup).size() == runs + 1;
        }));
        g_waitsForTheJob = false;
        ASSERT_TRUE(rig::WaitUntil(
            [&] { return g_waitsForTheJob || call.IsDone() || rig::FindWindowShowing(L"could not be installed"); }));
        const kelv::CString realSetup = ProgramOf(Runs(tool::kRealSetup).back());
        const kelv::CString runFolder = tool::LastInstallerPlace().folder;
        EXPECT_TRUE(kelv::PathIsListed(runFolder)) << runFolder;
        EXPECT_TRUE(kelv::FileExists(realSetup)) << realSetup;
        EXPECT_FALSE(call.IsDone());

        if (const HWND failure = rig::FindWindowShowing(L"could not be installed"))
            rig::Close(failure);
        tool::ReleaseRealSetup();
        EXPECT_EQ(call.Join(), 0);
        EXPECT_TRUE(rig::WaitUntil([&] { return Runs(tool::kTool).size() == tools + 1; }));
        // Once the real setup has put the tool in place, it may be taken for a process that was left running, whose
        // end the folders wait for on a worker of their own.
        EXPECT_TRUE(rig::WaitUntil([&] { return !kelv::PathIsListed(runFolder); }))
            << "removed once the last process has ended";
        if (isElevated)
            EXPECT_TRUE(rig::WaitUntil([&] { return !kelv::PathIsListed(kelv::FolderOf(realSetup)); }))
                << "and its temporary folder";
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"CobrithSetup.exe] ended with 3010"));
    }

private:
    const rig::ScopedImportPatch m_wait{rig::LoadKelv(), "GetQueuedCompletionStatus",
                                        reinterpret_cast<void*>(NoteJobWait)};
    const rig::ScopedImportPatch m_setJob{rig::LoadKelv(), "SetInformationJobObject",
                                          reinterpret_cast<void*>(NoteBreakawayLimit)};
};

TEST_F(RealSetupUnclogTool, KeepsItsFoldersUntilNoProcessOfTheInstallerIsLeft)
{
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        ExpectFoldersKeptUntilTheRealSetupEnds(isElevated);
    }
}

// An installer that asks to run as an administrator is started by the shell after the prompt, which gives the process
// that it started: that one is put into the job. The shell's process runs at once, and what it starts before it is
// put in stays out; the shell is played by one that gives its process before it runs, which the job lets run.
decltype(&CreateProcessW) g_startAsShell = nullptr;
decltype(&AssignProcessToJobObject) g_assign = nullptr;
HANDLE g_shellsThread = nullptr;

BOOL WINAPI RefuseInstallerWithoutElevation(const wchar_t* application, wchar_t* commandLine,
                                            SECURITY_ATTRIBUTES* process, SECURITY_ATTRIBUTES* thread, BOOL inherits,
                                            DWORD flags, void* environment, const wchar_t* folder,
                                            STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    if (application && kelv::FileNameOf(application).EqualsNoCase(tool::kInstaller)) {
        constexpr DWORD kElevationRequired = 740;
        SetLastError(kElevationRequired);
        return FALSE;
    }
    return g_startAsShell(application, commandLine, process, thread, inherits, flags, environment, folder, startup,
                          started);
}

BOOL WINAPI StartInstallerAsTheShell(SHELLEXECUTEINFOW* request)
{
    kelv::CString command = kelv::FormatText(L"\"%s\" %s", request->lpFile, request->lpParameters);
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    if (!g_startAsShell(request->lpFile, command.GetBuffer(0), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        request->lpDirectory, &startup, &started))
        return FALSE;
    g_shellsThread = started.hThread;
    request->hProcess = started.hProcess;
    return TRUE;
}

BOOL WINAPI AssignAndLetRun(HANDLE job, HANDLE process)
{
    const BOOL assigned = g_assign(job, process);
    if (g_shellsThread) {
        ResumeThread(g_shellsThread);
        CloseHandle(g_shellsThread);
        g_shellsThread = nullptr;
    }
    return assigned;
}

TEST_F(RealSetupUnclogTool, KeepsItsFoldersUntilNoProcessOfTheShellsStartIsLeft)
{
    const HMODULE kelv = rig::LoadKelv();
    const rig::ScopedImportPatch start(kelv, "CreateProcessW",
                                       reinterpret_cast<void*>(RefuseInstallerWithoutElevation));
    const rig::ScopedImportPatch shell(kelv, "ShellExecuteExW", reinterpret_cast<void*>(StartInstallerAsTheShell));
    const rig::ScopedImportPatch assign(kelv, "AssignProcessToJobObject", reinterpret_cast<void*>(AssignAndLetRun));
    g_startAsShell = reinterpret_cast<decltype(g_startAsShell)>(start.Former());
    g_assign = reinterpret_cast<decltype(g_assign)>(assign.Former());
    ASSERT_TRUE(g_startAsShell && shell.Former() && g_assign);
    const rig::PlayedElevation host(kelv, false);
    ExpectFoldersKeptUntilTheRealSetupEnds(false);
    EXPECT_EQ(g_shellsThread, nullptr) << "the shell's process was put into the job";
}

using Helper = tool::Package::Helper;

decltype(&AssignProcessToJobObject) g_assignFirst = nullptr;
std::atomic<HANDLE> g_installerProcess = nullptr;

BOOL WINAPI AssignAndKeepTheFirst(HANDLE job, HANDLE process)
{
    HANDLE kept = nullptr;
    if (!g_installerProcess &&
        DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &kept, SYNCHRONIZE, FALSE, 0)) {
        g_installingThread = GetCurrentThreadId();
        g_installerProcess = kept;
    }
    return g_assignFirst(job, process);
}

bool InstallerHasEnded()
{
    const HANDLE process = g_installerProcess;
    return process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// How kelv.dll opens the installed tool and its folder once the installer's own process has ended, while the case
// notes it.
struct ToolOpen
{
    kelv::CString path;
    DWORD access = 0;
    DWORD share = 0;
};

decltype(&CreateFileW) g_open = nullptr;
std::atomic<bool> g_notesToolOpens = false;
std::mutex g_toolOpensLock;
std::vector<ToolOpen> g_toolOpens;

HANDLE WINAPI NoteToolOpen(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                           DWORD disposition, DWORD flags, HANDLE model)
{
    const kelv::CString installed = kelv::JoinPath(standin::kFolder, tool::kTool);
    if (g_notesToolOpens && path && InstallerHasEnded() &&
        (installed.EqualsNoCase(path) || kelv::FolderOf(installed).EqualsNoCase(path))) {
        const std::scoped_lock lock(g_toolOpensLock);
        g_toolOpens.push_back({.path = path, .access = access, .share = share});
    }
    return g_open(path, access, share, security, disposition, flags, model);
}

std::vector<ToolOpen> NotedToolOpens()
{
    const std::scoped_lock lock(g_toolOpensLock);
    return g_toolOpens;
}

// The rest of the setup may be writing, renaming or removing the tool meanwhile. An open that asks to read, write, run
// or remove it, or that does not share all of that, keeps the setup from doing so for as long as the handle lasts.
void ExpectNoOpenKeepsTheSetupOut(const std::vector<ToolOpen>& opens)
{
    constexpr DWORD kSharesAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    constexpr DWORD kDataOrRemoval = GENERIC_ALL | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | FILE_READ_DATA |
                                     FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_EXECUTE | DELETE;
    EXPECT_THAT(opens, testing::Not(IsEmpty())) << "the host looks at the tool";
    for (const ToolOpen& open : opens) {
        EXPECT_EQ(open.access & kDataOrRemoval, 0u) << open.path << kelv::FormatText(L" with 0x%08X", open.access);
        EXPECT_EQ(open.share, kSharesAll) << open.path;
    }
}

// Setups that leave a process running when they end: the tool that they installed, a browser's page, or a helper of
// their own, played by the installer's helper, which ends when the case lets it.
class LingeringSetupUnclogTool : public RealSetupUnclogTool
{
protected:
    LingeringSetupUnclogTool()
    {
        g_assignFirst = reinterpret_cast<decltype(g_assignFirst)>(m_assign.Former());
        g_open = reinterpret_cast<decltype(g_open)>(m_open.Former());
        EXPECT_TRUE(g_assignFirst && g_open);
    }

    ~LingeringSetupUnclogTool() override { ForgetTheInstaller(); }

    static void ForgetTheInstaller()
    {
        g_installingThread = 0;
        g_jobWaits = 0;
        if (const HANDLE process = g_installerProcess.exchange(nullptr))
            CloseHandle(process);
    }

    // The helper still runs, and so the folders stay; once it has ended, they go.
    static void ExpectFoldersKeptUntilTheHelperEnds(bool isElevated)
    {
        ASSERT_TRUE(rig::WaitUntil([] { return !Runs(tool::kHelper).empty(); }));
        EXPECT_FALSE(Runs(tool::kHelper).back().result) << "the helper has not ended";
        const tool::InstallerPlace place = tool::LastInstallerPlace();
        EXPECT_TRUE(kelv::PathIsListed(place.folder)) << place.folder;
        if (isElevated)
            EXPECT_TRUE(kelv::PathIsListed(place.temporaryFolder)) << place.temporaryFolder;
        tool::EndHelper();
        EXPECT_TRUE(rig::WaitUntil([&] { return !kelv::PathIsListed(place.folder); })) << place.folder;
        if (isElevated)
            EXPECT_TRUE(rig::WaitUntil([&] { return !kelv::PathIsListed(place.temporaryFolder); }))
                << place.temporaryFolder;
    }

private:
    const rig::ScopedImportPatch m_assign{rig::LoadKelv(), "AssignProcessToJobObject",
                                          reinterpret_cast<void*>(AssignAndKeepTheFirst)};
    const rig::ScopedImportPatch m_open{rig::LoadKelv(), "CreateFileW", reinterpret_cast<void*>(NoteToolOpen)};
};

TEST_F(LingeringSetupUnclogTool, ReturnsAndStartsTheToolWhileWhatTheSetupLeftRuns)
{
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        // The second host finds the tool that the first one installed, which the installer replaces.
        tool::Publish({.helper = Helper::AfterInstalling});
        const std::size_t tools = Runs(tool::kTool).size();
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        EXPECT_TRUE(rig::WaitUntil([&] { return Runs(tool::kTool).size() == tools + 1; }));
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"CobrithSetup.exe] ended with 3010"));
        ExpectFoldersKeptUntilTheHelperEnds(isElevated);
    }
}

TEST_F(LingeringSetupUnclogTool, TakesAToolThatWasThereForTheNewOneOnlyOnceItHasChanged)
{
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        tool::Install();
        tool::Publish({.helper = Helper::InstallsWhenLet});
        ForgetTheInstaller();
        g_toolOpens.clear();
        g_notesToolOpens = true;
        const std::size_t tools = Runs(tool::kTool).size();
        rig::Background call([&] { return Download(); });
        // The installing thread waits for the job only once the installer has ended, and after each look at the tool.
        ASSERT_TRUE(rig::WaitUntil([&] { return g_jobWaits >= 1 || call.IsDone(); }));
        EXPECT_FALSE(call.IsDone());
        EXPECT_EQ(Runs(tool::kTool).size(), tools);
        // What the rest of the setup would meet if it replaced the tool now.
        g_notesToolOpens = false;
        ExpectNoOpenKeepsTheSetupOut(NotedToolOpens());

        tool::LetHelperInstall();
        EXPECT_EQ(call.Join(), 0);
        EXPECT_TRUE(rig::WaitUntil([&] { return Runs(tool::kTool).size() == tools + 1; }));
        ExpectFoldersKeptUntilTheHelperEnds(isElevated);
    }
}

// "Process Creation Flags": a child started with CREATE_BREAKAWAY_FROM_JOB fails with access denied unless its job
// allows breakaway.
TEST_F(UnclogTool, AChildThatAsksToLeaveTheInstallersJobStarts)
{
    tool::Publish({.startsChildThatLeavesTheJob = true});
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_EQ(tool::BreakawayError(), 0);
    EXPECT_TRUE(rig::WaitUntil([] { return !Runs(standin::programs::kRecorder).empty(); }));
    ExpectToolStarted();
}

// What another program of the user's adds to the folder before it is closed to them, such as a module that the
// installer would load. This one is loaded by nothing, so that the installer would run beside it.
TEST_F(UnclogTool, AnInstallerIsNotRunBesideWhatOthersPutInItsFolder)
{
    tool::Publish();
    static decltype(&WriteFile) write = nullptr;
    static int plants = 0;
    const decltype(&WriteFile) writeAndPlant = [](HANDLE file, const void* data, DWORD size, DWORD* written,
                                                  OVERLAPPED* overlapped) -> BOOL {
        const BOOL isWritten = write(file, data, size, written, overlapped);
        const kelv::CString path = kelv::RealPath(file);
        if (kelv::FileNameOf(path).EqualsNoCase(tool::kInstaller) &&
            kelv::FileNameOf(kelv::FolderOf(path)).StartsWith(L"KelvRun-"))
            plants += kelv::WriteFileBytes(kelv::JoinPath(kelv::FolderOf(path), L"planted.dll"), kelv::AsBytes("x"));
        return isWritten;
    };
    const rig::ScopedImportPatch patch(rig::LoadKelv(), "WriteFile", reinterpret_cast<void*>(writeAndPlant));
    write = reinterpret_cast<decltype(write)>(patch.Former());
    ASSERT_TRUE(write);
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        ExpectFailureMessage();
        EXPECT_EQ(plants, isElevated ? 1 : 2);
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
    }
}

// Another program of the user's may have mapped the downloaded installer to write to it before it was checked, and
// change it while it is copied.
TEST_F(UnclogTool, TheInstallerThatRunsIsTheOneThatWasChecked)
{
    tool::Publish();
    static decltype(&ReadFile) read = nullptr;
    static int changes = 0;
    const decltype(&ReadFile) readChanged = [](HANDLE file, void* data, DWORD size, DWORD* done,
                                               OVERLAPPED* overlapped) -> BOOL {
        // In the message for MS-DOS: the program runs all the same.
        constexpr DWORD kHarmlessByte = 0x50;
        LARGE_INTEGER at{};
        const bool isFromStart = SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) && at.QuadPart == 0;
        const BOOL isRead = read(file, data, size, done, overlapped);
        if (isRead && isFromStart && done && *done > kHarmlessByte &&
            kelv::FileNameOf(kelv::RealPath(file)).EqualsNoCase(tool::kInstaller)) {
            static_cast<BYTE*>(data)[kHarmlessByte] ^= 1;
            ++changes;
        }
        return isRead;
    };
    const rig::ScopedImportPatch patch(rig::LoadKelv(), "ReadFile", reinterpret_cast<void*>(readChanged));
    read = reinterpret_cast<decltype(read)>(patch.Former());
    ASSERT_TRUE(read);
    ExpectFailureMessage();
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
}

// Another program of the user's may make the new folder, while it is still empty, a mount point to a folder of its
// own; every path through it then leads there. Wine makes no such link, so the library's calls that follow paths are
// sent there, and the folder reads as a mount point.
std::wstring g_elsewhere;
decltype(&CreateFileW) g_createFile = nullptr;
decltype(&GetFileInformationByHandleEx) g_fileInformation = nullptr;
decltype(&ShellExecuteExW) g_shellExecute = nullptr;

std::wstring ThroughTheLink(const wchar_t* path)
{
    static const std::wregex kRunFolder(LR"([A-Za-z]:\\[^"]*?\\KelvRun-[0-9A-Fa-f-]{36})");
    return path ? std::regex_replace(path, kRunFolder, g_elsewhere) : std::wstring();
}

HANDLE WINAPI CreateThroughTheLink(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                   DWORD disposition, DWORD flags, HANDLE pattern)
{
    return g_createFile(ThroughTheLink(path).c_str(), access, share, security, disposition, flags, pattern);
}

BOOL WINAPI ReadAsAMountPoint(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* data, DWORD size)
{
    const BOOL isRead = g_fileInformation(file, kind, data, size);
    if (isRead && kind == FileAttributeTagInfo && kelv::FileNameOf(kelv::RealPath(file)).StartsWith(L"KelvRun-")) {
        auto* const tag = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(data);
        tag->FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        tag->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    }
    return isRead;
}

BOOL WINAPI ExecuteThroughTheLink(SHELLEXECUTEINFOW* request)
{
    SHELLEXECUTEINFOW linked = *request;
    const std::wstring file = ThroughTheLink(request->lpFile);
    const std::wstring folder = ThroughTheLink(request->lpDirectory);
    linked.lpFile = file.c_str();
    linked.lpDirectory = request->lpDirectory ? folder.c_str() : nullptr;
    const BOOL isStarted = g_shellExecute(&linked);
    request->hProcess = linked.hProcess;
    return isStarted;
}

TEST_F(TracedUnclogTool, IsNotRunFromAFolderThatBecameALink)
{
    tool::Publish();
    g_elsewhere = rig::ScratchPath(L"elsewhere").GetString();
    ASSERT_TRUE(kelv::CreateFolders(g_elsewhere.c_str()));
    const HMODULE kelv = rig::LoadKelv();
    const rig::ScopedImportPatch create(kelv, "CreateFileW", reinterpret_cast<void*>(CreateThroughTheLink));
    const rig::ScopedImportPatch read(kelv, "GetFileInformationByHandleEx", reinterpret_cast<void*>(ReadAsAMountPoint));
    const rig::ScopedImportPatch execute(kelv, "ShellExecuteExW", reinterpret_cast<void*>(ExecuteThroughTheLink));
    g_createFile = reinterpret_cast<decltype(g_createFile)>(create.Former());
    g_fileInformation = reinterpret_cast<decltype(g_fileInformation)>(read.Former());
    g_shellExecute = reinterpret_cast<decltype(g_shellExecute)>(execute.Former());
    ASSERT_TRUE(g_createFile && g_fileInformation && g_shellExecute);
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        ExpectRefusal(L"may be a link to elsewhere");
        EXPECT_FALSE(kelv::PathIsListed(kelv::JoinPath(g_elsewhere.c_str(), tool::kInstaller)))
            << "nothing is written where the link leads";
    }
}

// On a memory card formatted FAT, access lists are dropped without an error; on a network share, the server answers
// each read as it likes.
BOOL WINAPI VolumeWithoutAccessLists(HANDLE file, wchar_t* name, DWORD nameSize, DWORD* serial, DWORD* longest,
                                     DWORD* flags, wchar_t* system, DWORD systemSize)
{
    static const auto real = reinterpret_cast<decltype(&GetVolumeInformationByHandleW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetVolumeInformationByHandleW")));
    const BOOL isRead = real(file, name, nameSize, serial, longest, flags, system, systemSize);
    if (flags)
        *flags &= ~DWORD{FILE_PERSISTENT_ACLS};
    return isRead;
}

NTSTATUS NTAPI RemoteVolume(HANDLE file, IO_STATUS_BLOCK* status, void* data, ULONG size, FS_INFORMATION_CLASS kind)
{
    static const auto real = reinterpret_cast<decltype(&NtQueryVolumeInformationFile)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryVolumeInformationFile")));
    const NTSTATUS result = real(file, status, data, size, kind);
    if (result >= 0 && kind == FileFsDeviceInformation) {
        constexpr ULONG kRemoteDevice = 0x10;
        static_cast<FILE_FS_DEVICE_INFORMATION*>(data)->Characteristics |= kRemoteDevice;
    }
    return result;
}

TEST_F(TracedUnclogTool, RunsOnlyFromALocalVolumeThatKeepsAccessLists)
{
    tool::Publish();
    const struct
    {
        const char* import;
        void* replacement;
        const wchar_t* reason;
    } cases[] = {
        {"GetVolumeInformationByHandleW", reinterpret_cast<void*>(VolumeWithoutAccessLists),
         L"lies on a volume that keeps no access lists"},
        {"NtQueryVolumeInformationFile", reinterpret_cast<void*>(RemoteVolume), L"lies on another machine"},
    };
    const EitherHost host;
    for (const auto& row : cases) {
        const rig::ScopedImportPatch patch(rig::LoadKelv(), row.import, row.replacement);
        ASSERT_TRUE(patch.Former()) << row.import;
        for (const bool isElevated : EitherHost::kElevations) {
            SCOPED_TRACE(testing::Message() << row.import << (isElevated ? ", elevated" : ", not elevated"));
            EitherHost::Elevate(isElevated);
            ExpectRefusal(row.reason);
        }
    }
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
}

// What the start asks of Windows. The command of the shell's "open" for a program comes from the machine's class, not
// from the user's own classes, which override it and could name a program of theirs; Wine reads no class for a
// program.
struct StartRequest
{
    kelv::CString application, commandLine, folder;
    DWORD startFlags = 0;
    WORD show = 0;
    BOOL inherits = TRUE;
    DWORD creationFlags = 0;
    std::optional<std::vector<kelv::CString>> environment; // None: the host's own.
    bool hasTemporaryFolder = false; // Whether the folder that its TMP names was there at the start.
};
struct ShellRequest
{
    ULONG mask = 0;
    bool hasOwner = false;
    kelv::CString classKey, verb, file, parameters, folder;
    int show = 0;
};
std::vector<StartRequest> g_starts;
std::vector<ShellRequest> g_shellStarts;
bool g_needsAdministrator = false;
decltype(&CreateProcessW) g_createProcess = nullptr;

// The texts "NAME=value" of an environment block.
std::vector<kelv::CString> EntriesOf(const wchar_t* block)
{
    std::vector<kelv::CString> entries;
    for (const wchar_t* entry = block; *entry; entry += entries.back().GetLength() + 1)
        entries.emplace_back(entry);
    return entries;
}

std::vector<kelv::CString> HostEnvironment()
{
    wchar_t* const block = GetEnvironmentStringsW();
    std::vector<kelv::CString> entries = EntriesOf(block);
    FreeEnvironmentStringsW(block);
    return entries;
}

BOOL WINAPI NoteStart(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* process,
                      SECURITY_ATTRIBUTES* thread, BOOL inherits, DWORD flags, void* environment, const wchar_t* folder,
                      STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    if (!application || !kelv::FileNameOf(application).EqualsNoCase(tool::kInstaller))
        return g_createProcess(application, commandLine, process, thread, inherits, flags, environment, folder, startup,
                               started);
    StartRequest& noted = g_starts.emplace_back(StartRequest{.application = application,
                                                             .commandLine = commandLine ? commandLine : L"",
                                                             .folder = folder ? folder : L"",
                                                             .startFlags = startup->dwFlags,
                                                             .show = startup->wShowWindow,
                                                             .inherits = inherits,
                                                             .creationFlags = flags});
    if (environment && (flags & CREATE_UNICODE_ENVIRONMENT)) {
        noted.environment = EntriesOf(static_cast<const wchar_t*>(environment));
        const auto temporary = std::ranges::find_if(
            *noted.environment, [](const kelv::CString& entry) { return entry.StartsWith(L"TMP="); });
        noted.hasTemporaryFolder = temporary != noted.environment->end() && kelv::FolderExists(temporary->Mid(4));
    } else if (environment) {
        noted.environment = std::vector<kelv::CString>{L"(not a wide block)"};
    }
    if (g_needsAdministrator) {
        constexpr DWORD kElevationRequired = 740;
        SetLastError(kElevationRequired);
        return FALSE;
    }
    return g_createProcess(application, commandLine, process, thread, inherits, flags, environment, folder, startup,
                           started);
}

BOOL WINAPI NoteShellStart(SHELLEXECUTEINFOW* request)
{
    if (!request->lpFile || !kelv::FileNameOf(request->lpFile).EqualsNoCase(tool::kInstaller))
        return g_shellExecute(request);
    g_shellStarts.push_back({request->fMask, request->hwnd != nullptr, rig::NameOfKey(request->hkeyClass),
                             request->lpVerb ? request->lpVerb : L"", request->lpFile,
                             request->lpParameters ? request->lpParameters : L"",
                             request->lpDirectory ? request->lpDirectory : L"", request->nShow});
    // The user declines the prompt.
    SetLastError(ERROR_CANCELLED);
    return FALSE;
}

TEST_F(UnclogTool, IsStartedWithoutTheUsersFileTypes)
{
    tool::Publish();
    const HMODULE kelv = rig::LoadKelv();
    const rig::ScopedImportPatch start(kelv, "CreateProcessW", reinterpret_cast<void*>(NoteStart));
    const rig::ScopedImportPatch execute(kelv, "ShellExecuteExW", reinterpret_cast<void*>(NoteShellStart));
    g_createProcess = reinterpret_cast<decltype(g_createProcess)>(start.Former());
    g_shellExecute = reinterpret_cast<decltype(g_shellExecute)>(execute.Former());
    ASSERT_TRUE(g_createProcess && g_shellExecute);

    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    ASSERT_EQ(g_starts.size(), 1u);
    const StartRequest started = g_starts[0];
    EXPECT_EQ(kelv::FolderOf(started.application), started.folder);
    EXPECT_TRUE(kelv::FileNameOf(started.folder).StartsWith(L"KelvRun-")) << started.folder;
    EXPECT_EQ(started.commandLine, L"\"" + started.application + L"\" " + kParameters);
    EXPECT_TRUE(started.startFlags & STARTF_USESHOWWINDOW);
    EXPECT_EQ(started.show, SW_SHOWNORMAL);
    EXPECT_THAT(g_shellStarts, IsEmpty()) << "no class is read for a start that needs no prompt";
    EXPECT_EQ(Runs(tool::kInstaller).at(0).arguments, kParameters);

    // An installer that asks to run as an administrator is started through the shell, which asks the user.
    g_needsAdministrator = true;
    ExpectFailureMessage();
    ASSERT_EQ(g_starts.size(), 2u);
    ASSERT_EQ(g_shellStarts.size(), 1u);
    const ShellRequest request = g_shellStarts[0];
    EXPECT_EQ(request.mask,
              ULONG{SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_CLASSKEY});
    EXPECT_TRUE(request.hasOwner);
    EXPECT_TRUE(request.classKey.EqualsNoCase(L"\\REGISTRY\\MACHINE\\SOFTWARE\\Classes\\exefile")) << request.classKey;
    EXPECT_EQ(request.verb, L"open");
    EXPECT_EQ(request.file, g_starts[1].application);
    EXPECT_EQ(request.parameters, kParameters);
    EXPECT_EQ(request.folder, g_starts[1].folder);
    EXPECT_EQ(request.show, SW_SHOWNORMAL);
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
}

// An installer may unpack into its temporary folder and then load or start what it unpacked: an elevated one gets a
// folder of its own, and a host whose token is the user's passes its environment as it stands.
TEST_F(UnclogTool, AnElevatedInstallerHasATemporaryFolderOfItsOwn)
{
    tool::Publish();
    const rig::ScopedImportPatch start(rig::LoadKelv(), "CreateProcessW", reinterpret_cast<void*>(NoteStart));
    g_createProcess = reinterpret_cast<decltype(g_createProcess)>(start.Former());
    ASSERT_TRUE(g_createProcess);
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", L"C:\\windows\\system32;C:\\Users\\Bob\\Tools"));
    const auto isTemporary = [](const kelv::CString& entry) {
        return entry.StartsWith(L"TMP=") || entry.StartsWith(L"TEMP=");
    };
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        g_starts.clear();
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        ASSERT_EQ(g_starts.size(), 1u);
        const StartRequest& started = g_starts[0];
        EXPECT_FALSE(started.inherits) << "no handle of the host's";
        if (!isElevated) {
            EXPECT_FALSE(started.environment) << "the host's own";
            continue;
        }
        ASSERT_TRUE(started.environment);
        EXPECT_TRUE(started.creationFlags & CREATE_UNICODE_ENVIRONMENT);
        std::vector<kelv::CString> temporary, rest;
        std::ranges::partition_copy(*started.environment, std::back_inserter(temporary), std::back_inserter(rest),
                                    isTemporary);
        ASSERT_EQ(temporary.size(), 2u);
        const kelv::CString folder = temporary[0].Mid(temporary[0].Find(L'=') + 1);
        EXPECT_THAT(temporary, testing::UnorderedElementsAre(L"TMP=" + folder, L"TEMP=" + folder));
        EXPECT_TRUE(kelv::FolderOf(folder).EqualsNoCase(WindowsTemp())) << folder;
        EXPECT_TRUE(kelv::FileNameOf(folder).StartsWith(L"KelvTemp-")) << folder;
        EXPECT_TRUE(started.hasTemporaryFolder);
        EXPECT_FALSE(kelv::PathIsListed(folder)) << "removed with the run folder";

        std::vector<kelv::CString> hosts;
        std::ranges::remove_copy_if(HostEnvironment(), std::back_inserter(hosts), isTemporary);
        EXPECT_EQ(rest, hosts) << "the rest is the host's";
        EXPECT_TRUE(std::ranges::any_of(rest, [](const kelv::CString& entry) {
            return entry.EndsWith(L"=C:\\windows\\system32;C:\\Users\\Bob\\Tools");
        })) << "the user's additions to PATH";
    }
}

// An open by path normalises the path, and so drops a trailing period of a folder's name, which the name of the held
// handle keeps: a user who sets TMP to such a folder can have the copy's path lead to a folder of the user's own. Wine
// does not normalise so, so the library's opens of the copy by its path are sent to another genuine copy.
std::wstring g_otherCopy;

HANDLE WINAPI OpenAnotherCopy(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD disposition, DWORD flags, HANDLE pattern)
{
    static const std::wregex kCopy(LR"(\\KelvRun-[0-9A-Fa-f-]{36}\\CobrithSetup\.exe$)", std::regex::icase);
    const bool isCopy = path && std::regex_search(path, kCopy);
    return g_createFile(isCopy ? g_otherCopy.c_str() : path, access, share, security, disposition, flags, pattern);
}

TEST_F(TracedUnclogTool, RunsOnlyACopyThatItsPathOpens)
{
    tool::Publish();
    g_otherCopy = (kelv::TempFolder() + L"NORVO2\\t\\" + tool::kInstaller).GetString();
    tool::CopyInstallerTo(g_otherCopy.c_str());
    const EitherHost host;
    const rig::ScopedImportPatch patch(rig::LoadKelv(), "CreateFileW", reinterpret_cast<void*>(OpenAnotherCopy));
    g_createFile = reinterpret_cast<decltype(g_createFile)>(patch.Former());
    ASSERT_TRUE(g_createFile);
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "elevated" : "unelevated");
        EitherHost::Elevate(isElevated);
        ExpectRefusal(L"does not open the copy that was checked");
    }
}

// A library that its deployment has not told whose installer to trust trusts none.
TEST_F(TracedUnclogTool, RunsNoInstallerForAPublisherThatIsNotNamed)
{
    tool::Publish();
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kelv::kPublisherKey, kelv::kPublisherValue), ERROR_SUCCESS);
    rig::Background call([&] { return Download(); });
    const HWND message = rig::WaitForWindowShowing(L"could not be installed");
    rig::Screenshot(message, L"unclog_install_failed");
    rig::Close(message);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"No publisher is named"));
}

// The module says where it put the package's information file, which names the program that runs and its arguments:
// one outside the package's folder, such as a file that another program of the user's wrote, names nothing.
TEST_F(TracedUnclogTool, ReadsOnlyAnInformationFileOfThePackagesFolder)
{
    tool::Publish({.informationFolder = kelv::TempFolder() + L"NORVO2"});
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        ExpectRefusal(L"is no file of the download folder");
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The information file"));
    }
}

// Windows opens the device for such a name by path, in any folder, and the copy keeps the installer's name. Wine takes
// the names with superscript digits for files.
TEST_F(TracedUnclogTool, RunsNoInstallerUnderTheNameOfADevice)
{
    for (const wchar_t* name : {L"COM\u00B9.exe", L"lpt\u00B3 .exe"}) {
        SCOPED_TRACE(name);
        tool::Publish({.fileName = name, .installer = name});
        ExpectFailureMessage();
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"bears the name of a device"));
    }
}

TEST_F(UnclogTool, OneDownloadRunsAtATimeAndCanBeCancelled)
{
    tool::Publish();
    downloader::Hold(true);
    rig::Background first([&] { return Download(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_UNCLOG_MESSAGE);
    ASSERT_TRUE(rig::WaitUntil([] { return !downloader::Calls().empty(); }));

    rig::Background second([&] { return Download(); });
    const HWND message = rig::WaitForWindow([&](HWND window) { return window != dialog; });
    EXPECT_THAT(rig::VisibleText(message), rig::HasText(L"being downloaded"));
    rig::Close(message);
    EXPECT_EQ(second.Join(), -1);

    rig::Press(dialog, IDC_UNCLOG_CANCEL);
    EXPECT_EQ(first.Join(), 0);
    EXPECT_THAT(downloader::Calls(), ElementsAre(kDownloadCall, L"DL_Cancel"));

    // The module's giving up is a cancel too: no message waits for an answer.
    downloader::Abandon(true);
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
}

TEST_F(UnclogTool, AnInstallerThatCannotBeTrustedIsNotRun)
{
    tool::CopyInstallerTo(kelv::TempFolder() + L"NORVO2\\Outside.exe");
    const tool::Package packages[] = {
        {.signature = tool::Signature::None},
        {.signature = tool::Signature::Altered},
        {.signature = tool::Signature::Stranger},
        {.installer = L"..\\..\\NORVO2\\Outside.exe"},
        {.parameters = L""},
    };
    for (const tool::Package& package : packages) {
        tool::Publish(package);
        ExpectFailureMessage();
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty()) << &package - packages;
    }
}

TEST_F(UnclogTool, OnlyAProgramOfTheToolsPublisherIsRun)
{
    tool::TrustStranger();
    const tool::Package packages[] = {
        {.signature = tool::Signature::Stranger},
        {.fileName = L"CobrithSetup.com", .installer = L"CobrithSetup.com"},
    };
    for (const tool::Package& package : packages) {
        tool::Publish(package);
        ExpectFailureMessage();
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty()) << &package - packages;
    }

    standin::SetMachineText(kelv::kPublisherKey, kelv::kPublisherValue, L"CN=Kelv test stranger");
    tool::Publish({.signature = tool::Signature::Stranger});
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
}

TEST_F(UnclogTool, OtherFailuresAreReported)
{
    EXPECT_EQ(KELV(PrUnclogToolDownloadDlg)(driver.printerName.c_str(), driver.driverName.c_str(), nullptr,
                                            driver.modelId.c_str()),
              -1);
    ExpectFailureMessage();

    tool::Publish({.hasTool = false});
    ExpectFailureMessage();
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);

    tool::Publish();
    downloader::FailWith(downloader::kNoConnection);
    ExpectFailureMessage();
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u) << "nothing was fetched";
    downloader::FailWith(0);

    DeleteFileW(driver.stringsFile.c_str());
    EXPECT_EQ(Download(), 1);
    EmptyTheResourceModule();
    EXPECT_EQ(Download(), -1);
    EXPECT_EQ(GetModuleHandleW(driver.resourceModule.c_str()), nullptr);
    DeleteFileW(driver.resourceModule.c_str());
    EXPECT_EQ(Download(), -1);
}

TEST_F(UnclogTool, ADownloaderWithoutItsExportHidesTheDialogBeforeTheInstallFails)
{
    tool::Publish();
    driver.InstallFile(L"resources_en.dll", L"NO_DOWNLOAD.DLL");
    driver.SetVifKey(L"DownLoad", L"FRESKADLL", L"NO_DOWNLOAD.DLL");
    rig::Background call([&] { return Download(); });
    const HWND failure = rig::WaitForWindowShowing(L"could not be installed");
    const HWND dialog = GetWindow(failure, GW_OWNER);
    ASSERT_TRUE(GetDlgItem(dialog, IDC_UNCLOG_PROGRESS));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the empty download counts as done";
    rig::Close(failure);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
    EXPECT_THAT(downloader::Calls(), IsEmpty());
}

TEST_F(UnclogTool, TheStatusWindowOffersToFetchIt)
{
    tool::Publish();
    ClogTheQueue();
    rig::StatusWindow window(driver);
    const HWND offer = rig::WaitForWindowWithControl(IDC_UNCLOG_OFFER_MESSAGE);
    rig::Review(offer, L"unclog_offer_download");
    rig::Press(offer, IDC_UNCLOG_OFFER_NEVER);
    rig::Press(offer, IDC_UNCLOG_OFFER_CANCEL);
    ASSERT_TRUE(rig::WaitUntilClosed(offer));
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"SuppAutoPopupNeverOff"), 1u);

    rig::Press(window.Handle(), IDC_TROUBLE_BTN);
    const HWND question = rig::WaitForWindowShowing(L"download and install it now");
    EXPECT_THAT(downloader::Calls(), IsEmpty());
    rig::Press(question, IDYES);
    // The monitor program that fetches the tool runs as an administrator, and finds the tool as its installer left it.
    ExpectToolStarted();
    EXPECT_EQ(Runs(standin::programs::kMonitorProgram).back().arguments, L"/UCDL /P \"Bob's\"");
}

TEST_F(UnclogTool, TheStatusWindowAsksBeforeItStartsItUnasked)
{
    tool::Install();
    ClogTheQueue();
    rig::StatusWindow window(driver);
    const HWND offer = rig::WaitForWindowWithControl(IDC_UNCLOG_OFFER_MESSAGE);
    rig::Review(offer, L"unclog_offer_start");
    EXPECT_FALSE(rig::IsShown(offer, IDC_UNCLOG_OFFER_NEVER));
    rig::Close(offer);
    EXPECT_THAT(Runs(tool::kTool), IsEmpty());
    rig::Press(offer, IDC_UNCLOG_OFFER_START);
    ExpectToolStarted();

    rig::Press(window.Handle(), IDC_TROUBLE_BTN);
    EXPECT_TRUE(rig::WaitUntil([] { return Runs(tool::kTool).size() == 2; }));
}

// The downloader module runs with the host's rights: for an elevated host, into a folder that the user's programs can
// neither fill nor make a link, in place of the user's NORVO, and the installer is checked there.
decltype(&CreateFileW) g_openFile = nullptr;
std::vector<kelv::CString> g_installerOpens;

HANDLE WINAPI NoteInstallerOpen(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE pattern)
{
    if (path && kelv::FileNameOf(path).EqualsNoCase(tool::kInstaller))
        g_installerOpens.emplace_back(path);
    return g_openFile(path, access, share, security, disposition, flags, pattern);
}

TEST_F(UnclogTool, AnElevatedHostDownloadsIntoAFolderOfItsOwn)
{
    tool::Publish();
    const rig::ScopedImportPatch open(rig::LoadKelv(), "CreateFileW", reinterpret_cast<void*>(NoteInstallerOpen));
    g_openFile = reinterpret_cast<decltype(g_openFile)>(open.Former());
    ASSERT_TRUE(g_openFile);
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        g_installerOpens.clear();
        const std::size_t runs = Runs(tool::kInstaller).size();
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        EXPECT_EQ(Runs(tool::kInstaller).size(), runs + 1);

        const kelv::CString folder = downloader::LastFolder();
        const kelv::CString userFolder = kelv::TempFolder() + L"NORVO\\";
        ASSERT_FALSE(g_installerOpens.empty());
        EXPECT_EQ(g_installerOpens[0], folder + L"Cobrith\\" + tool::kInstaller) << "checked where it was downloaded";
        if (isElevated) {
            const kelv::CString made = folder.Left(folder.GetLength() - 1);
            EXPECT_TRUE(kelv::FolderOf(made).EqualsNoCase(WindowsTemp())) << folder;
            EXPECT_TRUE(kelv::FileNameOf(made).StartsWith(L"KelvDownload-")) << folder;
            EXPECT_FALSE(kelv::PathIsListed(made)) << "removed with the package once the tool has started";
        } else {
            EXPECT_EQ(folder, userFolder);
        }
    }
}

// Once the package is downloaded, another program of the user's rewrites the information file in the user's NORVO,
// which names a program that the publisher signed, with arguments of its own.
decltype(&GetPrivateProfileStringW) g_readIni = nullptr;
constexpr wchar_t kPlantedParameters[] = L"/S /PLANTED";

DWORD WINAPI ReadRewrittenPackage(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, wchar_t* text,
                                  DWORD size, const wchar_t* file)
{
    if (file && kelv::FileNameOf(file).EqualsNoCase(L"Information.ini")) {
        const kelv::CString planted = kelv::TempFolder() + L"NORVO\\Cobrith\\";
        tool::CopyInstallerTo(planted + L"Planted.exe");
        const kelv::CString information = planted + L"Information.ini";
        WritePrivateProfileStringW(L"Common", L"Installer", planted + L"Planted.exe", information);
        WritePrivateProfileStringW(L"Common", L"SilentInstallEx", kPlantedParameters, information);
    }
    return g_readIni(section, key, fallback, text, size, file);
}

TEST_F(UnclogTool, AnElevatedHostRunsNoPackageThatTheUsersNorvoHolds)
{
    tool::Publish();
    const rig::ScopedImportPatch read(rig::LoadKelv(), "GetPrivateProfileStringW",
                                      reinterpret_cast<void*>(ReadRewrittenPackage));
    g_readIni = reinterpret_cast<decltype(g_readIni)>(read.Former());
    ASSERT_TRUE(g_readIni);
    const EitherHost host;
    EitherHost::Elevate(true);
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    ASSERT_EQ(Runs(tool::kInstaller).size(), 1u);
    EXPECT_EQ(Runs(tool::kInstaller)[0].arguments, kParameters);
}

// A folder that cannot be had, or lies where access lists bind nothing, takes no download for an elevated host.
UINT WINAPI NoWindowsFolder(wchar_t*, UINT)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
}

TEST_F(TracedUnclogTool, AnElevatedHostDownloadsNothingWithoutAFolderOfItsOwn)
{
    tool::Publish();
    const struct
    {
        const char* import;
        void* replacement;
        const wchar_t* reason;
    } cases[] = {
        {"GetSystemWindowsDirectoryW", reinterpret_cast<void*>(NoWindowsFolder), L"cannot be made"},
        {"GetVolumeInformationByHandleW", reinterpret_cast<void*>(VolumeWithoutAccessLists),
         L"lies on a volume that keeps no access lists"},
    };
    const EitherHost host;
    EitherHost::Elevate(true);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.import);
        const rig::ScopedImportPatch patch(rig::LoadKelv(), row.import, row.replacement);
        ASSERT_TRUE(patch.Former());
        ExpectRefusal(row.reason);
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The download folder"));
        EXPECT_THAT(downloader::Calls(), IsEmpty());
    }
}

// A program of the user's can add a root certificate of its own to the user's roots, which WinTrust counts, and sign
// with the publisher's name under it: an elevated host trusts only the machine's roots, a host whose token is the
// user's the user's too. The chain that the library asks of the machine is noted.
class UnclogToolTrustedByTheUser : public TracedUnclogTool
{
protected:
    UnclogToolTrustedByTheUser() : TracedUnclogTool(Roots::UsersAlone) {}
};

struct ChainRequest
{
    HCERTCHAINENGINE engine;
    std::vector<std::string> usages;
    std::optional<FILETIME> time;        // None: now.
    std::optional<DWORD> policySettings; // Of the registry, when the policy was told them.
    const char* policy = nullptr;
};
std::vector<ChainRequest> g_chainRequests;
decltype(&CertGetCertificateChain) g_getChain = nullptr;
decltype(&CertVerifyCertificateChainPolicy) g_verifyChain = nullptr;

BOOL WINAPI NoteChainRequest(HCERTCHAINENGINE engine, const CERT_CONTEXT* certificate, FILETIME* time,
                             HCERTSTORE others, CERT_CHAIN_PARA* request, DWORD flags, void* reserved,
                             const CERT_CHAIN_CONTEXT** chain)
{
    ChainRequest& noted = g_chainRequests.emplace_back(ChainRequest{.engine = engine});
    if (time)
        noted.time = *time;
    const CERT_ENHKEY_USAGE& usage = request->RequestedUsage.Usage;
    for (DWORD i = 0; i < usage.cUsageIdentifier; ++i)
        noted.usages.emplace_back(usage.rgpszUsageIdentifier[i]);
    return g_getChain(engine, certificate, time, others, request, flags, reserved, chain);
}

BOOL WINAPI NotePolicyRequest(const char* policy, const CERT_CHAIN_CONTEXT* chain, CERT_CHAIN_POLICY_PARA* request,
                              CERT_CHAIN_POLICY_STATUS* status)
{
    if (g_chainRequests.empty())
        return g_verifyChain(policy, chain, request, status);
    ChainRequest& noted = g_chainRequests.back();
    noted.policy = policy;
    if (policy == CERT_CHAIN_POLICY_AUTHENTICODE && request->pvExtraPolicyPara)
        noted.policySettings = static_cast<const AUTHENTICODE_EXTRA_CERT_CHAIN_POLICY_PARA*>(request->pvExtraPolicyPara)
                                   ->dwRegPolicySettings;
    if (policy != CERT_CHAIN_POLICY_AUTHENTICODE_TS)
        return g_verifyChain(policy, chain, request, status);
    if (request->pvExtraPolicyPara)
        noted.policySettings =
            static_cast<const AUTHENTICODE_TS_EXTRA_CERT_CHAIN_POLICY_PARA*>(request->pvExtraPolicyPara)
                ->dwRegPolicySettings;
    if (g_verifyChain(policy, chain, request, status))
        return TRUE;
    // Wine does not know the time stamp policy and fails the call. Without settings that relax it, the policy judges
    // the chain's trust status as the base policy does; the chain was asked for time stamping.
    CERT_CHAIN_POLICY_PARA base{.cbSize = sizeof base, .dwFlags = request->dwFlags, .pvExtraPolicyPara = nullptr};
    return g_verifyChain(CERT_CHAIN_POLICY_BASE, chain, &base, status);
}

// The library's requests of the chain engine and its policies, noted for the rest of the scope.
class NotedChains
{
public:
    NotedChains()
    {
        g_getChain = reinterpret_cast<decltype(g_getChain)>(m_chain.Former());
        g_verifyChain = reinterpret_cast<decltype(g_verifyChain)>(m_policy.Former());
        EXPECT_TRUE(g_getChain && g_verifyChain);
    }

private:
    const rig::ScopedImportPatch m_chain{rig::LoadKelv(), "CertGetCertificateChain",
                                         reinterpret_cast<void*>(NoteChainRequest)};
    const rig::ScopedImportPatch m_policy{rig::LoadKelv(), "CertVerifyCertificateChainPolicy",
                                          reinterpret_cast<void*>(NotePolicyRequest)};
};

TEST_F(UnclogToolTrustedByTheUser, RunsForAnElevatedHostOnlyUnderARootOfTheMachine)
{
    tool::Publish();
    const NotedChains chains;
    const EitherHost host;
    EitherHost::Elevate(true);
    ExpectRefusal(L"leads to no root of the machine's");
    ASSERT_EQ(g_chainRequests.size(), 1u);
    EXPECT_EQ(g_chainRequests[0].engine, HCCE_LOCAL_MACHINE);
    EXPECT_THAT(g_chainRequests[0].usages, ElementsAre(szOID_PKIX_KP_CODE_SIGNING));
    EXPECT_EQ(g_chainRequests[0].policy, CERT_CHAIN_POLICY_AUTHENTICODE);
    EXPECT_EQ(g_chainRequests[0].policySettings, 0u) << "no settings of the user's relax the policy";

    g_chainRequests.clear();
    EitherHost::Elevate(false);
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
    EXPECT_THAT(g_chainRequests, IsEmpty());
}

// A time stamp is an unsigned attribute of the signature, which whoever rewrites the package can replace or add to:
// with one of an authority under a root of the user's alone, or beside another, it must not choose when the
// publisher's certificate is judged. The WinTrust of Wine reads no stamp's signer (the countersigner), so the signature
// is given one or two: each a stamp of a time after the publisher's certificate has expired and while the authority's
// is still valid, which WinTrust found sound or not.
FILETIME g_stampTime{};
CRYPT_PROVIDER_CERT g_stamperCertificate{};
CRYPT_PROVIDER_SGNR g_stamps[2]{};
DWORD g_stampCount = 0;
CRYPT_PROVIDER_SGNR g_stampedSigner{};
decltype(&WTHelperGetProvSignerFromChain) g_getSigner = nullptr;

CRYPT_PROVIDER_SGNR* WINAPI StampedSigner(CRYPT_PROVIDER_DATA* data, DWORD signer, BOOL isCounterSigner,
                                          DWORD counterSigner)
{
    if (isCounterSigner)
        return signer == 0 && counterSigner < g_stampCount ? &g_stamps[counterSigner] : nullptr;
    const CRYPT_PROVIDER_SGNR* const found = g_getSigner(data, signer, FALSE, 0);
    if (!found)
        return nullptr;
    // WinTrust's time for the signer's chain is a stamp's. A copy, so that what WinTrust frees stays as it made it.
    g_stampedSigner = *found;
    g_stampedSigner.sftVerifyAsOf = g_stampTime;
    g_stampedSigner.csCounterSigners = g_stampCount;
    g_stampedSigner.pasCounterSigners = g_stamps;
    return &g_stampedSigner;
}

struct Stamp
{
    const char* name;
    bool isTheMachines; // Whether the authority is under a root of the machine's, or of the user's alone.
    DWORD fault;        // What WinTrust found of the stamp.
    DWORD count;        // How many stamps the signer carries, each of them this one.
    bool isJudgedAtTheStamp;
};

constexpr Stamp kStamps[] = {
    {"UnderARootOfTheUsersAlone", false, 0, 1, false},
    {"UnderARootOfTheMachines", true, 0, 1, true},
    {"FoundFaulty", true, static_cast<DWORD>(TRUST_E_TIME_STAMP), 1, false},
    // Nothing says which of several stamps WinTrust took the signer's time from.
    {"OneOfTwo", true, 0, 2, false},
};

// Whose roots hold the authority's, as they stand when the process begins to use them: Wine reads the machine's
// roots once, so each stamp has a process of its own.
class StamperTrust
{
protected:
    explicit StamperTrust(const Stamp& stamp) { tool::TrustStamper(stamp.isTheMachines); }
};

class StampedUnclogTool : private StamperTrust, public TracedUnclogTool, public testing::WithParamInterface<Stamp>
{
protected:
    StampedUnclogTool() : StamperTrust(GetParam()) {}
};

TEST_P(StampedUnclogTool, IsJudgedAtTheStampsTimeForAnElevatedHostOnlyUnderARootOfTheMachine)
{
    const Stamp& row = GetParam();
    tool::Publish();
    const kelv::Bytes encoded = tool::StamperCertificate();
    const kelv::Unique<const CERT_CONTEXT*, CertFreeCertificateContext> stamper(
        CertCreateCertificateContext(X509_ASN_ENCODING, encoded.data(), static_cast<DWORD>(encoded.size())));
    ASSERT_TRUE(stamper);
    // Twenty years from now: the publisher's certificate is valid for ten, the authority's for a hundred.
    constexpr ULONGLONG kTwentyYears = 20ULL * 366 * 24 * 60 * 60 * 10'000'000;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG later = ((ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime) + kTwentyYears;
    g_stampTime = {.dwLowDateTime = static_cast<DWORD>(later), .dwHighDateTime = static_cast<DWORD>(later >> 32)};
    g_stamperCertificate = {.cbStruct = sizeof g_stamperCertificate, .pCert = stamper.Get()};
    for (CRYPT_PROVIDER_SGNR& stamp : g_stamps) {
        stamp = {.cbStruct = sizeof stamp,
                 .sftVerifyAsOf = g_stampTime,
                 .csCertChain = 1,
                 .pasCertChain = &g_stamperCertificate,
                 .dwError = row.fault};
    }
    g_stampCount = row.count;
    const rig::ScopedImportPatch signers(rig::LoadKelv(), "WTHelperGetProvSignerFromChain",
                                         reinterpret_cast<void*>(StampedSigner));
    g_getSigner = reinterpret_cast<decltype(g_getSigner)>(signers.Former());
    ASSERT_TRUE(g_getSigner);
    const NotedChains chains;
    const EitherHost host;
    EitherHost::Elevate(true);

    if (row.isJudgedAtTheStamp) {
        ExpectRefusal(L"judged at its time stamp's time");
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The signature of"));
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"leads to no root of the machine's"))
            << "the publisher's certificate has expired by then";
    } else {
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"judged at the current time"));
    }

    // The stamp's chain is asked for first, unless WinTrust found the stamp faulty or it is not the only one.
    const bool isStampChecked = row.fault == 0 && row.count == 1;
    const std::size_t perCheck = isStampChecked ? 2 : 1;
    ASSERT_GE(g_chainRequests.size(), perCheck);
    if (isStampChecked) {
        const ChainRequest& stamp = g_chainRequests[0];
        EXPECT_EQ(stamp.engine, HCCE_LOCAL_MACHINE);
        EXPECT_THAT(stamp.usages, ElementsAre(szOID_PKIX_KP_TIMESTAMP_SIGNING));
        ASSERT_TRUE(stamp.time);
        EXPECT_EQ(CompareFileTime(&*stamp.time, &g_stampTime), 0);
        EXPECT_EQ(stamp.policy, CERT_CHAIN_POLICY_AUTHENTICODE_TS);
        EXPECT_EQ(stamp.policySettings, 0u) << "no settings of the user's relax the policy";
    }
    const ChainRequest& publisher = g_chainRequests[perCheck - 1];
    EXPECT_EQ(publisher.engine, HCCE_LOCAL_MACHINE);
    EXPECT_THAT(publisher.usages, ElementsAre(szOID_PKIX_KP_CODE_SIGNING));
    EXPECT_EQ(publisher.time.has_value(), row.isJudgedAtTheStamp);
    EXPECT_EQ(publisher.policy, CERT_CHAIN_POLICY_AUTHENTICODE);
}

INSTANTIATE_TEST_SUITE_P(UnclogTool, StampedUnclogTool, testing::ValuesIn(kStamps),
                         [](const testing::TestParamInfo<Stamp>& info) { return std::string(info.param.name); });

} // namespace
