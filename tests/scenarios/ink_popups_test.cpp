// The pop-ups that take the status window's place when the printer stops for want of ink, through the built DLL.
#include "alerts/question_ids.h"
#include "platform/sync.h"
#include "scenarios/waiting_job.h"
#include "standins/driver/utility_module.h"
#include "standins/printer/answers.h"
#include "support/clock.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/window.h"

namespace {

using namespace kelv;
using standin::Model;
using testing::ElementsAre;
namespace printer = standin::printer;

constexpr std::uint8_t kJobField = 0x19;
constexpr std::uint8_t kBlackModeField = 0x4E;
constexpr std::chrono::seconds kWatchdogPeriod{45};

std::vector<std::string> Received(std::string_view letters)
{
    auto commands = printer::ReceivedCommands();
    std::erase_if(commands, [&](const std::string& command) { return !command.starts_with(letters); });
    return commands;
}

class InkPopups : public rig::WaitingJobTest
{
protected:
    InkPopups() { Install(Model::Desktop); }

    // Cyan and magenta are at fault, while the printer has a job of a sender whose name has four letters.
    static printer::StatusReply InkError(std::uint8_t error, std::uint8_t level)
    {
        auto reply = printer::SampleStatus(Model::Desktop, printer::Condition::InkOut);
        reply.error = error;
        reply.inks[1].level = reply.inks[2].level = level;
        reply.fields[kJobField] = {0, 1, 0, 0, 0, 'W', 'O', 'R', 'K'};
        return reply;
    }

    static HWND RunOutOfColour(std::uint8_t blackMode = 0)
    {
        auto reply = InkError(0x47, 0);
        reply.fields[kBlackModeField] = {blackMode};
        printer::SetStatus(reply.Binary());
        return rig::WaitForWindowWithControl(IDC_BLACK_MODE_POPUP_INKS);
    }

    void BeginPrinting()
    {
        Report({});
        Print(0);
        ASSERT_TRUE(m_window->Shows(L"Quarterly report"));
    }
};

TEST_F(InkPopups, TheBlackPrintPopUpStandsInForTheWindowUntilTheStatusMovesOn)
{
    BeginPrinting();
    const HWND popup = RunOutOfColour();
    rig::Review(popup, L"popup_black_print");
    EXPECT_EQ(rig::TextOf(popup), L"Norvo Status Monitor : Norvo Jet 400");
    EXPECT_EQ(rig::TextOf(popup, IDC_BLACK_MODE_POPUP_INKS), L"Cyan N402\r\nMagenta N403\r\n\r\n");
    EXPECT_TRUE(rig::TextOf(popup, IDC_BLACK_MODE_POPUP_DETAIL).Contains(L"press OK on the printer"));
    EXPECT_FALSE(IsWindowVisible(m_window->Find()));
    EXPECT_TRUE(NamedMutexExists(L"_BPM_APOP_MUTEX_Norvo Jet 400"));

    rig::Press(popup, IDC_INK_POPUP_REPLACE);
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::utility::Calls().empty(); }));
    EXPECT_THAT(standin::utility::Calls(),
                ElementsAre(L"UtInkReplacementW(Norvo Jet 400, Norvo Jet 400 Series, USB001, Jet 400)"));

    Report({});
    EXPECT_TRUE(rig::WaitUntilClosed(popup));
    EXPECT_TRUE(rig::WaitUntil([] { return !NamedMutexExists(L"_BPM_APOP_MUTEX_Norvo Jet 400"); }));
    EXPECT_FALSE(m_job.HasEnded());

    // The next time it opens again. Its close box stops the job.
    const HWND second = RunOutOfColour(2);
    EXPECT_TRUE(rig::TextOf(second, IDC_BLACK_MODE_POPUP_OUTLINE).Contains(L"One of the black inks"));
    rig::Close(second);
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
}

// Apart from the case above: with the log on, the status window's thread spends most of a busy machine's time on its
// lines, and each look at the pop-up or the window waits for that thread (on x86-64, at a load of 35 on 15 cores, 64
// seconds in place of 4 for that case).
TEST_F(InkPopups, TheBlackPrintPopUpsCloseBoxCancelsTheJobBeforeItsEndIsTraced)
{
    rig::EnableTraceLog();
    BeginPrinting();
    rig::Close(RunOutOfColour(2));
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
    ASSERT_TRUE(rig::WaitForTraceText(L"PopUp IDCANCEL\n"));
    const CString trace = rig::TraceLogText();
    EXPECT_LT(trace.Find(L"*** Cancel job ***\n"), trace.Find(L"PopUp IDCANCEL\n"));
    EXPECT_GE(trace.Find(L"*** Cancel job ***\n"), 0);
    EXPECT_FALSE(trace.Contains(L"*** Cancel job ***\r\n"));
}

TEST_F(InkPopups, StopResetsALocalPrinterAndCanBeTriedAgainOnOneChannel)
{
    // The window must outlast both jobs (see the busy printer's case below).
    const rig::HeldWaits watchdog(rig::LoadKelv(), kWatchdogPeriod);
    printer::ScriptAnswers("rs", {"", "rs:01:whatever;"});
    BeginPrinting();
    // A second job keeps the button on offer.
    const auto next = standin::print_monitor::StartJob(m_driver.printerName);
    rig::StartView(m_driver, KELV_VIEW_PROGRESS, rig::JobRecord({next.jobId, next.spoolerId}));
    printer::SetStatus(InkError(0x05, 'f').Binary());
    const HWND popup = rig::WaitForWindowWithControl(IDC_INITIAL_FILL_DETAIL);
    rig::Review(popup, L"popup_initial_fill");
    EXPECT_TRUE(rig::TextOf(popup, IDC_INITIAL_FILL_DETAIL).Contains(L"new ones.\r\nCyan N402\r\nMagenta N403"));

    rig::Press(popup, IDC_INK_POPUP_STOP);
    ASSERT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded() && Received("rs").size() == 1; }));
    rig::Press(popup, IDC_INK_POPUP_STOP);
    // This Stop ends the other job too, and the button goes with the last job, which may be before the printer has
    // the second reset or after.
    EXPECT_TRUE(rig::WaitUntil([&] { return Received("rs").size() == 2 && !rig::IsShown(popup, IDC_INK_POPUP_STOP); }));

    // After Close the window shows the error, and the pop-up stays away.
    rig::Press(popup, IDC_INK_POPUP_CLOSE);
    EXPECT_TRUE(rig::WaitUntilClosed(popup));
    EXPECT_TRUE(m_window->Shows(L"Not enough ink for the first charge"));
    SendMessageW(m_window->Handle(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    m_window->Join();
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

TEST_F(InkPopups, ABusyNetworkPrinterIsAskedThreeTimesToCancelTheJob)
{
    // Once the job has gone, a status of "searching" would end the window, and the pop-up's repeats with it. The
    // watchdog makes one when no status has come for a whole period, which a busy machine can stretch out to: the
    // repeats are the printer's answers, and no period of the window may decide whether all three are made.
    rig::EnableTraceLog();
    const rig::HeldWaits watchdog(rig::LoadKelv(), kWatchdogPeriod);
    m_driver = standin::InstallDriver({.connection = standin::Connection::Network});
    printer::ScriptAnswer("rj", "rj:BUSY;");
    BeginPrinting();
    const HWND popup = RunOutOfColour();
    rig::Press(popup, IDC_INK_POPUP_STOP);
    ASSERT_TRUE(m_window->WaitWhileOpen([] { return Received("rj").size() >= 3; }));
    EXPECT_THAT(Received("rj"), testing::Each(Received("rj").front()));
    EXPECT_THAT(Received("rj").front(), testing::EndsWith("WORK"));
    // The sender's whole name, of which the command carries as much as the printer reported.
    EXPECT_TRUE(rig::TraceLogText().Contains(L"Binary_Data:57 4F 52 4B 53 54 41 54 49 4F 4E 00 "));
    // The print server's answer: the value's heading comes before its length.
    const CString log = rig::TraceLogText();
    ASSERT_TRUE(log.Contains(L"iObjectValueLen = "));
    EXPECT_LT(log.Find(L"< VALUE >"), log.Find(L"iObjectValueLen = "));
    EXPECT_GE(log.Find(L"< VALUE >"), 0);

    // The button goes with the last job.
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded() && !rig::IsShown(popup, IDC_INK_POPUP_STOP); }));
    EXPECT_FALSE(rig::WaitUntil([] { return Received("rj").size() > 3; }, std::chrono::milliseconds(1500)));
    EXPECT_THAT(Received("rs"), testing::IsEmpty());

    SendMessageW(m_window->Find(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    m_window->Join();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
    // Only the initial-fill pop-up traces its end.
    EXPECT_TRUE(rig::TraceLogText().Contains(L"CDestroyWindow iID = "));
    EXPECT_FALSE(rig::TraceLogText().Contains(L"CBkPrintModeDlgApop::EndDialog"));
}

TEST_F(InkPopups, ASenderNameTooLongForTheCommandIsSentAsZeros)
{
    m_driver = standin::InstallDriver({.connection = standin::Connection::Network});
    BeginPrinting();
    auto reply = InkError(0x47, 0);
    reply.fields[kJobField] = {0, 1, 0, 0, 0};
    reply.fields[kJobField].resize(5 + 40, 'W');
    printer::SetStatus(reply.Binary());
    const HWND popup = rig::WaitForWindowWithControl(IDC_BLACK_MODE_POPUP_INKS);

    rig::Press(popup, IDC_INK_POPUP_STOP);
    ASSERT_TRUE(rig::WaitUntil([] { return !Received("rj").empty(); }));
    EXPECT_THAT(Received("rj").front(), testing::EndsWith(std::string(32, '\0')));
    EXPECT_THAT(Received("rj").front(), testing::Not(testing::HasSubstr("WORK")));
    EXPECT_TRUE(rig::WaitUntil([&] { return !rig::IsShown(popup, IDC_INK_POPUP_STOP); }));
}

TEST_F(InkPopups, APopUpHidesAnAlertWhichComesBackAfterIt)
{
    BeginPrinting();
    for (const auto& [reason, resume] :
         {std::pair(QOM_WAIT_SCRAPE, IDC_SCRAPE_RESUME), std::pair(QOM_WAIT_RESETPAPER, IDC_DUPLEX_RESUME)}) {
        SCOPED_TRACE(reason);
        const int mark = reason == QOM_WAIT_SCRAPE ? IDC_SCRAPE_MESSAGE : IDC_DUPLEX_PICTURE;
        m_job.RaiseWait(reason);
        const HWND alert = rig::WaitForWindowWithControl(mark);

        const HWND popup = RunOutOfColour();
        EXPECT_FALSE(IsWindowVisible(alert));
        EXPECT_FALSE(rig::IsShown(popup, IDC_INK_POPUP_STOP));
        EXPECT_FALSE(rig::WaitUntil([&] { return !IsWindow(popup); }, std::chrono::milliseconds(500)));

        Report({});
        EXPECT_TRUE(rig::WaitUntilClosed(popup));
        rig::Press(rig::WaitForWindowWithControl(mark), resume);
        ASSERT_TRUE(GoesOn());
    }
}

} // namespace
