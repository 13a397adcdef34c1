/*
 * Exercises CJobClogUtyTool, which tells from the print queue whether a job is stuck, turns a
 * communication error into CommunicationError3 for it, and starts the tool that the registry
 * names. The queue tests play spooler answers against the one answer kept in
 * GetApp().m_pstUnclogJobInfo; it outlives a call, so a test that needs a new look resets it
 * first. The start tests patch ShellExecuteExW and CreateProcessW with functions that note each
 * request in globals, so the tool itself never runs. Those globals outlive a test too.
 */
#include "status/job_clog_tool.h"

#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/programs.h"
#include "printer/notify_items.h"
#include "standins/spooler/spooler.h"
#include "status/served_printer.h"
#include "support/background.h"
#include "support/clock.h"
#include "support/library.h"
#include "support/window.h"

#include <aclapi.h>
#include <shellapi.h>

namespace kelv {
namespace {

namespace spooler = standin::spooler;
using Tool = CJobClogUtyTool;
using testing::Not;
using namespace std::chrono_literals;

// Error alone does not make a job stuck; it has to be printing or restarting as well.
constexpr DWORD kStuck = JOB_STATUS_ERROR | JOB_STATUS_PRINTING;

class JobClog : public rig::ServedPrinter
{
protected:
    // Make() honours this wish of the user; DetermineCommunicationError3 with MONITOR_ITEM_NO_CARE
    // does not.
    void SetNoticeWanted(bool wanted) const
    {
        CRegistry(HKEY_CURRENT_USER, NotifyKeyPath(GetApp().baseInfo.currentUserKey), CRegistry::Mode::Create)
            .SetDWORDValue(L"018", wanted);
    }

    // Drops the kept answer before looking, so the spooler is really asked; without that, a change
    // in the queue could stay unseen for five seconds.
    SpoolerJobState FreshState() const
    {
        GetApp().m_pstUnclogJobInfo.reset();
        return Tool::CheckJobStateInSpooler(name);
    }

    const CString name = driver.printerName;
};

TEST_F(JobClog, FindsAJobInErrorAnywhereInTheQueue)
{
    EXPECT_EQ(FreshState().jobCount, 0U);
    // The first job stays as it was queued and the second takes each status, so a look that
    // stopped at the head of the queue would miss the stuck rows.
    const DWORD first = spooler::QueueJob(driver.printerName);
    const DWORD second = spooler::QueueJob(driver.printerName);
    const std::pair<DWORD, bool> cases[] = {{JOB_STATUS_ERROR, false},
                                            {JOB_STATUS_PRINTING | JOB_STATUS_RESTART, false},
                                            {JOB_STATUS_ERROR | JOB_STATUS_RESTART, true},
                                            {kStuck, true}};
    for (const auto& [status, inError] : cases) {
        spooler::SetJobStatus(driver.printerName, second, status);
        const SpoolerJobState state = FreshState();
        EXPECT_EQ(state.hasJobInError, inError) << status;
        EXPECT_EQ(state.jobCount, 2U);
        EXPECT_EQ(state.firstJobId, first);
    }

    // One listing call passes and the next fails, once. A queue is usually listed by asking for
    // the size and then fetching, so this hits the fetch.
    spooler::Fail(spooler::Call::ListJobs, {.times = 1, .after = 1});
    EXPECT_TRUE(FreshState().hasJobInError) << "a failed fetch is tried again";
    EXPECT_TRUE(GetApp().m_pstUnclogJobInfo);
    // Now the listing keeps failing. The look gives up, says so in listed and reports no job in
    // error; the handle count below shows that the printer is closed on this path too.
    spooler::Fail(spooler::Call::ListJobs);
    const SpoolerJobState unlisted = FreshState();
    EXPECT_FALSE(unlisted.listed) << "but not for ever";
    EXPECT_FALSE(unlisted.hasJobInError);
    EXPECT_EQ(spooler::OpenHandleCount(), 0U);
}

// Whatever the spooler answered, even that it cannot open or list the queue, is the answer for five seconds.
TEST_F(JobClog, AFailedLookServesAsLongAsAnAnswer)
{
    const struct
    {
        const char* what;
        spooler::Call call;
        // A printer that cannot be opened still counts as listed, with no job in error; only a
        // failed listing clears the flag.
        bool listed;
    } cases[] = {
        {"a printer that cannot be opened", spooler::Call::Open, true},
        {"a queue that cannot be listed", spooler::Call::ListJobs, false},
    };
    rig::HeldClock clock(GetModuleHandleW(nullptr));
    spooler::QueueJob(driver.printerName, {.status = kStuck});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        spooler::Fail(row.call);
        EXPECT_EQ(FreshState().listed, row.listed);
        spooler::ClearFailures();
        clock.Advance(4s);
        // The spooler would show the stuck job by now, so a look that finds none has used the kept
        // answer. It serves at four seconds and no longer at exactly five.
        const SpoolerJobState kept = Tool::CheckJobStateInSpooler(name);
        EXPECT_EQ(std::pair(kept.listed, kept.hasJobInError), std::pair(row.listed, false));
        clock.Advance(1s);
        EXPECT_TRUE(Tool::CheckJobStateInSpooler(name).hasJobInError);
    }
}

TEST_F(JobClog, AQueueThatCannotBeListedIsTracedAsTheChecksFailure)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    Serve();
    spooler::QueueJob(driver.printerName, {.status = kStuck});
    // Drops the kept answer, checks that the number is left alone, and returns just the text that
    // this call added to the log, so neither case sees the other's lines.
    const auto trace = [&] {
        GetApp().m_pstUnclogJobInfo.reset();
        const int before = rig::TraceLogText().GetLength();
        StatusNumber number = StatusNumber::CommunicationError;
        EXPECT_FALSE(Tool::DetermineCommunicationError3(name, MONITOR_ITEM_NO_CARE, number));
        EXPECT_EQ(number, StatusNumber::CommunicationError);
        return rig::TraceLogText().Mid(before);
    };
    spooler::Fail(spooler::Call::ListJobs);
    const CString unlisted = trace();
    EXPECT_THAT(unlisted, rig::HasText(L"CheckJobStateInSpooler() error\n"));
    EXPECT_THAT(unlisted, Not(rig::HasText(L"not reach error")));

    spooler::ClearFailures();
    // The queue still holds its job, but printing without error is no trouble, and that outcome is
    // traced in other words than a failed listing.
    spooler::SetJobStatus(driver.printerName, spooler::Jobs(driver.printerName).at(0).id, JOB_STATUS_PRINTING);
    const CString empty = trace();
    EXPECT_THAT(empty, rig::HasText(L"after CheckJobStateInSpooler() ... else not reach error\n"));
    EXPECT_THAT(empty, Not(rig::HasText(L"CheckJobStateInSpooler() error")));
}

TEST_F(JobClog, AnAnswerServesOnePrinterForFiveSeconds)
{
    const auto jobCount = [](const CString& printer) { return Tool::CheckJobStateInSpooler(printer).jobCount; };
    rig::HeldClock clock(GetModuleHandleW(nullptr));
    EXPECT_EQ(jobCount(name), 0U);
    spooler::QueueJob(driver.printerName);
    clock.Advance(4s);
    // The kept answer is found by printer name in either case: the queue has a job by now, yet the
    // upper-case name still gives the earlier 0.
    EXPECT_EQ(jobCount(CString(name).MakeUpper()), 0U);
    clock.Advance(1s);
    EXPECT_EQ(jobCount(name), 1U);

    spooler::QueueJob(driver.printerName);
    // A check time in the future makes the age negative, which must not pass for under five
    // seconds, or the answer would serve for an hour more.
    GetApp().m_pstUnclogJobInfo->checkTime += 3600; // As if the clock had been put back.
    EXPECT_EQ(jobCount(name), 2U);
    EXPECT_EQ(jobCount(L"Another printer"), 0U);
}

TEST_F(JobClog, AStuckJobExplainsASilentPrinter)
{
    Serve();
    SetNoticeWanted(true);
    EXPECT_EQ(Make(StatusNumber::CommunicationError).StatusNo(), StatusNumber::CommunicationError);

    spooler::QueueJob(driver.printerName, {.status = kStuck});
    // The look above kept an answer of no jobs, which would hide the job just queued.
    GetApp().m_pstUnclogJobInfo.reset();
    EXPECT_EQ(Make(StatusNumber::Searching).StatusNo(), StatusNumber::Searching);
    EXPECT_EQ(Make(Reply()).StatusNo(), StatusNumber::Ready);
    // Neither a search nor a printer that replies needs an explanation, so the queue is left alone
    // and no answer is kept.
    EXPECT_FALSE(GetApp().m_pstUnclogJobInfo) << "the spooler was asked";

    const CPrinterStatus clogged = Make(StatusNumber::CommunicationError);
    EXPECT_EQ(clogged.StatusNo(), StatusNumber::CommunicationError3);
    EXPECT_EQ(clogged.GetTroubleDialogInfo().kind, TroubleDialogKind::UnclogTool);
    EXPECT_EQ(clogged.LoadOutlineString2(), L"A print job is stuck");

    SetNoticeWanted(false);
    EXPECT_EQ(Make(StatusNumber::CommunicationError).StatusNo(), StatusNumber::CommunicationError);
    // Called directly, the check passes over the user's wish and the number handed in: even
    // PrinterPaused is overwritten. Sparing numbers other than a communication error is thus up to
    // the caller.
    StatusNumber number = StatusNumber::PrinterPaused;
    EXPECT_TRUE(Tool::DetermineCommunicationError3(name, MONITOR_ITEM_NO_CARE, number));
    EXPECT_EQ(number, StatusNumber::CommunicationError3);
}

TEST_F(JobClog, AModelWithoutTheNoticeIsNeverClogged)
{
    // Replaced before Serve, so that the served model lacks the notice. The job is stuck, hence
    // the missing item alone explains the refusal.
    driver.ReplaceInXml(L"CommonInfo.xml", "<iItemNum>UNCLOGGER", "<iItemNum>PAUSE");
    Serve();
    spooler::QueueJob(driver.printerName, {.status = kStuck});
    StatusNumber number = StatusNumber::CommunicationError;
    EXPECT_FALSE(Tool::DetermineCommunicationError3(name, MONITOR_ITEM_NO_CARE, number));
    EXPECT_EQ(number, StatusNumber::CommunicationError);
}

// Globals, because the patched system functions are plain functions that cannot capture a test's
// locals. A text stays until the next request, so a test clears it before a call that should make
// none.
CString g_shellRequest;
CString g_tool;
CString g_directStart;
// Zero lets a start succeed. StartsTheRegisteredToolOrSaysWhyNot leaves an error here, so the
// tests after it set zero before their first start.
DWORD g_startFailure = 0;
// The function that the patch replaced. It is called unchecked, so it has to be set before any
// other program is started.
decltype(&CreateProcessW) g_createProcess = nullptr;

std::vector<CString> g_movedDuringStart;

// Writes the request down as verb|file name|parameters|folder and claims success without starting
// anything. The class key is added only if the mask says so, since hkeyClass has no meaning
// otherwise.
BOOL WINAPI NoteShellRequest(SHELLEXECUTEINFOW* request)
{
    g_shellRequest = FormatText(L"%s|%s|%s|%s", request->lpVerb, FileNameOf(request->lpFile), request->lpParameters,
                                request->lpDirectory ? request->lpDirectory : L"");
    if (request->fMask & SEE_MASK_CLASSKEY)
        g_shellRequest += FormatText(L"|%s", rig::NameOfKey(request->hkeyClass));
    return TRUE;
}

// Notes a start of the tool, which then fails with g_startFailure or, without one, gives this process for the tool's.
BOOL WINAPI NoteDirectStart(const wchar_t* application, wchar_t* commandLine, SECURITY_ATTRIBUTES* process,
                            SECURITY_ATTRIBUTES* thread, BOOL inherits, DWORD flags, void* environment,
                            const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    // Any program but the tool is really started, with its arguments unchanged.
    if (!application || g_tool != application)
        return g_createProcess(application, commandLine, process, thread, inherits, flags, environment, folder, startup,
                               started);
    g_directStart = FormatText(L"%s|%s", commandLine, folder ? folder : L"");
    // What the user's programs would try at the start: to put another tool, or another folder, in its place.
    for (const CString& entry : {CString(application), FolderOf(application)}) {
        // A rename that succeeds shows that the caller does not hold the file or folder. It is
        // undone at once, so that later starts find the tool in place.
        if (MoveFileExW(entry, entry + L"-moved", 0)) {
            g_movedDuringStart.push_back(FileNameOf(entry));
            MoveFileExW(entry + L"-moved", entry, 0);
        }
    }
    if (g_startFailure != 0) {
        SetLastError(g_startFailure);
        return FALSE;
    }
    // The caller of a start owns and closes both handles, so it gets real duplicates and not the
    // pseudo handles of GetCurrentProcess and GetCurrentThread.
    const HANDLE self = GetCurrentProcess();
    return DuplicateHandle(self, self, self, &started->hProcess, 0, FALSE, DUPLICATE_SAME_ACCESS) &&
           DuplicateHandle(self, GetCurrentThread(), self, &started->hThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

TEST_F(JobClog, StartsTheRegisteredToolOrSaysWhyNot)
{
    Serve();
    // As a host that is not elevated: what an elevated one asks of the tool's lists is the next case's.
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), false);
    ASSERT_TRUE(elevation.IsPlayed());
    const rig::ScopedImportPatch shell(GetModuleHandleW(nullptr), "ShellExecuteExW",
                                       reinterpret_cast<void*>(NoteShellRequest));
    const rig::ScopedImportPatch direct(GetModuleHandleW(nullptr), "CreateProcessW",
                                        reinterpret_cast<void*>(NoteDirectStart));
    g_createProcess = reinterpret_cast<decltype(g_createProcess)>(direct.Former());
    ASSERT_TRUE(shell.Former() && g_createProcess);
    const CString tool = rig::ScratchPath(L"unclog.exe");
    g_tool = tool;
    // The registry names the tool, but the file does not exist yet, so the first two calls fail
    // before any start.
    CRegistry(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", CRegistry::Mode::Create)
        .SetStringValue(L"Application File", tool);

    EXPECT_FALSE(Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::CommandToOwner));
    MSG message{};
    // With no owner window the command lands in this thread's own queue; it is removed here so
    // that a later check cannot find it.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 18U);

    // The message box blocks its caller until it is closed, so the call runs on another thread
    // while this one closes the window.
    rig::Background call([&] { return Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::MessageBox); });
    rig::Close(rig::WaitForWindowShowing(L"could not be started"));
    EXPECT_FALSE(call.Join());
    EXPECT_EQ(g_directStart, L"") << "nothing is started without the tool";

    // The tool is the program itself, in its own folder: no file type is read.
    ASSERT_TRUE(WriteFileBytes(tool, AsBytes("MZ")));
    // The name \\server\a" /X holds a quote. It is passed as \" inside the quoted argument;
    // unescaped, it would end the argument and make /X a switch of its own.
    constexpr wchar_t kOddName[] = L"\\\\server\\a\" /X";
    const CString parameters = LR"(/P "\\server\a\" /X" /KELV)";
    EXPECT_TRUE(Tool::ExecUnclogTool(nullptr, kOddName, Tool::FailureNotice::MessageBox));
    EXPECT_EQ(g_directStart, L"\"" + tool + L"\" " + parameters + L"|" + FolderOf(tool));
    EXPECT_EQ(g_shellRequest, L"") << "no shell request when no prompt is needed";

    // Only a tool that asks to run as an administrator goes through the shell, with the machine's class for programs.
    g_startFailure = kElevationRequired;
    EXPECT_TRUE(Tool::ExecUnclogTool(nullptr, kOddName, Tool::FailureNotice::MessageBox));
    EXPECT_TRUE(g_shellRequest.EqualsNoCase(L"open|unclog.exe|" + parameters + L"|" + FolderOf(tool) +
                                            L"|\\REGISTRY\\MACHINE\\SOFTWARE\\Classes\\exefile"))
        << g_shellRequest;

    // Cleared, as the request of the elevated start is still noted.
    g_shellRequest = L"";
    g_startFailure = ERROR_BAD_EXE_FORMAT;
    EXPECT_FALSE(Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::CommandToOwner));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 18U);
    EXPECT_EQ(g_shellRequest, L"") << "any other failure is not retried through the shell";
}

// Wine gives every file the user's own descriptor, so the lists of the tool's folder and of the tool are played, as
// security descriptor strings.
const wchar_t* g_toolFolderList = nullptr;
const wchar_t* g_toolList = nullptr;

DWORD WINAPI PlayedToolLists(HANDLE handle, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL* list, PACL*,
                             PSECURITY_DESCRIPTOR* descriptor)
{
    // One function answers for both objects: the handle tells whether the folder or the tool is
    // asked about, and the matching string supplies the owner and the list.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return ERROR_INVALID_HANDLE;
    return rig::AnswerSecurityInfo(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? g_toolFolderList
                                                                                           : g_toolList,
                                   owner, list, descriptor);
}

// The registry's path is the machine's to choose, but the folder that it names may be one that the user's programs can
// write, and what they put there would run as an administrator: an elevated host starts the tool only when the
// machine's own alone can change it and its folder, and holds both until the start returns.
TEST_F(JobClog, AnElevatedHostStartsOnlyAToolThatTheMachineAloneCanChange)
{
    Serve();
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch direct(self, "CreateProcessW", reinterpret_cast<void*>(NoteDirectStart));
    const rig::ScopedImportPatch lists(self, "GetSecurityInfo", reinterpret_cast<void*>(PlayedToolLists));
    const rig::PlayedElevation elevation(self, true);
    g_createProcess = reinterpret_cast<decltype(g_createProcess)>(direct.Former());
    ASSERT_TRUE(g_createProcess && lists.Former() && elevation.IsPlayed());
    const CString tool = rig::ScratchPath(L"Cobrith\\unclog.exe");
    g_tool = tool;
    g_startFailure = 0;
    ASSERT_TRUE(WriteFileBytes(tool, AsBytes("MZ")));
    CRegistry(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", CRegistry::Mode::Create)
        .SetStringValue(L"Application File", tool);

    constexpr wchar_t kMachines[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
    // 0x100026 lets users add files and subfolders, so they could place something beside the tool.
    constexpr wchar_t kUsersMayAdd[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x100026;;;BU)";
    constexpr wchar_t kUsersMayWrite[] = L"O:BAD:P(A;;FA;;;BA)(A;;FW;;;BU)";
    // The list grants users nothing, but an owner may rewrite the list, so the owner counts as
    // well.
    constexpr wchar_t kUsersOwn[] = L"O:BUD:P(A;;FA;;;SY)(A;;FA;;;BA)";
    // One wrong owner or list, on the folder or on the tool, is enough for a refusal. The last row
    // has both open to users and still starts, as a host that is not elevated gives the tool no
    // more rights than the user has.
    const struct
    {
        bool isElevated;
        const wchar_t* folderList;
        const wchar_t* toolList;
        bool isStarted;
    } cases[] = {
        {true, kMachines, kMachines, true},  {true, kUsersMayAdd, kMachines, false},
        {true, kUsersOwn, kMachines, false}, {true, kMachines, kUsersMayWrite, false},
        {true, kMachines, kUsersOwn, false}, {false, kUsersMayAdd, kUsersMayWrite, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(FormatText(L"elevated %d, %s, %s", row.isElevated, row.folderList, row.toolList).GetString());
        rig::PlayedElevation::Set(row.isElevated);
        g_toolFolderList = row.folderList;
        g_toolList = row.toolList;
        g_directStart = L"";
        EXPECT_EQ(Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::CommandToOwner), row.isStarted);
        EXPECT_EQ(g_directStart.IsEmpty(), !row.isStarted);
        MSG message{};
        EXPECT_EQ(static_cast<bool>(PeekMessageW(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)), !row.isStarted)
            << "the caller's failure path";
        // Without elevation nothing has to be held, so a rename may succeed there; the notes are
        // then cleared for the next row.
        if (row.isElevated)
            EXPECT_THAT(g_movedDuringStart, testing::IsEmpty()) << "renamed between the check and the start";
        g_movedDuringStart.clear();
    }
}

// The shell's "open" and "runas" of a program take their command from the user's own file types, which override the
// machine's for an elevated process too.
TEST_F(JobClog, StartsAProgramWithoutTheUsersFileTypes)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch shell(self, "ShellExecuteExW", reinterpret_cast<void*>(NoteShellRequest));
    const rig::ScopedImportPatch direct(self, "CreateProcessW", reinterpret_cast<void*>(NoteDirectStart));
    const rig::PlayedElevation elevation(self, false);
    g_createProcess = reinterpret_cast<decltype(g_createProcess)>(direct.Former());
    ASSERT_TRUE(shell.Former() && g_createProcess && elevation.IsPlayed());
    const CString tool = rig::ScratchPath(L"unclog.exe");
    g_tool = tool;
    g_startFailure = 0;
    ASSERT_TRUE(WriteFileBytes(tool, AsBytes("MZ")));
    const CString folder = FolderOf(tool);
    const CString started = L"\"" + tool + L"\" /A|" + folder;

    const struct
    {
        const wchar_t* file;
        bool elevate;
        bool isElevated;
        CString directStart;
        CString shellRequest;
        bool isStarted = true;
    } cases[] = {
        // As itself where no prompt is needed, and always in the file's own folder, not the host's current one.
        {L"unclog.exe", false, false, started, L""},
        {L"unclog.exe", false, true, started, L""},
        {L"unclog.exe", true, true, started, L""},
        // The prompt, through the shell.
        {L"unclog.exe", true, false, L"", L"runas|unclog.exe|/A|" + folder},
        // Any other file is opened with what its type names, but not for an elevated host, whose types are the user's
        // too.
        {L"guide.htm", false, false, L"", L"open|guide.htm|/A|" + folder},
        {L"guide.htm", false, true, L"", L"", false},
        {L"guide.htm", true, true, L"", L"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(FormatText(L"%s, elevate %d, elevated %d", row.file, row.elevate, row.isElevated).GetString());
        rig::PlayedElevation::Set(row.isElevated);
        // Both are cleared so that each row shows which of the two ways was taken, or that neither
        // was.
        g_shellRequest = g_directStart = L"";
        EXPECT_EQ(Tool::QoShellExecuteEx(nullptr, JoinPath(FolderOf(tool), row.file), L"/A", row.elevate),
                  row.isStarted);
        EXPECT_EQ(g_directStart, row.directStart);
        EXPECT_TRUE(g_shellRequest.EqualsNoCase(row.shellRequest)) << g_shellRequest;
    }
    EXPECT_FALSE(Tool::QoShellExecuteEx(nullptr, {}, L"/A", false));
}

TEST_F(JobClog, FindsTheDriverInformationFile)
{
    EXPECT_TRUE(Tool::GetVifName(name).path.EqualsNoCase(driver.vifFile));
    EXPECT_TRUE(Tool::GetVifName(name).folder.EqualsNoCase(driver.folder));
    EXPECT_EQ(Tool::GetVifName(L"No such printer").folder, L"");
}

} // namespace
} // namespace kelv
