#include "status/job_clog_tool.h"

#include "common/registry.h"
#include "printer/notify_items.h"
#include "standins/spooler/spooler.h"
#include "status/served_printer.h"
#include "support/background.h"
#include "support/clock.h"
#include "support/library.h"
#include "support/window.h"

#include <shellapi.h>

namespace kelv {
namespace {

namespace spooler = standin::spooler;
using Tool = CJobClogUtyTool;
using namespace std::chrono_literals;

constexpr DWORD kStuck = JOB_STATUS_ERROR | JOB_STATUS_PRINTING;

class JobClog : public rig::ServedPrinter
{
protected:
    void SetNoticeWanted(bool wanted) const
    {
        CRegistry(HKEY_CURRENT_USER, NotifyKeyPath(GetApp().baseInfo.currentUserKey), CRegistry::Mode::Create)
            .SetDWORDValue(L"018", wanted);
    }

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

    spooler::Fail(spooler::Call::ListJobs, {.times = 1, .after = 1});
    EXPECT_TRUE(FreshState().hasJobInError) << "a failed fetch is tried again";
    spooler::Fail(spooler::Call::ListJobs);
    EXPECT_FALSE(FreshState().hasJobInError) << "but not for ever";
    EXPECT_EQ(spooler::OpenHandleCount(), 0U);
}

TEST_F(JobClog, AnAnswerServesOnePrinterForFiveSeconds)
{
    const auto jobCount = [](const CString& printer) { return Tool::CheckJobStateInSpooler(printer).jobCount; };
    rig::HeldClock clock(GetModuleHandleW(nullptr));
    EXPECT_EQ(jobCount(name), 0U);
    spooler::QueueJob(driver.printerName);
    clock.Advance(4s);
    EXPECT_EQ(jobCount(CString(name).MakeUpper()), 0U);
    clock.Advance(1s);
    EXPECT_EQ(jobCount(name), 1U);

    spooler::QueueJob(driver.printerName);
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
    GetApp().m_pstUnclogJobInfo.reset();
    EXPECT_EQ(Make(StatusNumber::Searching).StatusNo(), StatusNumber::Searching);
    EXPECT_EQ(Make(Reply()).StatusNo(), StatusNumber::Ready);
    EXPECT_FALSE(GetApp().m_pstUnclogJobInfo) << "the spooler was asked";

    const CPrinterStatus clogged = Make(StatusNumber::CommunicationError);
    EXPECT_EQ(clogged.StatusNo(), StatusNumber::CommunicationError3);
    EXPECT_EQ(clogged.GetTroubleDialogInfo().kind, TroubleDialogKind::UnclogTool);
    EXPECT_EQ(clogged.LoadOutlineString2(), L"A print job is stuck");

    SetNoticeWanted(false);
    EXPECT_EQ(Make(StatusNumber::CommunicationError).StatusNo(), StatusNumber::CommunicationError);
    StatusNumber number = StatusNumber::PrinterPaused;
    EXPECT_TRUE(Tool::DetermineCommunicationError3(name, MONITOR_ITEM_NO_CARE, number));
    EXPECT_EQ(number, StatusNumber::CommunicationError3);
}

TEST_F(JobClog, AModelWithoutTheNoticeIsNeverClogged)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<iItemNum>UNCLOGGER", "<iItemNum>PAUSE");
    Serve();
    spooler::QueueJob(driver.printerName, {.status = kStuck});
    StatusNumber number = StatusNumber::CommunicationError;
    EXPECT_FALSE(Tool::DetermineCommunicationError3(name, MONITOR_ITEM_NO_CARE, number));
    EXPECT_EQ(number, StatusNumber::CommunicationError);
}

CString g_shellRequest;

BOOL WINAPI NoteShellRequest(SHELLEXECUTEINFOW* request)
{
    g_shellRequest = FormatText(L"%s|%s|%s", request->lpVerb, FileNameOf(request->lpFile), request->lpParameters);
    return TRUE;
}

TEST_F(JobClog, StartsTheRegisteredToolOrSaysWhyNot)
{
    Serve();
    ASSERT_TRUE(
        rig::PatchImport(GetModuleHandleW(nullptr), "ShellExecuteExW", reinterpret_cast<void*>(NoteShellRequest)));
    const CString tool = rig::ScratchPath(L"unclog.exe");
    CRegistry(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", CRegistry::Mode::Create)
        .SetStringValue(L"Application File", tool);

    EXPECT_FALSE(Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::CommandToOwner));
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 18U);

    rig::Background call([&] { return Tool::ExecUnclogTool(nullptr, name, Tool::FailureNotice::MessageBox); });
    rig::Close(rig::WaitForWindowShowing(L"could not be started"));
    EXPECT_FALSE(call.Join());

    ASSERT_TRUE(WriteFileBytes(tool, AsBytes("MZ")));
    EXPECT_TRUE(Tool::ExecUnclogTool(nullptr, L"\\\\server\\a\" /X", Tool::FailureNotice::MessageBox));
    EXPECT_EQ(g_shellRequest, LR"(open|unclog.exe|/P "\\server\a\" /X" /KELV)");
    EXPECT_TRUE(Tool::QoShellExecuteEx(nullptr, tool, L"/A", true));
    EXPECT_EQ(g_shellRequest, L"runas|unclog.exe|/A");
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
