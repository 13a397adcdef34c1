// How the status window starts, keeps watch and ends.
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "statuswindow/resource_ids.h"
#include "support/background.h"
#include "support/clock.h"
#include "support/library.h"
#include "support/resources.h"
#include "support/window.h"

namespace {

using kelv::CString;
using kelv::UniqueHandle;
using rig::StatusWindow;
using rig::WaitUntil;
using standin::printer::Condition;
namespace printer = standin::printer;

// In screen coordinates. Should the call fail, the zeroed rectangle gives 0, 0.
POINT PositionOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

class WindowLife : public testing::Test
{
protected:
    // Hands out the two ids alone and drops the job object, so the cases of this fixture can
    // neither pause nor finish the job; they end the window by other means.
    rig::HostJob StartJob()
    {
        const auto job = standin::print_monitor::StartJob(driver.printerName.c_str());
        return {job.jobId, job.spoolerId};
    }

    // The events and mutexes that the cases share with the window carry the printer's name after a
    // fixed prefix, so this has to give the very same name.
    CString Named(const wchar_t* prefix) const { return prefix + driver.printerName; }

    standin::DriverPackage driver = standin::InstallDriver();
};

TEST_F(WindowLife, EveryWayOfEndingAtAnyMomentLeavesNothingBehind)
{
    // The three ways differ in how they arrive: a message to the window, a quit message to its
    // thread that goes past the window procedure, and the end of the session.
    const std::function<void(HWND)> endings[] = {
        [](HWND window) { PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0); },
        [](HWND window) { PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0); },
        [](HWND window) {
            // Sent, because Windows may end the process once this message has been handled. The
            // channels to the printer therefore have to be closed by the time the call returns,
            // not some time later.
            SendMessageW(window, WM_ENDSESSION, TRUE, 0);
            EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
            // A Stop that comes after the channels are closed. The window has to get through it
            // and still end with 0.
            SendMessageW(window, WM_COMMAND, IDC_PRNSTOP_BTN, 0);
            PostMessageW(window, WM_CLOSE, 0, 0);
        },
    };
    // The runs share one job, which outlasts each of their windows.
    const rig::HostJob job = StartJob();
    // A failed ASSERT inside leaves this lambda alone, so the remaining runs still take place.
    const auto run = [&](const std::function<void(HWND)>& end, bool atOnce) {
        // The count goes on over the runs, so the number before the window opens is what tells a
        // new reading from old ones.
        const int readings = printer::CallCount(printer::Call::GetStatus);
        StatusWindow window(driver, job);
        ASSERT_TRUE(WaitUntil([&] { return window.Find() != nullptr; }));
        ASSERT_TRUE(WaitUntil([&] {
            // At once means as soon as a channel is open, perhaps in the middle of the first
            // reading. Otherwise a status read has to have been made since the window was opened.
            return atOnce ? !printer::OpenChannels().empty() : printer::CallCount(printer::Call::GetStatus) > readings;
        }));
        if (!atOnce) {
            ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));
            // Paints the frame and the children before the end, so that what painting allocates is
            // part of the counts.
            RedrawWindow(window.Find(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        end(window.Find());
        EXPECT_EQ(window.Join(), 0);
    };

    // What the process loads once stays, as does the thread that GoogleTest starts for its first trace.
    SCOPED_TRACE("after a first window");
    // This run is not measured. It makes the process load what it keeps, and the three counts
    // after it are the base for the six runs below.
    run(endings[0], false);
    const int handles = rig::CountHandles();
    const int gdiObjects = rig::CountGdiObjects();
    const std::size_t threads = rig::ThreadIds().size();
    for (const bool atOnce : {true, false}) {
        for (const auto& end : endings) {
            // The loop variable refers into the array, so the difference of the addresses is the
            // index of the ending, 0 to 2.
            SCOPED_TRACE(testing::Message() << "ending " << &end - endings << (atOnce ? ", at once" : ""));
            run(end, atOnce);
            EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
            EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
            EXPECT_EQ(standin::print_monitor::OpenHandleCount(), 0);
            EXPECT_LE(rig::ThreadIds().size(), threads);
        }
    }
    EXPECT_LE(rig::CountHandles(), handles);
    // Fewer than one for each window: the system keeps a few objects from whichever painting needs them first.
    EXPECT_LT(rig::CountGdiObjects() - gdiObjects, 2 * std::ssize(endings));
}

TEST_F(WindowLife, OutlastsWhatIsNoReasonToEnd)
{
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    const HWND dialog = window.Handle();

    // FALSE says that the session goes on after all, so the window must not take it as the end.
    SendMessageW(dialog, WM_ENDSESSION, FALSE, 0);
    // This view is closed by its button only.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    // By one walk of its children: were the view closing here, a look from its first child on could meet Wine's
    // endless walk (docs/testing.md) before the case could fail.
    PostMessageW(rig::Control(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
    // The record is of a job that exists, so a window that accepted it would open the print
    // monitor. That no open is recorded further down shows that it did not.
    kelv::Bytes record = rig::JobRecord(StartJob());
    // One message has neither data nor length, the other gives its length as 48 bytes.
    for (COPYDATASTRUCT data : {COPYDATASTRUCT{}, COPYDATASTRUCT{0, 48, record.data()}})
        SendMessageW(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));

    // A new status still has to come through, which shows that the window goes on watching and is
    // not merely still there.
    printer::SetStatus(printer::SampleStatus(driver.model, Condition::PaperOut).Binary());
    EXPECT_TRUE(window.Shows(L"Out of paper"));
    EXPECT_THAT(standin::print_monitor::Opens(), testing::IsEmpty());
    rig::Press(dialog, IDOK);
    EXPECT_EQ(window.Join(), 0);
}

TEST_F(WindowLife, TheWatchdogWithdrawsAStatusThatIsNoLongerRead)
{
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    const HWND dialog = window.Handle();
    // The next status read does not return, so the reader itself can no longer change what the
    // window shows.
    printer::Inject(printer::Call::GetStatus, {.hang = true});

    // The event ends the watchdog's period early.
    const UniqueHandle period(OpenEventW(EVENT_MODIFY_STATE, FALSE, Named(L"WatchDogPeriodEvent_")));
    // The open fails when no event of this name exists, so this also checks that the watchdog has
    // made its event.
    ASSERT_TRUE(period);
    EXPECT_TRUE(WaitUntil([&] {
        // Set again on every round, so the case does not depend on how many periods the watchdog
        // lets pass.
        SetEvent(period.Get());
        return rig::VisibleText(dialog).Contains(L"Looking for the printer");
    }));

    printer::ClearFault(printer::Call::GetStatus);
    EXPECT_TRUE(window.Shows(L"Ready to print"));
}

// The start gives a heartbeat of its own, before it sets the period and starts the watch.
TEST_F(WindowLife, GivesAHeartbeatAsItStartsItsWatchdog)
{
    // Before the window opens, since it is the trace of the start that is looked at.
    rig::EnableTraceLog();
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    const CString trace = rig::TraceLogText();
    const int start = trace.Find(L"CDetail::OnInitDialog");
    ASSERT_GE(start, 0);
    // The searches begin at the dialog's start, so earlier entries do not count. A missing entry
    // gives -1, which would pass as smaller than the period; that is why the heartbeat is also
    // checked against 0.
    const int heartbeat = trace.Find(L"CWatchDog::IncrementCounter", start);
    const int period = trace.Find(L"CWatchDog::SetPeriodSecond", start);
    ASSERT_GE(period, 0);
    EXPECT_GE(heartbeat, 0);
    EXPECT_LT(heartbeat, period) << "the heartbeat, the period, then the watch";
    EXPECT_LT(period, trace.Find(L"CWatchDog::Wakeup", start));
}

// A negative period is the driver's own, and the reader then polls each second.
TEST_F(WindowLife, TheReaderTakesANegativePeriodAsOneSecond)
{
    driver.SetDriverSetting(L"LocalMonitoringTimer", L"-5");
    // In place before the view starts, so that the reader's first wait is caught. Being declared
    // before the background call, it also outlives it.
    rig::HeldWaits waits(rig::LoadKelv(), std::chrono::seconds(1));
    // The call returns only when the view ends, so it needs a thread of its own.
    rig::Background call([&] { return rig::StartView(driver); });
    ASSERT_TRUE(WaitUntil([] { return printer::CallCount(printer::Call::GetStatus) > 0; }));
    // The first read has been made by now, so its caller can serve as the reader's thread.
    const DWORD reader = printer::LastCaller(printer::Call::GetStatus);
    ASSERT_TRUE(WaitUntil([&] { return waits.Holds(reader); })) << "the reader waits a second";
    // The reader is held in its wait, so this number must not change until the case lets the wait
    // elapse.
    const int polls = printer::CallCount(printer::Call::GetStatus);
    ASSERT_TRUE(WaitUntil([] { return rig::StatusWindows().size() == 1; }));
    const HWND window = rig::StatusWindows().front();
    EXPECT_TRUE(WaitUntil([&] { return rig::VisibleText(window).Contains(L"Ready to print"); }));
    EXPECT_EQ(printer::CallCount(printer::Call::GetStatus), polls) << "and not less";

    EXPECT_TRUE(waits.Elapse(reader));
    EXPECT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::GetStatus) > polls; }));
    // The reader polls once and then waits again, so the period holds for later rounds too.
    EXPECT_TRUE(WaitUntil([&] { return waits.Holds(reader); }));
    rig::Press(window, IDOK);
    EXPECT_EQ(call.Join(), 0);
}

TEST_F(WindowLife, APrinterThatDoesNotAnswerIsFirstSearchedFor)
{
    // So long that the grace does not run out by itself during the case, which ends it with a
    // timer message of its own.
    driver.SetProfileKey(L"CommErrDisableTime", 600'000);
    printer::Unplug();
    StatusWindow window(driver);
    const HWND dialog = window.Handle();
    // Asking for the device ID a second time shows that the search is repeated and not given up
    // after one try.
    ASSERT_TRUE(WaitUntil([] { return printer::CallCount(printer::Call::GetDeviceID) >= 2; }));
    EXPECT_TRUE(window.Shows(L"Looking for the printer"));

    // Has to equal the id that the window gives its grace timer; with another one the message
    // would not end the grace.
    constexpr WPARAM kGraceTimer = 11;
    SendMessageW(dialog, WM_TIMER, kGraceTimer, 0);
    EXPECT_TRUE(window.Shows(L"Make sure that the printer is turned on"));
}

// A negative grace starts no timer, which would be weeks long: the printer's silence shows at once, as without one.
TEST_F(WindowLife, ANegativeGraceShowsAPrinterThatDoesNotAnswerAtOnce)
{
    // As an unsigned number of milliseconds, -1 would be 4294967295, or about 49 days.
    driver.SetProfileKey(L"CommErrDisableTime", -1);
    printer::Unplug();
    StatusWindow window(driver);
    EXPECT_TRUE(window.Shows(L"Make sure that the printer is turned on"));
}

TEST_F(WindowLife, GivesWayToTheWastePadPopUp)
{
    StatusWindow window(driver);
    const HWND dialog = window.Handle();
    // Created without an owner: that a mutex of this name exists is what makes the window hide.
    // Closing the only handle removes it, and the same window has to return.
    UniqueHandle popUp(CreateMutexW(nullptr, FALSE, Named(L"WASTEPAD_FY11_")));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
    popUp.Reset();
    EXPECT_EQ(window.Handle(), dialog);
}

TEST_F(WindowLife, AWindowThatAppearsByItselfDoesSoWhereItWasLeft)
{
    const rig::HostJob job = StartJob();
    constexpr POINT left{60, 50};
    {
        StatusWindow window(driver, job);
        const HWND dialog = window.Handle();
        // The usual place lies to the right of 100, so the 60 found at the end cannot be the
        // default.
        EXPECT_GT(PositionOf(dialog).x, 100);
        SetWindowPos(dialog, nullptr, left.x, left.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Left minimized, the window must store the place it would be restored to, not that of its
        // minimized form.
        ShowWindow(dialog, SW_MINIMIZE);
    }
    {
        StatusWindow askedFor(driver);
        // A window that the user asks for does not take the stored place. Moving it to 200, 100
        // must not overwrite that place either, as the last window shows.
        EXPECT_NE(PositionOf(askedFor.Handle()).x, left.x);
        SetWindowPos(askedFor.Handle(), nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    StatusWindow window(driver, job);
    EXPECT_EQ(PositionOf(window.Handle()).x, left.x);
    EXPECT_EQ(PositionOf(window.Handle()).y, left.y);
}

TEST_F(WindowLife, TheQueueButtonStartsTheMonitorProgram)
{
    // A recorder takes the place of the monitor program and keeps the options it was started with.
    driver.InstallFile(standin::programs::kRecorder, standin::programs::kMonitorProgram);
    StatusWindow window(driver);
    rig::Press(window.Handle(), IDC_QUEUE_BTN);

    const auto runs = [] { return standin::programs::Runs(standin::programs::kMonitorProgram); };
    // The result is there only once the run is over, so the options are compared after that.
    ASSERT_TRUE(WaitUntil([&] { return !runs().empty() && runs()[0].result; }));
    // The number in an option is the length of the name after it: "Norvo Jet 400" has 13
    // characters, "Norvo Jet 400 Series" has 20 and "Jet 400" has 7. The window's handle follows
    // as a decimal number.
    EXPECT_EQ(runs()[0].options, kelv::FormatText(L"/P13 \"Norvo Jet 400\"\n/D20 \"Norvo Jet 400 Series\"\n"
                                                  L"/M7 \"Jet 400\"\n/HWND \"%d\"\n/SPL",
                                                  HandleToLong(window.Handle())));
}

TEST_F(WindowLife, MayEndWhileItShowsAMessage)
{
    const wchar_t text[] = L"Call for service: 0x21";
    // The size is in bytes and includes the terminating zero, as a registry string needs.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\NORVO\\KELV3\\KELVData", driver.printerName.c_str(), REG_SZ, text,
                    sizeof text);
    StatusWindow window(driver);
    const HWND dialog = window.Handle();
    // Posted, because the handler stays inside the message until it is closed, and a sent command
    // would hold up the case for as long.
    PostMessageW(dialog, WM_COMMAND, IDC_SERVICE_CALL_BTN, 0);
    rig::WaitForWindowShowing(text);

    // The loop of the open message has to pass this on, and the window then has to end from within
    // its own handler.
    PostMessageW(dialog, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_EQ(window.Join(), 0);
}

TEST_F(WindowLife, StoresTheSerialIdOfAPrinterWithoutCommandsOnceItHasOne)
{
    const std::wstring key =
        standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + driver.driverName + L"\\" + driver.printerName);
    // Writing an empty default value creates the key, so it exists while the serial ID's value is
    // still missing.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, L"", sizeof(wchar_t));
    const auto stored = [&] {
        std::string id(20, '\0');
        DWORD size = static_cast<DWORD>(id.size());
        // The size goes in as the 20 bytes of the buffer and comes back as what was stored, so the
        // comparison covers the exact bytes. A stored terminating zero would make 11 of the 10 and
        // fail. A missing or longer value gives no id.
        const LSTATUS result =
            RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"SerialID_Data", RRF_RT_ANY, nullptr, id.data(), &size);
        return result == ERROR_SUCCESS ? std::optional(id.substr(0, size)) : std::nullopt;
    };
    driver.SetProfileKey(L"NOT_D4", 1);
    auto reply = printer::SampleStatus(driver.model);
    // Without this field the status carries no serial ID, and the window must store nothing, not
    // even an empty value.
    reply.fields.erase(0x1F);
    printer::SetStatus(reply.Binary());
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_EQ(stored(), std::nullopt);

    reply.fields[0x1F] = kelv::ToBytes("X5KY012345");
    printer::SetStatus(reply.Binary());
    EXPECT_TRUE(WaitUntil([&] { return stored() == "X5KY012345"; }));
}

} // namespace
