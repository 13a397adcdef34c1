// What the user sees in the status window. Each view goes into the gallery.
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/contents.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/browser.h"
#include "statuswindow/panes/supply_ids.h"
#include "statuswindow/resource_ids.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/screenshot.h"
#include "support/window.h"

namespace {

using kelv::CString;
using rig::StatusWindow;
using standin::DriverPackage;
using standin::Model;
using standin::printer::Condition;
using standin::printer::StatusReply;
namespace printer = standin::printer;
namespace print_monitor = standin::print_monitor;

// The exact colours in which the window draws these inks. The tests count their pixels in a
// picture of the window to tell how much ink is shown.
constexpr COLORREF kCyan = RGB(0x00, 0xAE, 0xEF);
constexpr COLORREF kMagenta = RGB(0xED, 0x00, 0x8C);

// Returns at once, before the window has read the status, so a test has to wait for the text or
// control that it expects.
void Report(const DriverPackage& driver, Condition condition)
{
    printer::SetStatus(SampleStatus(driver.model, condition).Binary());
}

void Review(const StatusWindow& window, const CString& name)
{
    // The window may still be in the middle of the change that the test has waited for.
    SendMessageW(window.Handle(), WM_NULL, 0, 0);
    // Only the upper and lower edges are checked; a window that reaches past the sides would pass.
    const auto isOnScreen = [&] {
        RECT rect{};
        return GetWindowRect(window.Handle(), &rect) && rect.top >= 0 && rect.bottom <= GetSystemMetrics(SM_CYSCREEN);
    };
    EXPECT_TRUE(rig::WaitUntil(isOnScreen)) << name;
    rig::Review(window.Handle(), L"status_window_" + name, {.mayBeEmpty = {IDC_CSIC_TEXT, IDC_BOX_NON_GENUINE}});
}

// Waits for the control to appear or, with shown false, to vanish. The result is false when the
// wait runs out.
bool Becomes(const StatusWindow& window, int control, bool shown = true)
{
    return rig::WaitUntil([&] { return rig::IsShown(window.Handle(), control) == shown; });
}

// The outer height with frame and caption, or 0 if the window is gone, since the rectangle begins
// empty.
int HeightOf(const StatusWindow& window)
{
    RECT rect{};
    GetWindowRect(window.Handle(), &rect);
    return rect.bottom - rect.top;
}

TEST(WindowViews, TextPictureAndLevelsFollowThePrinter)
{
    const auto driver = standin::InstallDriver();
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_THAT(rig::TextOf(window.Handle()), rig::HasText(driver.printerName));
    Review(window, L"ready");

    const auto inkShown = [&](COLORREF ink) { return rig::Capture(window.Handle()).Count(ink); };
    const auto statusIcon = [&] { return rig::Capture(rig::Control(window.Handle(), IDC_STATUS_PICTURE)); };
    // The levels may be drawn after the text shows, the later the busier the machine: the counts that the story
    // compares with are taken once two pictures in a row show both inks alike.
    int cyan = 0;
    int magenta = 0;
    // Each call compares with the counts of the call before and then keeps its own. The zeros at
    // the start can never pass, so at least two pictures are taken, and the settled counts remain
    // for the story below.
    const auto bothInksSettle = [&] {
        const int cyanNow = inkShown(kCyan);
        const int magentaNow = inkShown(kMagenta);
        const bool settled = cyanNow > 0 && magentaNow > 0 && cyanNow == cyan && magentaNow == magenta;
        cyan = cyanNow;
        magenta = magentaNow;
        return settled;
    };
    ASSERT_TRUE(rig::WaitUntil(bothInksSettle)) << "cyan " << cyan << ", magenta " << magenta;
    // Taken once the window has settled, as the picture that every later scene must differ from.
    const rig::Picture readyIcon = statusIcon();

    const struct
    {
        Condition condition;
        const wchar_t* text;
        const wchar_t* name;
    } story[] = {
        {Condition::InkLow, L"Ink is low", L"ink_low"},
        {Condition::InkOut, L"Out of ink", L"ink_out"},
        {Condition::PaperJam, L"Paper jam", L"paper_jam"},
        {Condition::MaintenanceBoxFull, L"The maintenance box is full", L"box_full"},
    };
    for (const auto& scene : story) {
        SCOPED_TRACE(CString(scene.name));
        Report(driver, scene.condition);
        ASSERT_TRUE(window.Shows(scene.text));
        Review(window, scene.name);
        // The window goes on with what the status has queued after its text shows: a picture may catch it half drawn.
        EXPECT_TRUE(rig::WaitUntil([&] { return !(statusIcon() == readyIcon); }));
        // Only these two scenes concern an ink. Magenta must show fewer pixels than at the start,
        // while cyan must come back to exactly its first count, which shows that no other level
        // was touched.
        if (scene.condition == Condition::InkLow || scene.condition == Condition::InkOut) {
            EXPECT_THAT(rig::TextOf(window.Handle(), IDC_STATUS_MESSAGE), rig::HasText(L"Magenta N403"));
            EXPECT_TRUE(rig::WaitUntil([&] { return inkShown(kMagenta) < magenta; })) << inkShown(kMagenta);
            EXPECT_TRUE(rig::WaitUntil([&] { return inkShown(kCyan) == cyan; })) << inkShown(kCyan);
        }
    }

    printer::Unplug();
    ASSERT_TRUE(window.Shows(L"The printer is not responding"));
    Review(window, L"no_connection");
    // Without a connection the levels are no longer shown in full, not even cyan, which no scene
    // has lowered.
    EXPECT_TRUE(rig::WaitUntil([&] { return inkShown(kCyan) < cyan; })) << inkShown(kCyan);
}

TEST(WindowViews, TheSimpleViewLeadsToTheDetails)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"SimpleStatus", 1);
    driver.SetProfileKey(L"EnableSimpleStatus", 1);
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_TRUE(rig::IsShown(window.Handle(), IDC_SIMPLE_MESSAGE));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_STATUS_MESSAGE));
    Review(window, L"simple");
    // Measured before the button is pressed, as the details make the same window taller.
    const int simpleHeight = HeightOf(window);

    Report(driver, Condition::PaperOut);
    ASSERT_TRUE(window.Shows(L"Out of paper"));
    Review(window, L"simple_error");

    rig::Press(window.Handle(), IDC_SHOWDETAIL_BTN);
    ASSERT_TRUE(window.Shows(L"Load paper in the paper cassette"));
    EXPECT_TRUE(Becomes(window, IDC_SIMPLE_MESSAGE, false));
    Review(window, L"paper_out");
    EXPECT_GT(HeightOf(window), simpleHeight);
}

TEST(WindowViews, AJobIsFollowedThroughAnErrorToItsEnd)
{
    const auto driver = standin::InstallDriver();
    Report(driver, Condition::Printing);
    // Four sheets of 45 seconds make 180 seconds, enough for the remaining time to change visibly
    // as sheets are printed.
    const auto job = print_monitor::StartJob(driver.printerName, {.sheets = 4, .secondsPerSheet = 45});
    StatusWindow window(driver, {.jobId = job.jobId, .spoolerId = job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    const HWND dialog = window.Handle();
    const auto bar = [&] { return rig::Capture(rig::Control(dialog, IDC_PROGRESS_BAR)); };
    // The first time and the first bar are taken only when the job's progress shows; earlier they
    // could be empty, and the later comparisons would prove nothing.
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::TextOf(dialog, IDC_PROGRESS_SHEETS) == L"Sheet 1 of 4"; }));
    const CString firstTime = rig::TextOf(dialog, IDC_PROGRESS_TIME);
    const rig::Picture firstBar = bar();
    // Two sheets of four are done, so the third is under way and the minimised title says 50%.
    job.PrintSheet();
    job.PrintSheet();
    ASSERT_TRUE(window.Shows(L"Sheet 3 of 4"));
    Review(window, L"progress");
    EXPECT_NE(rig::TextOf(dialog, IDC_PROGRESS_TIME), firstTime);
    EXPECT_FALSE(bar() == firstBar);

    rig::Press(dialog, IDC_TIP_BTN);
    ASSERT_TRUE(Becomes(window, IDC_TIP_TEXT));
    Review(window, L"progress_tips");

    // Minimised, the window tells in its title how far the job has come.
    const CString printerAndPort = driver.printerName + L" - " + driver.portName;
    ShowWindow(dialog, SW_MINIMIZE);
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::TextOf(dialog) == L"(50%) " + printerAndPort; }));
    ShowWindow(dialog, SW_RESTORE);
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::TextOf(dialog) == printerAndPort; }));

    Report(driver, Condition::PaperOut);
    ASSERT_TRUE(window.Shows(L"Out of paper"));
    // The error takes the place of the progress, although the job has not ended.
    EXPECT_TRUE(Becomes(window, IDC_PROGRESS_BAR, false));
    Review(window, L"job_error");

    Report(driver, Condition::Printing);
    job.Finish();
    Report(driver, Condition::Ready);
    // A window that was opened for a job closes by itself when the job is done. Join would not
    // return if it stayed.
    EXPECT_EQ(window.Join(), 0);
}

// The numbers fill the places marked %d in turn, and everything else stays as text. The first
// string has one such place, which takes the sheet, 1, and leaves out the total of 4. The second
// has two but gets a single number, the 3 minutes that 4 sheets of 45 seconds take, so its second
// %d stays as it is, like %s and %n.
TEST(WindowViews, AJobsTextsUseNoNumberThatTheirStringsDoNotAskFor)
{
    const auto driver = standin::InstallDriver();
    driver.SetText(L"IDS_SHEETREMAIN", L"Sheet %s of %d%n");
    driver.SetText(L"IDS_TIMEREMAIN_MIN", L"About %d min and %d s %s");
    Report(driver, Condition::Printing);
    const auto job = print_monitor::StartJob(driver.printerName, {.sheets = 4, .secondsPerSheet = 45});
    const StatusWindow window(driver, {.jobId = job.jobId, .spoolerId = job.spoolerId});
    EXPECT_TRUE(window.Shows(L"Sheet %s of 1%n"));
    EXPECT_TRUE(window.Shows(L"About 3 min and %d s %s"));
}

TEST(WindowViews, TheDetailViewTurnsIntoProgressForAJobAndBack)
{
    const auto driver = standin::InstallDriver();
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));

    Report(driver, Condition::Printing);
    const auto job = print_monitor::StartJob(driver.printerName);
    // The second start hands the job to the window that is already open, which is then the one to
    // change its view.
    EXPECT_EQ(rig::StartView(driver, KELV_VIEW_PROGRESS, rig::JobRecord({job.jobId, job.spoolerId})), 0);
    EXPECT_TRUE(Becomes(window, IDC_PROGRESS_BAR));
    EXPECT_TRUE(Becomes(window, IDC_STATUS_MESSAGE, false));

    job.Finish();
    Report(driver, Condition::Ready);
    // Unlike a window opened for a job, this one stays and returns to the details.
    EXPECT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_TRUE(Becomes(window, IDC_PROGRESS_BAR, false));
    Review(window, L"after_job");
}

TEST(WindowViews, TheSupportButtonAndTheSwitchOfTheSupplies)
{
    const auto driver = standin::InstallDriver();
    const CString page = L"https://support.norvo.example/";
    // The size is given in bytes and includes the terminating zero, as a REG_SZ value needs.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kelv::FormatText(L"software\\NORVO\\%s TS_URL\\E", driver.driverName),
                    L"TSupportURL", REG_SZ, page.GetString(), (page.GetLength() + 1) * sizeof(wchar_t));
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    driver.SetProfileKey(L"ConsumablesViewCtrl", 1);
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    Review(window, L"support");
    rig::Press(window.Handle(), IDC_SUPPORT_BTN);
    EXPECT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));

    // Taken with the supplies still shown. The window must shrink when they are hidden, and the
    // picture may then hold no pixel of magenta.
    const int fullHeight = HeightOf(window);
    rig::Press(window.Handle(), IDC_INKTANKVIEW_CTRL_BTN);
    ASSERT_TRUE(rig::WaitUntil([&] { return HeightOf(window) < fullHeight; }));
    Review(window, L"supplies_hidden");
    EXPECT_EQ(rig::Capture(window.Handle()).Count(kMagenta), 0);
}

TEST(WindowViews, APopUpGoesWithItsCause)
{
    const auto driver = standin::InstallDriver();
    Report(driver, Condition::CoverOpen);
    rig::StartRun(driver);
    // The cover has to count as a reason for a pop-up before the window is opened as one.
    ASSERT_TRUE(rig::Poll().popUp);
    StatusWindow window(driver, KELV_VIEW_POPUP);
    ASSERT_TRUE(window.Shows(L"The cover is open"));
    // The text can show before the levels are drawn, so the picture waits for some magenta.
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::Capture(window.Handle()).Count(kMagenta) > 0; }));
    Review(window, L"pop_up");

    Report(driver, Condition::Ready);
    // The cause is gone when the printer is ready again, and the window ends without anyone
    // closing it.
    EXPECT_EQ(window.Join(), 0);
}

TEST(WindowViews, TheSuppliesAlone)
{
    const StatusWindow window(standin::InstallDriver(), KELV_VIEW_SUPPLIES);
    // This view has no status text to wait for, so the first magenta pixels tell that it has been
    // drawn.
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::Capture(window.Handle()).Count(kMagenta) > 0; }));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_STATUS_MESSAGE));
    Review(window, L"supplies_only");
}

TEST(WindowViews, TheLargeFormatModel)
{
    const auto driver =
        standin::InstallDriver({.model = Model::LargeFormat, .connection = standin::Connection::Network});
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    // Waits for this text as well, so that the picture is not taken before it shows.
    EXPECT_TRUE(window.Shows(L"24.5"));
    Review(window, L"large_format");

    Report(driver, Condition::MaintenanceBoxFull);
    ASSERT_TRUE(window.Shows(L"is full"));
    Review(window, L"large_format_box_full");
}

TEST(WindowViews, RightToLeft)
{
    DriverPackage driver = standin::InstallDriver();
    // The texts come from this module, so it is exchanged before the window opens.
    driver.resourceModule = driver.PathOf(standin::contents::kRightToLeftResourceModule);
    Report(driver, Condition::InkLow);
    const StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ink is low"));
    Review(window, L"right_to_left");
    // The mark keeps the printer's name in its order at the end of a right-to-left caption.
    EXPECT_TRUE(rig::TextOf(window.Handle()).EndsWith(L"\u200E"));

    RECT picture{};
    RECT message{};
    GetWindowRect(rig::Control(window.Handle(), IDC_STATUS_PICTURE), &picture);
    GetWindowRect(rig::Control(window.Handle(), IDC_STATUS_MESSAGE), &message);
    // Both rectangles are in screen coordinates, which run from left to right even for a mirrored
    // window. The picture must therefore begin where the message ends or further right.
    EXPECT_GE(picture.left, message.right);
}

} // namespace
