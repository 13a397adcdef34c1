// The alerts that watch the printer while a job waits, through the built DLL.
#include "alerts/question_ids.h"
#include "alerts/watched_alert_ids.h"
#include "scenarios/waiting_job.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/chips.h"
#include "standins/printer/printer.h"
#include "support/layout.h"
#include "support/wait.h"
#include "support/window.h"

namespace {

using namespace kelv;
using namespace std::chrono_literals;
using standin::Model;
using testing::Contains;
using testing::Not;
namespace monitor = standin::print_monitor;
namespace printer = standin::printer;

using rig::Fields;
constexpr std::uint8_t kPaperPath = 0x06;
constexpr std::uint8_t kRcCode = 0x0E;
constexpr std::uint8_t kBoxRcCode = 0x2A;
constexpr std::uint8_t kBodyInfo = 0x28;
constexpr std::uint8_t kMediaInfo = 0x3F;

class PrinterAlerts : public rig::WaitingJobTest
{
};

struct Alert
{
    const wchar_t* name;
    std::uint32_t reason;
    Model model;
    Fields condition;
    const wchar_t* text;
    int goOnButton; // 0: only the printer lets the job go on.
    int stopButton;
    std::uint32_t deleteReason;
    int otherGoOnButton = 0; // Pressed at a second wait, before the stop.
};

const Alert kAlerts[] = {
    {L"disc_tray",
     QOM_WAIT_TRAYPOS1,
     Model::Desktop,
     {{kPaperPath, {2, 0}}},
     L"The disc tray is inserted",
     IDOK,
     IDCANCEL,
     0x400000},
    {L"feeder_tray",
     QOM_WAIT_TRAYPOS2,
     Model::Desktop,
     {{kPaperPath, {1, 0}}},
     L"The tray is set for paper",
     IDOK,
     IDCANCEL,
     0x400000},
    {L"width_sensor",
     QOM_WAIT_PWSENSOR,
     Model::LargeFormat,
     {{kBodyInfo, {0, 0, 0, 0}}},
     L"Paper width detection is",
     0,
     IDCANCEL,
     0x800000},
    {L"reel",
     QOM_WAIT_REEL,
     Model::LargeFormat,
     {{kBodyInfo, {0x28, 0, 0, 0}}},
     L"reel is in use",
     IDOK,
     IDCANCEL,
     0x1000000},
    {L"media_check",
     QOM_WAIT_MEDIACHECK,
     Model::LargeFormat,
     {},
     L"loaded paper suits",
     IDC_MEDIA_CHECK_CONTINUE,
     IDCANCEL,
     0x20000,
     IDOK},
    {L"lever", QOM_WAIT_PGLEVER2, Model::Desktop, {}, L"lever to the right", IDC_LEVER_RESUME, IDC_LEVER_STOP, 0x70000},
    {L"scrape",
     QOM_WAIT_SCRAPE,
     Model::Desktop,
     {},
     L"widen the paper gap",
     IDC_SCRAPE_RESUME,
     IDC_SCRAPE_STOP,
     0x80000},
    {L"postcard",
     QOM_WAIT_POSTCARD1,
     Model::Desktop,
     {},
     L"side to be printed",
     IDC_POSTCARD_PRINT,
     IDC_POSTCARD_STOP,
     1},
    {L"postcard_address",
     QOM_WAIT_POSTCARD2,
     Model::Desktop,
     {},
     L"address side",
     IDC_POSTCARD_PRINT,
     IDC_POSTCARD_STOP,
     1},
    {L"two_sides",
     QOM_WAIT_RESETPAPER,
     Model::Desktop,
     {},
     L"load them in the printer",
     IDC_DUPLEX_RESUME,
     IDC_DUPLEX_STOP,
     0xFFFF0000},
    {L"black_print",
     QOM_WAIT_BPMC2,
     Model::Desktop,
     {},
     L"Print in black",
     IDC_BLACK_MODE_PRINT,
     IDC_BLACK_MODE_STOP,
     0},
    {L"one_black",
     QOM_WAIT_BKALONE,
     Model::Desktop,
     {},
     L"with the other",
     IDC_BLACK_MODE_PRINT,
     IDC_BLACK_MODE_STOP,
     0},
};

class EachAlert : public PrinterAlerts, public testing::WithParamInterface<Alert>
{
};

TEST_P(EachAlert, LetsTheJobGoOnAndTheNextTimeStopsIt)
{
    const Alert& alert = GetParam();
    Install(alert.model);
    Report(alert.condition);
    Print(alert.reason);

    const HWND dialog = rig::WaitForWindowShowing(alert.text);
    rig::Review(dialog, CString(L"alert_") + alert.name);
    EXPECT_EQ(m_job.PendingWaits(), alert.reason);
    if (alert.goOnButton != 0)
        rig::Press(dialog, alert.goOnButton);
    else
        Report({});
    ASSERT_TRUE(GoesOn());
    EXPECT_FALSE(IsWindow(dialog));

    // So soon after the first, this may be taken for an echo; if so, it must be put off, not lost. Whether it is
    // taken for one is not held here, and the verdict does not rest on it: a notice of the meter that is handled after
    // the clear finds no reason, and a call that reads none forgets the last, so that the same wait is shown at once;
    // the meter's notices come from its own thread, and their order cannot be held without holding the window's other
    // messages too.
    Report(alert.condition);
    if (alert.otherGoOnButton != 0) {
        m_job.RaiseWait(alert.reason);
        rig::Press(rig::WaitForWindowShowing(alert.text), alert.otherGoOnButton);
        ASSERT_TRUE(GoesOn());
    }
    m_job.RaiseWait(alert.reason);
    rig::Press(rig::WaitForWindowShowing(alert.text), alert.stopButton);
    ExpectDeleted(alert.deleteReason);
}

INSTANTIATE_TEST_SUITE_P(WaitReasons, EachAlert, testing::ValuesIn(kAlerts));

TEST_F(PrinterAlerts, TheLeverAndScrapeAlertsTraceTheirButtons)
{
    rig::EnableTraceLog();
    Install(Model::Desktop);
    Print(QOM_WAIT_PGLEVER2);
    rig::Press(rig::WaitForWindowShowing(L"lever to the right"), IDC_LEVER_RESUME);
    ASSERT_TRUE(GoesOn());
    m_job.RaiseWait(QOM_WAIT_SCRAPE);
    rig::Press(rig::WaitForWindowShowing(L"widen the paper gap"), IDC_SCRAPE_STOP);
    ExpectDeleted(0x80000);
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"CPGapDlg::OnResumeBtn"));
    EXPECT_THAT(trace, rig::HasText(L"CScrapeDlg::OnStopBtn"));
    // The end of these waits is traced without the answer.
    EXPECT_THAT(trace, rig::HasText(L"*** PG Lever alert dialog end ***"));
    EXPECT_THAT(trace, testing::Not(rig::HasText(L", *** Scrape reduction alert dialog end")));
}

TEST_F(PrinterAlerts, ReasonsWhoseConditionIsAbsentPassUnseenOneAfterAnother)
{
    Install(Model::LargeFormat);
    Report({{kPaperPath, {3, 0}}});
    Print(QOM_WAIT_ROLLPAPERPATH | QOM_WAIT_REEL | QOM_WAIT_PWSENSOR | QOM_WAIT_INKSET);
    EXPECT_TRUE(GoesOn());
}

TEST_F(PrinterAlerts, ReasonsWithoutAnAlertAreClearedAtOnce)
{
    constexpr std::uint32_t kUnnamed = 0x40 | 0x400 | 0x1000 | 0x20000 | 0x10000000;
    Install(Model::Desktop);
    Print(kUnnamed);
    ASSERT_TRUE(GoesOn());
    EXPECT_TRUE(std::ranges::none_of(m_job.Told(), [](const CString& line) { return line.Contains(L"reason"); }));
}

TEST_F(PrinterAlerts, ATrayAlertClosesWhenTheTrayIsMovedOrThePrinterIsGone)
{
    Install(Model::Desktop);
    Report({{kPaperPath, {2, 0}}});
    Print(QOM_WAIT_TRAYPOS1);
    const HWND disc = rig::WaitForWindowWithControl(IDC_DISC_TRAY_MESSAGE);
    Report({{kPaperPath, {1, 0}}});
    EXPECT_TRUE(rig::WaitUntilClosed(disc));
    ASSERT_TRUE(GoesOn());

    m_job.RaiseWait(QOM_WAIT_TRAYPOS2);
    const HWND feeder = rig::WaitForWindowWithControl(IDC_FEEDER_TRAY_MESSAGE);
    printer::Unplug();
    EXPECT_TRUE(rig::WaitUntilClosed(feeder));
    EXPECT_TRUE(GoesOn());
}

TEST_F(PrinterAlerts, TheReelAlertGoesByTheReplyThatItOpenedWith)
{
    Install(Model::LargeFormat);
    Report({{kBodyInfo, {0x28, 0, 0, 0}}});
    rig::EnableTraceLog();
    Print(QOM_WAIT_REEL);
    const HWND dialog = rig::WaitForWindowShowing(L"reel is in use");

    // Later readings of the printer only tell it to look at that reply again.
    const auto readings = [] {
        const CString log = rig::TraceLogText();
        int count = 0;
        for (int at = log.Find(L"CReelWaitDlg::OnResultQBStatus"); at >= 0;
             at = log.Find(L"CReelWaitDlg::OnResultQBStatus", at + 1))
            ++count;
        return count;
    };
    const int before = readings();
    Report({});
    ASSERT_TRUE(rig::WaitUntil([&] { return readings() >= before + 2; }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_REEL);

    rig::Press(dialog, IDOK);
    EXPECT_TRUE(GoesOn());
}

TEST_F(PrinterAlerts, AnAlertEndsWithItsJob)
{
    Install(Model::LargeFormat);
    Print(QOM_WAIT_MEDIACHECK);
    const HWND dialog = rig::WaitForWindowWithControl(IDC_MEDIA_CHECK_MESSAGE);
    m_job.Finish();
    EXPECT_TRUE(rig::WaitUntilClosed(dialog));
    EXPECT_THAT(m_job.Told(), Not(Contains(CString(L"delete"))));
    m_window->Join();
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

TEST_F(PrinterAlerts, TheWindowEndsUnderAnAlertAndLeavesTheJobWaiting)
{
    Install(Model::LargeFormat);
    Report({{kBodyInfo, {0x28, 0, 0, 0}}});
    Print(QOM_WAIT_REEL | QOM_WAIT_MEDIACHECK);
    const HWND dialog = rig::WaitForWindow([](HWND window) {
        return rig::IsShown(window, IDC_REEL_MESSAGE) || rig::IsShown(window, IDC_MEDIA_CHECK_MESSAGE);
    });
    SendMessageW(m_window->Find(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    m_window->Join();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_REEL | QOM_WAIT_MEDIACHECK);
    EXPECT_FALSE(m_job.HasEnded());
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

TEST_F(PrinterAlerts, TheChecksOfSuppliesInGoodOrderTellThePrinterToGoOn)
{
    Install(Model::Desktop);
    // The box check warns only where a country is set, and reads a box code of 0 as nothing to judge by date.
    const CString germany = L"94";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3\\Debug", L"Debug_Nation", REG_SZ,
                              germany.GetString(), 2 * germany.GetLength() + 2),
              0);
    Report({{kRcCode, {0x01}}, {kBoxRcCode, {0x00}}});
    Print(QOM_WAIT_CSIC | QOM_WAIT_MBOX | QOM_WAIT_INVALIDIC);
    EXPECT_TRUE(GoesOn());

    const auto wasSent = [](std::uint8_t function) {
        const Bytes command{'e', 'x', 6, 0, 0, 0, 0, 0, function, 0};
        return std::ranges::any_of(printer::SentMessages(), [&](const auto& sent) { return sent.bytes == command; });
    };
    EXPECT_TRUE(rig::WaitUntil([&] { return wasSent(25) && wasSent(33); }));
    EXPECT_FALSE(wasSent(58)) << "no cartridge is invalid";
}

TEST_F(PrinterAlerts, OnTheRemoteChannelTheCartridgeCheckIsRepeatedUntilItPasses)
{
    Install(Model::Desktop);
    m_driver.SetProfileKey(L"NOT_D4", 1);
    auto channels = printer::LocalChannels();
    std::erase_if(channels, [](const QbChannelEntry& channel) { return channel.number != QBCH_REMOTE; });
    printer::SetChannels(channels);
    auto reply = printer::FitChips(Model::Desktop, {.cartridges = {{2, printer::Chip::OtherMaker}}},
                                   printer::Condition::Printing);
    reply.fields[kRcCode] = {0x04};
    printer::SetStatus(reply.Binary());
    rig::EnableTraceLog();
    Print(QOM_WAIT_CSIC);
    ASSERT_TRUE(rig::WaitForTraceText(L"nIDEvent == m_hWaitTimer"));
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_CSIC);

    Report({{kRcCode, {0x04}}});
    EXPECT_TRUE(GoesOn());
}

// The sample driver turns this job's settings into source 0x0101, media 1 and size 9.
const monitor::Script kCassetteJob{.paper = {.iPaperSource = 0x0200, .iMediaType = 0, .iPaperSize = 0}};

Fields Cassette(std::uint8_t media, bool loaded, bool stacker = false)
{
    return {{kMediaInfo, {2, 0x01, 0x01, media, 9, 0, 0, 0, 0, 0, 0, loaded}},
            {kBodyInfo, {0x08, static_cast<std::uint8_t>(stacker ? 0x10 : 0), 0, 0}}};
}

TEST_F(PrinterAlerts, TheMismatchAlertFollowsThePanelUntilAllAgrees)
{
    Install(Model::LargeFormat);
    Print(QOM_WAIT_PANELMISMATCH, kCassetteJob);
    const HWND dialog = rig::WaitForWindowShowing(L"another paper source: Paper cassette.");
    rig::Review(dialog, L"alert_mismatch_source");
    EXPECT_EQ(rig::TextOf(dialog), CString(m_driver.printerName));
    EXPECT_FALSE(rig::IsShown(dialog, IDIGNORE));

    Report(Cassette(5, true));
    EXPECT_EQ(rig::WaitForWindowShowing(L"this document needs: Plain paper."), dialog);
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::IsShown(dialog, IDIGNORE); }));
    rig::Review(dialog, L"alert_mismatch_settings");

    Report(Cassette(1, true));
    EXPECT_TRUE(GoesOn());
}

TEST_F(PrinterAlerts, TheStackerAlertIsFollowedByTheNextMismatch)
{
    Install(Model::LargeFormat);
    Report(Cassette(1, false, true));
    Print(QOM_WAIT_PANELMISMATCH, kCassetteJob);
    rig::Press(rig::WaitForWindowShowing(L"Pull out the output tray"), IDOK);
    rig::Press(rig::WaitForWindowShowing(L"No paper is registered for this paper source: Paper cassette."), IDCANCEL);
    ExpectDeleted(0x40000000);
}

TEST_F(PrinterAlerts, AReportedMismatchNamesItsSettingsAndCanBeIgnored)
{
    Install(Model::LargeFormat);
    m_driver.SetProfileKey(L"PanelMismatchVer", 2);
    Print(QOM_WAIT_PANELMISMATCH, {}, {.wMismatchFlag = kMismatchPaperSize | kMismatchMediaType});
    rig::Press(rig::WaitForWindowShowing(L"needs: Plain paper, A4."), IDIGNORE);
    EXPECT_TRUE(GoesOn());
}

TEST_F(PrinterAlerts, AMismatchAlertThatCannotStartIsNotOpenedAgain)
{
    Install(Model::LargeFormat);
    // Its reader finds another model, each time.
    printer::SetDeviceId(printer::MakeDeviceId("Jet 400"));
    rig::EnableTraceLog();
    Print(QOM_WAIT_PANELMISMATCH, kCassetteJob);
    EXPECT_TRUE(GoesOn());
    const CString log = rig::TraceLogText();
    // The heading of the alert's DoModal.
    const int first = log.Find(L"CPanelMismatchDlg::DoModal\n");
    ASSERT_GE(first, 0);
    EXPECT_LT(log.Find(L"CPanelMismatchDlg::DoModal\n", first + 1), 0);
}

} // namespace
