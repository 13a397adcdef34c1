// The questions about a waiting job, through the built DLL. printer_alerts_test.cpp has their rows in the table of
// wait reasons.
#include "alerts/question_ids.h"
#include "scenarios/host.h"
#include "scenarios/waiting_job.h"
#include "support/layout.h"
#include "support/window.h"

namespace {

using namespace kelv;
using standin::Model;
using testing::ElementsAre;
namespace monitor = standin::print_monitor;
namespace printer = standin::printer;

// Fixture for tests that raise a wait on a played job, answer the window that it brings up, and
// then read what the job was told or what was stored for the user under DriverKey.
class JobQuestions : public rig::WaitingJobTest
{
protected:
    JobQuestions() { Install(Model::Desktop); }

    CString DriverKey() const { return CString(L"Software\\NORVO\\PRINTER\\" + m_driver.driverName); }

    // Keeps the lines with "command" in the order in which the job was told them, so a test can
    // compare the whole sequence of answers at once.
    std::vector<CString> Commands() const
    {
        auto told = m_job.Told();
        std::erase_if(told, [](const CString& line) { return !line.Contains(L"command"); });
        return told;
    }

    // Sets the job up step by step, because the paper source and the duplex word must be in place
    // before the wait is raised, and the wait before the window opens and looks at the job.
    void PrintTwoSided(std::uint32_t duplexWord)
    {
        // The "%s" in the name is deliberate: it must reach the guide unchanged, which it would
        // not if the name were used as a format.
        m_job = monitor::StartJob(m_driver.printerName, {.paperSource = L"Rear feed 100%s"});
        m_job.SetInformation(QOM_JOBINFO_MANUALDUPLEX,
                             {reinterpret_cast<const std::uint8_t*>(&duplexWord), sizeof duplexWord});
        m_job.RaiseWait(QOM_WAIT_RESETPAPER);
        m_window.emplace(m_driver, rig::HostJob{m_job.jobId, m_job.spoolerId});
    }
};

TEST_F(JobQuestions, EachAnswerAboutSavingInkReachesTheJobAsItsCommand)
{
    // The two take turns, since the same wait twice running is put off for some seconds.
    const auto answer = [&](std::uint32_t reason, int message, int button) {
        m_job.RaiseWait(reason);
        const HWND dialog = rig::WaitForWindowWithControl(message);
        if (button == IDC_INK_SAVE_YES || button == IDC_SELECTIVE_YES)
            rig::Review(dialog, button == IDC_INK_SAVE_YES ? L"question_ink_save" : L"question_selective_ink_save");
        // Zero stands for closing the window without pressing a button.
        if (button != 0)
            rig::Press(dialog, button);
        else
            rig::Close(dialog);
        // A failed assertion leaves only this lambda; the test goes on with the next answer.
        ASSERT_TRUE(GoesOn());
    };
    Print(0);
    answer(QOM_WAIT_BKINKSAVE, IDC_INK_SAVE_MESSAGE, IDC_INK_SAVE_NEVER);
    answer(QOM_WAIT_SELBKINKSAVE, IDC_SELECTIVE_MESSAGE, IDC_SELECTIVE_YES);
    answer(QOM_WAIT_BKINKSAVE, IDC_INK_SAVE_MESSAGE, IDC_INK_SAVE_NO);
    answer(QOM_WAIT_SELBKINKSAVE, IDC_SELECTIVE_MESSAGE, IDC_SELECTIVE_NO);
    answer(QOM_WAIT_BKINKSAVE, IDC_INK_SAVE_MESSAGE, 0);
    answer(QOM_WAIT_SELBKINKSAVE, IDC_SELECTIVE_MESSAGE, IDC_SELECTIVE_TODAY);
    answer(QOM_WAIT_BKINKSAVE, IDC_INK_SAVE_MESSAGE, IDC_INK_SAVE_YES);
    m_job.RaiseWait(QOM_WAIT_SELBKINKSAVE); // Not asked again today.
    ASSERT_TRUE(GoesOn());

    // In order: Never gives 12, the selective Yes 16, No 11, the selective No 17, closing 11 just
    // as No does, Today 16 just as Yes does, and Yes 10. The last 16 comes without a dialog, from
    // the earlier Today.
    EXPECT_THAT(Commands(), ElementsAre(L"command 12", L"command 16", L"command 11", L"command 17", L"command 11",
                                        L"command 16", L"command 10", L"command 16"));
}

TEST_F(JobQuestions, AQuestionWithoutItsTextCountsAsNo)
{
    // Renaming the title's ID leaves the question without its text. This has to precede Print,
    // which brings up the window. No dialog is waited for: the job goes on by itself with command
    // 11, the one that No gives in the test above.
    m_driver.ReplaceInXml(L"ErrorInfo.xml", "IDS_BLACK_SAVE_ALERT_TITLE", "IDS_NO_SUCH_TEXT");
    Print(QOM_WAIT_BKINKSAVE);
    ASSERT_TRUE(GoesOn());
    EXPECT_THAT(Commands(), ElementsAre(L"command 11"));
}

TEST_F(JobQuestions, ClosingTheBlackPrintNoticeStopsTheJob)
{
    // Tracing is switched on before the window starts, so that the cancellation is in the log.
    rig::EnableTraceLog();
    Print(QOM_WAIT_BPM);
    const HWND dialog = rig::WaitForWindowShowing(L"cannot be printed in black");
    rig::Review(dialog, L"question_black_print_notice");
    rig::Close(dialog);
    ExpectDeleted(0x10000);
    const CString trace = rig::TraceLogText();
    EXPECT_TRUE(trace.Contains(L"*** Cancel job ***\n"));
    EXPECT_FALSE(trace.Contains(L"*** Cancel job ***\r\n")) << "a line feed alone ends it";
}

TEST_F(JobQuestions, DoNotShowAgainIsStoredOnlyWhenTickedAndHoweverTheNoticeEnds)
{
    rig::EnableTraceLog();
    // A bit that neither notice here sets. It shows that a choice is added to the stored value:
    // 0x800000 becomes 0xC00000 after the postcard notice and 0xE00000 after the scrape notice.
    constexpr DWORD kOtherBit = 0x800000;
    rig::SetUserNumber(DriverKey(), L"MESDLG_FLAG", kOtherBit);
    Print(QOM_WAIT_POSTCARD1);
    rig::Press(rig::WaitForWindowWithControl(IDC_POSTCARD_PRINT), IDC_POSTCARD_PRINT);
    ASSERT_TRUE(GoesOn());
    EXPECT_EQ(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"), kOtherBit);

    m_job.RaiseWait(QOM_WAIT_POSTCARD2);
    const HWND postcard = rig::WaitForWindowWithControl(IDC_POSTCARD_PRINT);
    rig::Press(postcard, IDC_POSTCARD_NOT_AGAIN);
    rig::Press(postcard, IDC_POSTCARD_PRINT);
    ASSERT_TRUE(GoesOn());
    EXPECT_EQ(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"), kOtherBit | 0x400000);

    m_job.RaiseWait(QOM_WAIT_SCRAPE);
    const HWND scrape = rig::WaitForWindowWithControl(IDC_SCRAPE_MESSAGE);
    rig::Press(scrape, IDC_SCRAPE_NOT_AGAIN);
    // The job ends while the notice is still open, so none of its buttons is pressed after the
    // tick; the choice must be stored all the same.
    m_job.Finish();
    ASSERT_TRUE(rig::WaitUntilClosed(scrape));
    EXPECT_EQ(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"), kOtherBit | 0x400000 | 0x200000);
    // The scrape notice traces its job; the postcard alert before it did not.
    const CString trace = rig::TraceLogText();
    // Finding a first match and no second one proves that exactly one job was traced.
    const int first = trace.Find(L"dwJobId = 0x");
    EXPECT_GE(first, 0);
    EXPECT_EQ(trace.Find(L"dwJobId = 0x", first + 1), -1);
}

TEST_F(JobQuestions, DoNotShowAgainOnAFreshAccountLastsToTheNextJob)
{
    // The value must be absent at first, since the test is about creating it, not about adding to
    // it.
    ASSERT_FALSE(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"));
    Print(QOM_WAIT_SCRAPE);
    const HWND scrape = rig::WaitForWindowWithControl(IDC_SCRAPE_MESSAGE);
    rig::Press(scrape, IDC_SCRAPE_NOT_AGAIN);
    rig::Press(scrape, IDC_SCRAPE_RESUME);
    ASSERT_TRUE(GoesOn());
    m_job.Finish();
    // Destroys the first window before the value is read, so that what the next window finds can
    // only come from the registry.
    m_window.reset();
    EXPECT_EQ(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"), 0x200000U);

    // The next job's window neither clears the choice nor loses it when the user makes another.
    Print(QOM_WAIT_POSTCARD2);
    const HWND postcard = rig::WaitForWindowWithControl(IDC_POSTCARD_PRINT);
    rig::Press(postcard, IDC_POSTCARD_NOT_AGAIN);
    // Stopping the job stores the ticked box just as printing does: 0x200000 and 0x400000 together
    // make 0x600000.
    rig::Press(postcard, IDC_POSTCARD_STOP);
    ExpectDeleted(1);
    EXPECT_EQ(rig::UserNumber(DriverKey(), L"MESDLG_FLAG"), 0x200000U | 0x400000U);
}

TEST_F(JobQuestions, TheTwoSidedGuideNamesTheSourceAndComesBackAfterAnError)
{
    rig::EnableTraceLog();
    // This word makes the guide name the rear feed, while 0x10000010 in the next test makes it
    // name the paper cassette. The trace shows the word whole.
    PrintTwoSided(0x10000001);
    const HWND guide = rig::WaitForWindowShowing(L"load them in the rear feed");
    EXPECT_TRUE(rig::TextOf(guide, IDC_DUPLEX_MESSAGE).Contains(L"Paper source: Rear feed 100%s"));
    EXPECT_FALSE(IsWindowVisible(m_window->Find()));
    rig::Review(guide, L"question_two_sides_rear");

    printer::SetStatus(printer::SampleStatus(Model::Desktop, printer::Condition::CoverOpen).Binary());
    ASSERT_TRUE(rig::WaitUntilClosed(guide));
    m_window->Handle();
    // The error closed the guide without answering for the user: the wait is still pending, and
    // this is why the guide can come back once the error is gone.
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_RESETPAPER);

    Report({});
    rig::Press(rig::WaitForWindowWithControl(IDC_DUPLEX_PICTURE), IDC_DUPLEX_RESUME);
    EXPECT_TRUE(GoesOn());

    const CString trace = rig::TraceLogText();
    EXPECT_TRUE(trace.Contains(L"QOM_WAIT_RESETPAPER.. IDJOBKEEP_ABORT :  iResult=[17]\n"));
    EXPECT_FALSE(trace.Contains(L"IDJOBKEEP_ABORT :  iResult=[17]\r\n"));
    EXPECT_TRUE(trace.Contains(L"m_dwInputBinInfo = 0x10000001\n"));
    // The guide traces its start and its job no more than the status window does.
    EXPECT_FALSE(trace.Contains(L"CDoubleSidesDlg::OnInitDialog() ") || trace.Contains(L"pProgressIF"));
}

TEST_F(JobQuestions, TheTwoSidedGuideReadsFromTheRightAndEndsWithTheWindow)
{
    // Cutting the folder and the separator after it from the module's path leaves its bare file
    // name, so the right-to-left library takes the place of the driver's resource module. It must
    // be there before the window opens.
    m_driver.InstallFile(L"resources_rtl.dll", m_driver.resourceModule.substr(m_driver.folder.size() + 1));
    PrintTwoSided(0x10000010);
    const HWND guide = rig::WaitForWindowShowing(L"load them in the paper cassette");
    // The right-to-left layout has a message control of its own, and the usual one stays hidden.
    EXPECT_FALSE(rig::IsShown(guide, IDC_DUPLEX_MESSAGE));
    EXPECT_TRUE(rig::TextOf(guide, IDC_DUPLEX_RTL_MESSAGE).View().starts_with(L"Turn the printed pages"));
    rig::Review(guide, L"question_two_sides_front_rtl");

    // SendMessageW returns after the window has handled the suspend message, and Join then waits
    // for the window to end. The guide must be gone with it, and the job's wait left unanswered.
    SendMessageW(m_window->Find(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    m_window->Join();
    EXPECT_FALSE(IsWindow(guide));
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_RESETPAPER);
}

} // namespace
