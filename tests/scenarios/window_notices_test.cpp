// The notices that the status window has the monitor program show.
#include "notices/resource_ids.h"
#include "progress/progress_messages.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/programs/programs.h"
#include "statuswindow/detail_messages.h"
#include "support/clock.h"
#include "support/library.h"
#include "support/window.h"

using namespace std::chrono_literals;
using kelv::CString;
using standin::printer::Condition;

namespace {

namespace programs = standin::programs;

// The window sits in an optional so that a test can first change the driver's files, the registry
// and the printer's reply, and only then open it with OpenWindow.
class WindowNotices : public testing::Test
{
protected:
    // Traces and Launches judge by the text of the trace log. Without the log they would count
    // nothing before and after, and each expectation that nothing is launched would hold for no
    // reason.
    WindowNotices() { rig::EnableTraceLog(); }

    // Works by text replacement and needs the setting to stand at 0 in the file:
    // SwitchOn("PrintNotify") turns <PrintNotify>0 into <PrintNotify>1. A second call for the same
    // setting would no longer find its 0.
    void SwitchOn(const std::string& setting, int value = 1) const
    {
        driver.ReplaceInXml(L"CommonInfo.xml", "<" + setting + ">0", "<" + setting + ">" + std::to_string(value));
    }

    // Begins with a fresh sample each time, so a field set by an earlier call is not carried over.
    void ReportField(std::uint8_t id, const kelv::Bytes& data) const
    {
        auto reply = standin::printer::SampleStatus(driver.model);
        reply.fields[id] = data;
        standin::printer::SetStatus(reply.Binary());
    }

    void OpenWindow()
    {
        window.emplace(driver);
        ASSERT_TRUE(window->Shows(L"Ready"));
    }

    // Whether the message makes the window write the trace line.
    bool Traces(const wchar_t* line, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        // Replace returns the number of replacements, which makes it a count of the line's
        // occurrences.
        const auto count = [line] { return rig::TraceLogText().Replace(line, L""); };
        const int before = count();
        // SendMessageW returns only when the window has handled the message, so a line that the
        // handler writes is there for the second count.
        SendMessageW(window->Handle(), message, wParam, lParam);
        return count() > before;
    }
    // Whether it makes the window start the monitor program.
    bool Launches(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        // The fragment is common to the notices: the jam's line, for one, reads "Paper Jam Notify
        // param : " and then the command line.
        return Traces(L"Notify param", message, wParam, lParam);
    }

    // Waits for a notice, and then until the program that showed it has ended.
    void Dismiss(int button, int noMore = 0)
    {
        const HWND notice = rig::WaitForWindowWithControl(button);
        // The choice has to be made first, because the button closes the notice.
        if (noMore != 0)
            rig::Press(notice, noMore);
        rig::Press(notice, button);
        // Looks at the latest run only, so the notice must belong to the program started last. A
        // run that is still going has no result yet and does not equal 0.
        EXPECT_TRUE(rig::WaitUntil([] { return programs::Runs(programs::kMonitorProgram).back().result == 0; }));
    }

    rig::ReachablePrinter driver;
    // Declared after the driver, so that it is destroyed first and the window never outlives the
    // driver it shows.
    std::optional<rig::StatusWindow> window;
};

TEST_F(WindowNotices, AJamAndAnEmptyInkBringTheirNoticesUntilSwitchedOff)
{
    SwitchOn("PaperJamNotify");
    driver.SetProfileKey(L"InkEndPopUp", 1);
    OpenWindow();

    driver.Report(Condition::PaperJam);
    rig::WaitForWindowWithControl(IDC_JAM_NOTICE_CLOSE);
    const programs::Run run = programs::Runs(programs::kMonitorProgram).back();
    // The number after /P is the length of the printer's name: "Norvo Jet 400" has 13 characters.
    // The options go into a file, and the command line only names that file after /FU.
    EXPECT_EQ(run.options, L"/PJN\n/P13 \"Norvo Jet 400\"");
    EXPECT_EQ(run.arguments, L"/FU \"" + run.optionFile + L"\"");
    EXPECT_TRUE(rig::TraceLogText().Contains(L"Paper Jam Notify param : " + run.commandLine)) << "the command line";
    EXPECT_FALSE(Launches(kelv::WM_PAPERJAM_NOTIFY, 1)) << "it is open";
    Dismiss(IDC_JAM_NOTICE_CLOSE, IDC_JAM_NOTICE_NO_MORE);
    EXPECT_FALSE(Launches(kelv::WM_PAPERJAM_NOTIFY, 1));

    driver.Report(Condition::InkOut);
    const HWND inkEnd = rig::WaitForWindowWithControl(IDC_INK_END_NOTICE_OK);
    // Cancelling must leave this notice open; only its own button closes it.
    SendMessageW(inkEnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindowVisible(inkEnd));
    Dismiss(IDC_INK_END_NOTICE_OK, IDC_INK_END_NOTICE_NO_MORE);
    EXPECT_FALSE(Launches(kelv::WM_INKEND_NOTIFY, 8));
    // 0x2800000 is 0x2000000 and 0x800000 together: two flags after two refused notices, so the
    // second refusal has kept the first.
    EXPECT_EQ(rig::UserNumber(L"Software\\NORVO\\PRINTER\\" + driver.driverName, L"MESDLG_FLAG"), 0x2800000u);
}

TEST_F(WindowNotices, AJobBringsThePrintNoticeAndEndsWithTheOthers)
{
    for (const char* setting : {"PrintNotify", "PrintQualityNotify", "DCInkNotify"})
        SwitchOn(setting);
    rig::SetDefaults(driver);
    // A last check at 1 lies so far back that the week is over and the notice is due. Showing it
    // begins a new week, which is why the same message launches nothing afterwards.
    rig::SetUserBytes(rig::kTargetKey, L"PrintNotifyLastCheck", kelv::BytesOf(std::int64_t{1}));
    rig::SetUserNumber(rig::kTargetKey, L"PrintQualityNotifyTimes", 2);
    OpenWindow();
    // The last argument corresponds to a job's media type. 326 brings no notice, while the job
    // below, printed on 325, does.
    EXPECT_FALSE(Launches(kelv::WM_DCINK_NOTIFY, 4, 326));
    EXPECT_FALSE(Launches(kelv::WM_PAPERJAM_NOTIFY, 1)) << "the model has none";

    const auto job = standin::print_monitor::StartJob(driver.Name(), {.paper = {.iMediaType = 325}});
    rig::StartView(driver, KELV_VIEW_PROGRESS, rig::JobRecord({job.jobId, job.spoolerId, false}));
    Dismiss(IDC_PRINT_NOTICE_CLOSE);
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY)) << "a new week has begun";

    job.Finish();
    for (const auto& [button, noMore] :
         {std::pair{IDC_QUALITY_CLOSE, IDC_QUALITY_NO_MORE}, {IDC_DC_INK_CLOSE, IDC_DC_INK_NO_MORE}}) {
        const HWND notice = rig::WaitForWindowWithControl(button);
        rig::Press(notice, noMore);
        rig::Press(notice, button);
        // The next notice is looked for only when this one has closed.
        EXPECT_TRUE(rig::WaitUntilClosed(notice));
    }
    // The two refusals are kept in different places, one in a value under the target key and one
    // as a flag of the driver's MESDLG_FLAG.
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"PNQNoMore"), 1u);
    EXPECT_EQ(rig::UserNumber(L"Software\\NORVO\\PRINTER\\" + driver.driverName, L"MESDLG_FLAG"), 0x4000000u);
    EXPECT_TRUE(Traces(L"It's not disp timing", kelv::WM_PRINT_QUALITY_NOTIFY, 1)) << "no more";
    EXPECT_FALSE(Launches(kelv::WM_DCINK_NOTIFY, 4, 325));
}

TEST_F(WindowNotices, InkThatWasUsedBringsThePrintNoticeOnce)
{
    SwitchOn("PrintNotify", kelv::PRINT_NOTIFY_DEPENDON_INKLEVEL);
    OpenWindow();
    // With no earlier levels to compare with, the first message only stores the present ones, a
    // byte for each of the four inks.
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY));
    const kelv::Bytes levels = rig::UserBytes(rig::kTargetKey, L"PrintNotifyInkRemain");
    EXPECT_EQ(levels.size(), 4u);

    // The notice's program is given this long to open its notice, and the window starts no other meanwhile.
    constexpr auto kQuietTime = 5s;
    rig::HeldClock clock(rig::LoadKelv());
    // Stored levels of 100 make the printer's present levels look like ink used since the last
    // notice.
    const kelv::Bytes full(4, 100);
    rig::SetUserBytes(rig::kTargetKey, L"PrintNotifyInkRemain", full);
    EXPECT_TRUE(Launches(kelv::WM_PRINT_NOTIFY));
    EXPECT_EQ(rig::UserBytes(rig::kTargetKey, L"PrintNotifyInkRemain"), levels);
    rig::SetUserBytes(rig::kTargetKey, L"PrintNotifyInkRemain", full);
    // The clock now stands at 4999 ms after the launch, still within the quiet time. The later
    // step of 1 ms makes it 5000 and ends it.
    clock.Advance(kQuietTime - 1ms);
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY));
    EXPECT_EQ(rig::UserBytes(rig::kTargetKey, L"PrintNotifyInkRemain"), full) << "so soon, nothing is stored either";

    rig::WaitForWindowWithControl(IDC_PRINT_NOTICE_CLOSE);
    clock.Advance(1ms);
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY)) << "its notice is open";
    // The levels are stored although the open notice keeps another from starting, so the quiet
    // time alone decides whether they are stored.
    EXPECT_EQ(rig::UserBytes(rig::kTargetKey, L"PrintNotifyInkRemain"), levels) << "the quiet time is over";
    Dismiss(IDC_PRINT_NOTICE_CLOSE);
}

TEST_F(WindowNotices, AnInkOfNoKnownLevelHoldsThePrintNoticeBack)
{
    SwitchOn("PrintNotify", kelv::PRINT_NOTIFY_DEPENDON_INKLEVEL);
    auto reply = standin::printer::SampleStatus(driver.model);
    // A letter in place of a percentage, for one ink only. The other inks have fallen below the
    // stored 100, yet this one is enough to hold the notice back.
    reply.inks[1].level = 'i';
    standin::printer::SetStatus(reply.Binary());
    OpenWindow();
    const kelv::Bytes full(4, 100);
    rig::SetUserBytes(rig::kTargetKey, L"PrintNotifyInkRemain", full);
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY));
    EXPECT_EQ(rig::UserBytes(rig::kTargetKey, L"PrintNotifyInkRemain"), full) << "nor are the levels stored";
}

TEST_F(WindowNotices, TheConsumptionCounterBringsThePrintNotice)
{
    SwitchOn("PrintNotify", kelv::PRINT_NOTIFY_DEPENDON_STATUSREPLY);
    ReportField(0x4B, {7});
    OpenWindow();
    EXPECT_FALSE(Launches(kelv::WM_PRINT_NOTIFY));
    // 6 stored against 7 reported counts as use; the launch then stores the 7.
    rig::SetUserNumber(rig::kTargetKey, L"PrintNotifyInkConsumptionCounter", 6);
    EXPECT_TRUE(Launches(kelv::WM_PRINT_NOTIFY));
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"PrintNotifyInkConsumptionCounter"), 7u);
    Dismiss(IDC_PRINT_NOTICE_CLOSE);
}

TEST_F(WindowNotices, OnlyMoreWasteInkBringsItsNotice)
{
    SwitchOn("WasteInkNotify");
    ReportField(0x4D, {4, 2, 2, 2, 2, 3, 3, 3, 3});
    OpenWindow();
    for (const DWORD stored : {6, 5, 4}) {
        rig::SetUserNumber(rig::kTargetKey, L"PrintPreviousWasteConsumption", stored);
        // The reply amounts to 5. Stored values of 6 and 5 are not below it and bring nothing; 4
        // is, and does. In each case 5 is stored afterwards, even where that lowers the value. As
        // 4 comes last, just one notice is left to dismiss.
        EXPECT_EQ(Traces(L"before try", kelv::WM_PRINT_WASTE_NOTIFY, 1), stored < 5) << stored;
        EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"PrintPreviousWasteConsumption"), 5u);
    }
    Dismiss(IDC_PRINT_NOTICE_CLOSE);
}

TEST_F(WindowNotices, TheTrayIconQuestionIsNotStartedWhileItIsOpen)
{
    driver.SetProfileKey(L"TrayIconEnable", 1);
    OpenWindow();
    rig::WaitForWindowWithControl(IDC_ENTRY_ICON_TEXT);
    rig::StartView(driver);
    // One match in the whole log means that the second view has not started the question again.
    EXPECT_EQ(rig::TraceLogText().Replace(L"Entry icon param", L""), 1);
}

} // namespace
