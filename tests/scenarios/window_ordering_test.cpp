/*
 * Drives the status window with changing printer replies and checks what it starts: the order
 * pop-up, the question before the shop, or the ink monitor. A test alters the shared reply and
 * sends it with Report, which returns when the window has stored the new black level, so that
 * decisions can be checked without a fixed delay. CountStart stands in for the library's
 * CreateProcessW and counts starts at once, while the recorded runs and calls follow later.
 * OrderAt builds on these to play one order from the falling level to the stored answer. The
 * thresholds, purchases and replacements are then read from the stored values.
 */
#include "scenarios/ordering.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/programs/browser.h"
#include "statuswindow/resource_ids.h"
#include "support/desktop_shell.h"
#include "support/window.h"

namespace {

namespace ordering = standin::ordering;
namespace programs = standin::programs;
using kelv::FormatText;
using rig::CString;
using rig::HasText;
using rig::WaitUntil;

// The index of magenta in the reply's inks, also added to 0x10 for its warning. The pop-up counts
// colours from one and calls it colour 3.
constexpr int kMagenta = 2;
// The lines that the options of an ink order and of the waste pad pop-up have in common. The tests
// join them to other lines, so the leading blanks and the last line break matter.
constexpr wchar_t kPrinterLines[] =
    L" /P \"Norvo Jet 400\"\n /D \"Norvo Jet 400 Series\"\n /M \"Jet 400\"\n /O \"USB001\"\n";

// A program notes its run a while after its start. This count is never behind, so it can show that nothing started.
std::atomic<std::size_t> g_starts = 0;

// Must match the signature of CreateProcessW exactly: it is put in place through a cast to void*,
// so the compiler would not notice a difference. The count goes up before the process exists, and
// a start that fails is counted too.
BOOL WINAPI CountStart(const wchar_t* program, wchar_t* commandLine, SECURITY_ATTRIBUTES* process,
                       SECURITY_ATTRIBUTES* thread, BOOL inherit, DWORD flags, void* environment, const wchar_t* folder,
                       STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    // The monitor program is started for the offers of a first window.
    if (!CString(program).EndsWith(programs::kMonitorProgram))
        ++g_starts;
    return CreateProcessW(program, commandLine, process, thread, inherit, flags, environment, folder, startup, started);
}

// Nothing here sets g_starts back to zero, and WaitUntilRunning compares it with the whole list of
// runs, so a test relies on the count beginning at zero.
class WindowOrdering : public rig::OrderingTest
{
protected:
    explicit WindowOrdering(const standin::InstallOptions& options = {}) : OrderingTest(options)
    {
        rig::SetDefaults(driver);
        // Patched before a test opens its window, so that the window's first starts are counted as
        // well.
        EXPECT_TRUE(rig::PatchImport(rig::LoadKelv(), "CreateProcessW", reinterpret_cast<void*>(CountStart)));
    }

    // Returns when the window has decided on this status. It tells by the black ink, which falls each time.
    void Report(std::uint8_t magenta)
    {
        // Black falls by one with each call, so the stored value can match only when this very
        // reply has been handled, even if magenta has not changed.
        const DWORD black = --reply.inks[0].level;
        reply.inks[kMagenta].level = magenta;
        standin::printer::SetStatus(reply.Binary());
        ASSERT_TRUE(WaitUntil([&] { return Stored(L"InkOrderLast_1") == black; }));
    }

    void ExpectNoOrderAt(std::uint8_t magenta)
    {
        // No waiting is needed to show that nothing started, because Report returns after the
        // decision and the count is never late.
        const std::size_t before = g_starts;
        Report(magenta);
        EXPECT_EQ(g_starts, before) << "at " << int{magenta};
    }

    // Programs that were started before the pop-up opened find it open, and end.
    static void WaitUntilRunning(std::ptrdiff_t count)
    {
        ASSERT_TRUE(WaitUntil([&] {
            const auto runs = programs::Runs(ordering::kOrderProgram);
            // The runs are noted late. Unless their number has caught up with the starts, a count
            // of 0 could be met before a new program has noted itself.
            return runs.size() == g_starts &&
                   std::ranges::count_if(runs, [](const programs::Run& run) { return !run.result; }) == count;
        }));
    }

    // Gives the option file of the order that the level causes.
    CString OrderAt(std::uint8_t magenta, int answer)
    {
        const std::size_t calls = ordering::Calls().size();
        // The number of starts so far is also the index of the next run: after two starts, the
        // order's own run is at(2).
        const std::size_t runs = g_starts;
        ordering::SetAnswer(answer);
        // Holds the pop-up open, so that the next reports reach the window while an order is under
        // way.
        ordering::KeepOpen(true);
        Report(magenta);
        WaitForCall(calls + 1);
        // The same level again while the pop-up is open. A program that this may start finds the
        // pop-up and ends, which leaves one running; after that, a further report must start
        // nothing.
        Report(magenta);
        WaitUntilRunning(1);
        ExpectNoOrderAt(magenta);
        // The answer is stored a moment after the pop-up has closed.
        Store(L"IoEnablePopup", 0);
        ordering::KeepOpen(false);
        WaitUntilRunning(0);
        // Orders are allowed again only when the program has ended. Magenta is still below the
        // threshold, so without the pause a report between the closing and the stored answer could
        // bring a second order.
        Store(L"IoEnablePopup", 1);
        EXPECT_EQ(ordering::Calls().size(), calls + 1);
        return programs::Runs(ordering::kOrderProgram).at(runs).options;
    }
};

// Its name would be options if it were written as it stands.
class HostileNameOrdering : public WindowOrdering
{
protected:
    // The quotes and the slash make the name look like the end of one value and the start of
    // another option.
    HostileNameOrdering() : WindowOrdering({.printerName = L"Jet\" /MON \"4"}) {}
};

// The length before the name tells where it ends: Jet" /MON "4 has 12 characters, quotes and
// blanks included, hence /P12.
TEST_F(HostileNameOrdering, TheNameStaysOneValueOnItsWayToThePopup)
{
    rig::StatusWindow window(driver);
    ExpectNoOrderAt(20);
    EXPECT_THAT(OrderAt(19, ordering::kRemindMeLater), HasText(L"\n /P12 \"Jet\" /MON \"4\"\n /D \""));
    EXPECT_THAT(WaitForCall(1), HasText(L"Ink(Jet\" /MON \"4, @BDC ST2, 0) AUTO20 "));
    EXPECT_EQ(Stored(L"InkOrderLevel_1"), 10u);
}

// The thresholds are 20, 10, 5 and 0, and a level has to fall below the first three to count. So
// 20 brings nothing and 19 orders and stores 10 as the next; 10 brings nothing and 9 orders and
// stores 5. At the last one, 0 itself orders.
TEST_F(WindowOrdering, FallingInkIsOrderedOnceForEachThreshold)
{
    rig::StatusWindow window(driver);
    ExpectNoOrderAt(20);
    EXPECT_EQ(Stored(L"InkOrderLevel_4"), 20u);

    // /L gives each level as two hexadecimal digits in the order of the inks. The third pair, 13,
    // is magenta's 19. The first, 50, is black at 80 after the two reports so far.
    EXPECT_EQ(OrderAt(19, ordering::kRemindMeLater),
              CString(L" /ASMRT\n /T \"AUTO20\"\n") + kPrinterLines +
                  L"/L \"50401347\"\n/N \"01020304\"\n/IC \"01030405\"\n"
                  L"/TC \"Black|N401~Cyan|N402~Magenta|N403~Yellow|N404\"\n/CN \"00000000\"\n");
    EXPECT_THAT(WaitForCall(1), HasText(L"colour=3 level=19 condition=0 Magenta|N403"));
    EXPECT_EQ(Stored(L"InkOrderLevel_1"), 10u);
    ExpectNoOrderAt(10);

    EXPECT_THAT(OrderAt(9, ordering::kRemindMeLater), HasText(L"/T \"AUTO10\""));
    EXPECT_EQ(Stored(L"InkOrderLevel_1"), 5u);
    ExpectNoOrderAt(5);

    EXPECT_THAT(OrderAt(0, ordering::kRemindMeLater), HasText(L"/T \"AUTO00\""));
    // With the purchase mark cleared, the silence can only come from the last threshold having
    // been used.
    Store(L"SO_AlreadyPurchased", 0);
    ExpectNoOrderAt(0);
}

TEST_F(WindowOrdering, PurchasedInkSilencesItUntilACartridgeIsReplaced)
{
    rig::StatusWindow window(driver);
    OrderAt(15, ordering::kAlreadyPurchased);
    // 3 lies below both 10 and 5 and would have been ordered without the purchase.
    ExpectNoOrderAt(3);
    // A letter is no level. Read as a number, 'n' would be 110, and the rise from 3 would look
    // like a new cartridge and end the silence.
    ExpectNoOrderAt('n');
    EXPECT_EQ(Stored(L"SO_AlreadyPurchased"), 1u);

    // Cyan at 12 is under 20 but not under 10. When magenta's rise to 100 shows a new cartridge,
    // the next threshold is therefore 10 and not 20, and cyan itself brings no order.
    reply.inks[1].level = 12;
    ExpectNoOrderAt(100);
    EXPECT_EQ(Stored(L"SO_AlreadyPurchased"), 0u);
    EXPECT_EQ(Stored(L"SO_INKREPLACED"), 1u);
    EXPECT_EQ(Stored(L"InkOrderLevel_3"), 10u) << "the threshold below the lowest ink";
    EXPECT_THAT(OrderAt(9, ordering::kRemindMeLater), HasText(L"/T \"AUTO10\""));
}

TEST_F(WindowOrdering, ABoxIsOrderedLikeAnInkAndIsNotNewWhileItIsMissing)
{
    driver.SetProfileKey(L"TremaxShowMBStatus", 1);
    rig::StatusWindow window(driver);
    ExpectNoOrderAt(47);
    // The letter stands for a box that is missing. Its absence must not be taken for a
    // replacement.
    reply.boxLevels = {'n'};
    ExpectNoOrderAt(47);
    EXPECT_EQ(Stored(L"SO_INKREPLACED"), std::nullopt);

    reply.boxLevels = {4};
    reply.warnings = {0x20};
    // Magenta stays at 47, the 2F in /L, so it is the box that causes this order. It is added as a
    // fifth entry with its level 04. As 4 is already below 20, 10 and 5, the next threshold is 0.
    EXPECT_THAT(OrderAt(47, ordering::kRemindMeLater),
                HasText(L"/L \"4F402F4704\"\n/N \"0102030415\"\n/IC \"0103040580\"\n"
                        L"/TC \"Black|N401~Cyan|N402~Magenta|N403~Yellow|N404~MaintenanceBox|MB40\"\n"
                        L"/CN \"0000000001\"\n"));
    EXPECT_EQ(Stored(L"InkOrderLevel_5"), 0u);
}

TEST_F(WindowOrdering, ASimpleWindowAsksOnceForAnInvitation)
{
    driver.SetProfileKey(L"SimpleStatus", 1);
    Store(L"EnableSimpleStatus", 1);
    ordering::SetInvitationLevel(2);
    reply.warnings = {0x10 + kMagenta};
    // Set directly, because Report waits for a window to store the level and none is open yet.
    standin::printer::SetStatus(reply.Binary());

    rig::StatusWindow window(driver);
    EXPECT_EQ(WaitForCall(1), L"Invitation(Norvo Jet 400, Norvo Jet 400 Series, Jet 400, 1, 0, 0)");
    EXPECT_THAT(WaitForCall(2), HasText(L") INVITE2 "));
    ExpectNoOrderAt(47);
    EXPECT_EQ(ordering::Calls().size(), 2u);
}

TEST_F(WindowOrdering, ASecondWindowLeadsToTheOpenWastePadPopup)
{
    rig::StatusWindow window(driver);
    window.Handle();
    // Held until the test ends, the marker makes the pop-up count as open although no pop-up
    // window exists.
    const kelv::InstanceMarker popUp(L"WASTEPAD_FY11_Norvo Jet 400");
    rig::StartView(driver);
    WaitUntilRunning(0);
    const auto runs = programs::Runs(ordering::kOrderProgram);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].options, CString(L" /WA\n") + kPrinterLines);
}

TEST_F(WindowOrdering, TheBuyButtonOpensTheShopOnlyWhenTheUserAgrees)
{
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    rig::StatusWindow window(driver);
    // Cancelling comes first, so that the single address found at the end shows that only the
    // agreement opened the shop.
    for (const int answer : {IDCANCEL, IDOK}) {
        rig::Press(window.Handle(), IDC_BUYNOW_BTN);
        const HWND question = rig::WaitForWindowShowing(L"ink shop");
        rig::Press(question, answer);
        ASSERT_TRUE(rig::WaitUntilClosed(question));
    }
    ASSERT_TRUE(WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    EXPECT_THAT(standin::browser::OpenedAddresses(),
                testing::ElementsAre(testing::AllOf(HasText(L"https://shop.norvo.example/ink"), HasText(L"CLK=1"))));
}

// Tracing is switched on before the library loads, which reads the switch once.
struct TracingFirst
{
    TracingFirst() { rig::EnableTraceLog(); }
};

// The order of the bases matters. They are constructed from left to right, and the constructor of
// WindowOrdering already loads the library.
class TracedWindowOrdering : private TracingFirst, public WindowOrdering
{
};

// The shop's link may carry a serial ID that the process never read from the printer, and so cannot know to mask.
TEST_F(TracedWindowOrdering, TheBuyButtonTracesItsLinkWithTheSerialIdMasked)
{
    // Ten characters, of which the trace may show the last four: six stars and then 8888.
    constexpr char kSerial[] = "ZZ99998888";
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.norvo.example/ink?PSN=ZZ99998888");
    rig::StatusWindow window(driver);
    rig::Press(window.Handle(), IDC_BUYNOW_BTN);
    const HWND question = rig::WaitForWindowShowing(L"ink shop");
    rig::Press(question, IDCANCEL);
    ASSERT_TRUE(rig::WaitUntilClosed(question));
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, HasText(L"URL(GoNorvo) = https://shop.norvo.example/ink?PSN=******8888"));
    rig::ExpectNoSerialId(trace, kSerial);
}

TEST_F(WindowOrdering, TheInkMonitorTellsOfEachStageOnceWhilePrinting)
{
    constexpr wchar_t kInkMonitor[] = L"K_INKMON.EXE";
    // The recorder takes the ink monitor's name, so that its runs and options can be read back.
    driver.InstallFile(programs::kRecorder, kInkMonitor);
    driver.SetDriverSetting(L"INKMONITOR_NAME", driver.PathOf(kInkMonitor));
    standin::SetMachineText(L"Software\\NORVO\\" + driver.driverName + L" IC_JP", L"Installed", L"1");
    // Silences the order pop-up, so that g_starts counts the ink monitor alone.
    Store(L"SO_AlreadyPurchased", 1);
    const CString slotKey = CString(rig::kTargetKey) + L"\\IC_JP\\PopupInk02";
    const auto job = standin::print_monitor::StartJob(driver.Name());
    rig::StatusWindow window(driver, {job.jobId, job.spoolerId});

    const auto expectRuns = [&](std::uint8_t level, std::size_t count, const wchar_t* stage) {
        SCOPED_TRACE(int{level});
        Report(level);
        ASSERT_TRUE(WaitUntil([&] { return rig::UserNumber(slotKey, L"InkRemain") == level; }));
        ASSERT_TRUE(WaitUntil([&] { return programs::Runs(kInkMonitor).size() >= count; }));
        // The recorded runs are only waited for until there are enough; the exact number of starts
        // shows that there was not one too many.
        EXPECT_EQ(g_starts, count);
        EXPECT_EQ(programs::Runs(kInkMonitor).back().options,
                  FormatText(L"/PPOP\n /p\"Norvo Jet 400\"\n /d\"Norvo Jet 400 Series\"\n /o\"USB001\"\n"
                             L" /m\"Jet 400\"\n /PS \"%s\"\n /X \"02\"\n",
                             stage));
    };
    reply.warnings = {0x10 + kMagenta};
    expectRuns(31, 1, L"L");
    // Still the first stage, so the count stays at 1 and the latest run is the one from level 31.
    // The next stage begins at 15.
    expectRuns(16, 1, L"L");
    expectRuns(15, 2, L"LH");
    reply.status = 0x00;
    reply.error = 0x05;
    expectRuns(0, 3, L"E");
    reply.status = 0x03;
    reply.error.reset();
    // The rise from 0 to 40 begins the stages anew, so L is told a second time.
    expectRuns(40, 4, L"L");
    job.Finish();
}

} // namespace
