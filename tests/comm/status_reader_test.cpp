/*
 * Runs the two status readers, one that reads once per start and one that polls, against a
 * simulated printer module whose channels, answers and faults each test sets first. A reader works
 * on its own thread and reports by posting messages to the fixture's mailbox window, so the tests
 * check the letters in their order of arrival. Calls counted by the module show how often the
 * printer was really asked. The poller also keeps its status and channel in the printer's registry
 * key, and takes the status from there while a print job is watched.
 */
#include "comm/detail_qb_status.h"
#include "comm/layer_fixture.h"
#include "comm/qb_link.h"
#include "common/registry.h"
#include "printer/status_values.h"
#include "printer/target_key.h"
#include "support/clock.h"
#include "support/resources.h"

#include <thread>

using namespace kelv;
using namespace standin::printer;
using namespace std::chrono_literals;
using Letter = rig::Mailbox::Letter;

namespace {

// Whether the condition comes true within the time while this thread takes no posted message, as a busy window's
// thread would not. Sent messages are handled only by a condition that peeks at the queue.
bool ComesWhileMessagesWait(const std::function<bool()>& condition, std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // The condition is tried before the clock, so it is tried at least once however short the time
    // is.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(20);
    }
    return true;
}

// Waits until the message is queued and leaves it there: the paced reader goes by whether its
// report has been taken, so removing it here would let the reader poll on.
bool AwaitQueued(HWND window, UINT message)
{
    MSG queued{};
    return ComesWhileMessagesWait([&] { return PeekMessageW(&queued, window, message, message, PM_NOREMOVE) != FALSE; },
                                  rig::TimeBound(rig::kDeadline));
}

// A system dialog whose end comes in a message that another thread sends, as a worker ends a wait dialog. The system's
// dialog loop handles that message inside the call that takes the next message, and when it finds its dialog ended
// then, it does not dispatch the message that it took: whatever was posted to another window of the thread first.
void RunDialogEndedFromAnotherThread()
{
    // The dialog template must be aligned to a DWORD and be followed by its menu, window class and
    // title. A zero word for each means no menu, the standard dialog class and no title.
    struct alignas(DWORD) Template
    {
        DLGTEMPLATE dialog{.style = WS_POPUP, .cx = 50, .cy = 20};
        WORD menu = 0, windowClass = 0, title = 0;
    } const blank;
    // Static, because the dialog procedure can capture nothing if it is to convert to a plain
    // function pointer. The join at the end leaves it free for another run; assigning to a thread
    // still joinable would terminate the program.
    static std::thread ender;
    const auto procedure = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // SendMessageW blocks the new thread until this one handles sent messages, which it
            // does not do while it sleeps in the loop below.
            ender = std::thread([dialog] { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
            // The dialog's loop is to find the end waiting.
            const auto end = std::chrono::steady_clock::now() + rig::TimeBound(rig::kDeadline);
            // The high word tells what is in the queue now, the low word only what was added since
            // the last call.
            while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && std::chrono::steady_clock::now() < end)
                Sleep(20);
            return TRUE;
        }
        // EndDialog only marks the dialog as ended; the dialog loop finds the mark after the
        // message call that it is in.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            EndDialog(dialog, IDOK);
        return FALSE;
    };
    DialogBoxIndirectParamW(nullptr, &blank.dialog, nullptr, procedure, 0);
    ender.join();
}

// Installs a printer for each test and gives it a registry key and a mailbox. The mailbox window
// belongs to the test's thread, so posted letters wait until the test takes them.
class StatusReader : public testing::Test
{
protected:
    // The reader comes back initialized but not started, so that a test can still set periods and
    // pacing. The consumer decides which flag in the key it answers to while a job is watched.
    std::unique_ptr<CDetailQbStatus> MakePoller(StatusConsumer consumer = StatusConsumer::StatusWindow) const
    {
        auto reader = std::make_unique<CDetailQbStatus>(NameMode::Printer, name);
        reader->Initialize(name, driver.portName, driver.modelId, name);
        reader->SetConsumer(consumer);
        return reader;
    }

    // A missing value reads as empty bytes, so "nothing stored" can be compared as size 0.
    kelv::Bytes StoredStatus() const
    {
        return CRegistry(HKEY_CURRENT_USER, key).QueryBinaryValue(L"Status").value_or(kelv::Bytes());
    }

    // The mapping's name alone marks a job as watched. The mark lasts as long as the handle, so
    // the caller must keep it.
    UniqueHandle WatchJob() const
    {
        return UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, L"K_RLYV_" + name));
    }

    // The order of these members matters: the name is taken from the driver, and the key is looked
    // up or added by the name.
    const standin::DriverPackage driver = rig::InstallServedPrinter();
    const CString name = driver.printerName;
    const CString key = GetTargetPrnKey(name) ? *GetTargetPrnKey(name) : AddTargetPrinter(name).value();
    rig::Mailbox owner;
};

TEST_F(StatusReader, ReadsOncePerStartInItsOwnChannelOrder)
{
    // From this one list the single reader picks the remote channel and the poller, at the end,
    // the one that is not D4.
    SetChannels({{QBCH_NOT_D4, QBMODE_STATUS}, {QBCH_REMOTE, QBMODE_STATUS}, {QBCH_D4, QBMODE_COMMAND}});
    CQbStatChannel reader(NameMode::Printer, name);
    ASSERT_TRUE(reader.StartStatusThread(owner.Window()));
    EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
    EXPECT_EQ(reader.SelectedChannel().number, QBCH_REMOTE);
    EXPECT_EQ(reader.StatusData(), Status());
    // The reading is done and reported, yet a new start is refused until the thread has been
    // ended.
    EXPECT_FALSE(reader.StartStatusThread(owner.Window()));

    reader.EndStatusThread();
    std::atomic<int> reported = 0;
    Inject(Call::GetStatus, {.result = QBER_BUSY});
    // The callback ends the reader that is calling it, which must not wait for the callback
    // itself. The result is stored only after that call, so seeing it proves that the call
    // returned.
    ASSERT_TRUE(reader.StartStatusThread(nullptr, [&](UINT, WPARAM result, LPARAM) {
        reader.EndStatusThread();
        reported = static_cast<int>(result);
    }));
    EXPECT_TRUE(rig::WaitUntil([&] { return reported == QBER_BUSY; }));
    // A busy answer leaves the data of the reading before in place.
    EXPECT_EQ(reader.StatusData(), Status());
    reader.EndStatusThread();

    const auto poller = MakePoller();
    poller->OpenStatusChannel();
    EXPECT_EQ(poller->SelectedChannel().number, QBCH_NOT_D4);
}

TEST_F(StatusReader, TranslatesTheAnswersOfTheModule)
{
    // A normal reading takes two calls, one for the size and one for the data. Thus "busy on the
    // second call" skips one call, counts two, and gives -17 to the single reader but -1 to the
    // poller. The rows that yield a status stand last: data left by an earlier success would upset
    // the check for size 0 in a failing row.
    const int size = static_cast<int>(Status().size());
    const struct
    {
        const char* what;
        Fault fault;
        int once;
        int polling;
        int reads; // The module's calls for one reading.
    } cases[] = {
        {"no data", {.result = 0}, 0, 0, 1},
        {"busy", {.result = QBER_BUSY}, -17, -2, 1},
        {"busy on the second call", {.result = QBER_BUSY, .skip = 1}, -17, -1, 2},
        {"an exception", {.raise = Raise::AccessViolation}, -99, -1, 1},
        {"no size", {.result = QBER_BUFFERSIZE, .size = 0}, -4, -1, 2},
        {"a positive answer without a size", {.result = size, .size = 0, .times = 1}, -4, -1, 2},
        // Sizes that no buffer is made for.
        {"a size beyond any reply", {.result = QBER_BUFFERSIZE, .size = kMaxQbReadSize + 1, .times = 1}, -4, -1, 1},
        {"a size below none", {.result = QBER_BUFFERSIZE, .size = -1, .times = 1}, -4, -1, 1},
        {"a positive answer to the size query", {.result = 1, .size = size, .times = 1}, 1, 1, 2},
        {"a size beyond the buffer", {.result = 1, .size = 100000, .skip = 1}, 1, 1, 2},
    };
    CQbStatChannel reader(NameMode::Printer, name);
    const auto poller = MakePoller();
    // Without an open channel there is nothing to ask, and the result is -1.
    EXPECT_EQ(reader.GetPrinterStatus(), -1);
    reader.OpenStatusChannel();
    poller->OpenStatusChannel();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Inject(Call::GetStatus, row.fault);
        const int before = CallCount(Call::GetStatus);
        EXPECT_EQ(reader.GetPrinterStatus(), row.once);
        EXPECT_EQ(CallCount(Call::GetStatus) - before, row.reads);
        // Set again for the poller, since the reading above has used up a fault that counts its
        // calls.
        Inject(Call::GetStatus, row.fault);
        EXPECT_EQ(poller->GetPrinterStatus(), row.polling);
        EXPECT_EQ(std::ssize(reader.StatusData()), row.once == 1 ? size : 0);
        EXPECT_EQ(std::ssize(StoredStatus()), row.polling == 1 ? size : 0);
    }
}

TEST_F(StatusReader, ReportsAChannelThatCannotBeHad)
{
    // Taking the reader by rvalue reference lets a temporary and a dereferenced poller both pass
    // without a copy, and the poller stays a poller. A letter about the model may come before the
    // one about the channel and is passed over.
    const auto report = [&](CQbStatChannel&& reader) {
        reader.StartStatusThread(owner.Window());
        const Letter first = owner.Next();
        return first.message == WM_RESULT_QBGENQO ? owner.Next() : first;
    };
    Inject(Call::OpenChannel, {.result = 0});
    EXPECT_EQ(report({NameMode::Printer, name}), (Letter{1065, 0}));
    EXPECT_EQ(report(std::move(*MakePoller())), (Letter{1065, 1}));
    // A channel in command mode cannot serve for status, so both readers find none and agree on
    // -1, unlike after the failed opening above.
    SetChannels({{QBCH_D4, QBMODE_COMMAND}});
    EXPECT_EQ(report({NameMode::Printer, name}), (Letter{1065, -1}));
    EXPECT_EQ(report(std::move(*MakePoller())), (Letter{1065, -1}));
}

TEST_F(StatusReader, ReportsNothingOnceEnded)
{
    CQbStatChannel reader(NameMode::Printer, name);
    // The hanging call holds the thread inside the module, so the end is certain to come in the
    // middle of a reading.
    Inject(Call::GetStatus, {.hang = true});
    reader.StartStatusThread(owner.Window());
    ASSERT_TRUE(rig::WaitUntil([] { return CallCount(Call::GetStatus) == 1; }));
    // This call must not wait, because the fault that holds the thread is cleared only afterwards.
    // The second call does wait, so that a late report would already be in the mailbox when it is
    // checked.
    reader.EndStatusThread(false);
    ClearFault(Call::GetStatus);
    reader.EndStatusThread();
    EXPECT_TRUE(owner.IsEmpty());
}

TEST_F(StatusReader, StoresAStatusAtItsFirstPollAndEndsWithItsOwner)
{
    SetChannels(NetworkChannels());
    auto reader = MakePoller();
    reader->SetLocalPeriod(1s);
    reader->SetNetworkPeriod(1h);
    const auto threads = rig::ThreadIds().size();
    reader->StartStatusThread(owner.Window());
    // A running reader refuses to be set up anew.
    EXPECT_FALSE(reader->Initialize(name, {}, L"Another", name));

    EXPECT_EQ(owner.Next(), (Letter{1067, 1, 1}));
    EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
    EXPECT_EQ(StoredStatus(), Status());
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, key).QueryDWORDValue(L"Channel"), QBCH_NETWORK);
    // 1.5 seconds is longer than the local period and far shorter than the network one, so a
    // letter here would betray the wrong period.
    EXPECT_FALSE(rig::WaitUntil([&] { return !owner.IsEmpty(); }, 1500ms)) << "it kept to the local period";

    // The thread is now waiting out an hour, so it can end in time only if the destructor wakes
    // it.
    reader.reset();
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::ThreadIds().size() <= threads; }));
}

TEST_F(StatusReader, PollsUntilThePrinterAnswersAndChecksItsModelOnce)
{
    Unplug();
    SetDeviceId(MakeDeviceId("JET 400", "BDC"));
    const auto reader = MakePoller();
    reader->SetLocalPeriod(1s);
    reader->StartStatusThread(owner.Window());
    Letter letter = owner.Next();
    EXPECT_EQ(letter, (Letter{1064, -1}));

    PlugIn();
    // The number of failed polls before the printer was plugged in depends on timing, so all their
    // letters are passed over.
    while (letter.message == WM_RESULT_QBDEVICEID)
        letter = owner.Next();
    EXPECT_EQ(letter, (Letter{1067, 0, 1}));
    EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
    // A second status with no 1067 before it shows that the model is not checked again.
    EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
}

// A driver may set a negative period, which the alerts and the status window hand on: the reader then polls every
// second, and never waits for ever.
TEST_F(StatusReader, PollsAgainAfterANegativePeriodOnceASecondIsUp)
{
    const HMODULE program = GetModuleHandleW(nullptr);
    for (const std::chrono::seconds period : {-5s, 0s}) {
        SCOPED_TRACE(period.count());
        // Declared before the reader and so destroyed after it: the reader's thread ends while its
        // waits are still in the test's hands.
        rig::HeldWaits waits(program, 1s);
        const auto reader = MakePoller();
        reader->SetLocalPeriod(period);
        reader->StartStatusThread(owner.Window());
        EXPECT_EQ(owner.Next(), (Letter{1067, 1, 1}));
        EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
        const DWORD thread = LastCaller(Call::GetStatus);
        ASSERT_TRUE(rig::WaitUntil([&] { return waits.Holds(thread); })) << "it waits one second";
        EXPECT_TRUE(owner.IsEmpty()) << "and polls not before";

        EXPECT_TRUE(waits.Elapse(thread));
        EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
        EXPECT_TRUE(rig::WaitUntil([&] { return waits.Holds(thread); }));
    }
}

// Unpaced it would go on posting, as above, however far the receiver has fallen behind.
TEST_F(StatusReader, PacedByItsReceiverPollsAgainOnceTheReportIsTakenAndHandled)
{
    const auto reader = MakePoller();
    reader->SetLocalPeriod(1s);
    reader->PaceByReceiver();
    reader->StartStatusThread(owner.Window());
    ASSERT_TRUE(AwaitQueued(owner.Window(), WM_RESULT_QBSTATUS));
    const int reads = CallCount(Call::GetStatus);
    // Only a counter is read here. A condition that peeked at the queue would handle messages and
    // spoil the picture of a busy thread.
    const auto pollsAgain = [&] { return CallCount(Call::GetStatus) > reads; };
    EXPECT_FALSE(ComesWhileMessagesWait(pollsAgain, 2500ms)) << "nobody has taken the report";

    // A handler that keeps the thread away from its messages for longer than a period.
    MSG report{};
    // The first call removes the 1067 letter and the second the status. Neither is dispatched, and
    // the thread does not return to its queue until owner.Next() below, which is what ends the
    // handling for the reader.
    ASSERT_TRUE(PeekMessageW(&report, owner.Window(), WM_RESULT_QBDEVICEID, WM_RESULT_QBGENQO, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&report, owner.Window(), WM_RESULT_QBDEVICEID, WM_RESULT_QBGENQO, PM_REMOVE));
    EXPECT_EQ(report.message, WM_RESULT_QBSTATUS);
    EXPECT_FALSE(ComesWhileMessagesWait(pollsAgain, 2500ms)) << "the report is still being handled";
    EXPECT_EQ(owner.Next(), (Letter{1066, 1}));

    // It waits for the take again, and ends while it waits.
    reader->EndStatusThread();
    EXPECT_TRUE(owner.IsEmpty());
}

TEST_F(StatusReader, PacedByItsReceiverGoesOnWhenNoReportReachesIt)
{
    const auto reader = MakePoller();
    reader->SetLocalPeriod(1s);
    reader->PaceByReceiver();
    // A window destroyed at once leaves a handle that no message can be posted to, so there will
    // be no report to take.
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(gone && DestroyWindow(gone));
    const int reads = CallCount(Call::GetStatus);
    ASSERT_TRUE(reader->StartStatusThread(gone));
    // Several polls: the first alone may read the status more than once.
    EXPECT_TRUE(rig::WaitUntil([&] { return CallCount(Call::GetStatus) >= reads + 4; }))
        << "it waits for a report that never reached a window";
    reader->EndStatusThread();
}

TEST_F(StatusReader, PacedByItsReceiverGoesOnWhenTheReceiversThreadDropsTheReport)
{
    const auto reader = MakePoller();
    reader->SetLocalPeriod(1s);
    reader->PaceByReceiver();
    ASSERT_TRUE(reader->StartStatusThread(owner.Window()));
    ASSERT_TRUE(AwaitQueued(owner.Window(), WM_RESULT_QBSTATUS));
    MSG deviceId{};
    // With this letter gone the status report is first in the queue, and so the one that the
    // dialog's loop takes and drops.
    ASSERT_TRUE(PeekMessageW(&deviceId, owner.Window(), WM_RESULT_QBGENQO, WM_RESULT_QBGENQO, PM_REMOVE));
    const int reads = CallCount(Call::GetStatus);

    RunDialogEndedFromAnotherThread();
    // If the report were still queued, the wait below would prove nothing about a dropped one.
    ASSERT_TRUE(owner.IsEmpty()) << "the report was not dropped";
    EXPECT_TRUE(rig::WaitUntil([&] { return CallCount(Call::GetStatus) > reads; }))
        << "it waits for a report that the window's thread has taken and dropped";
    reader->EndStatusThread();
}

TEST_F(StatusReader, TellsAnotherModelFromNone)
{
    // -2 means another model, 1 the right one and -1 none that can be read: no MDL field, an empty
    // one, or one without its closing semicolon.
    const std::pair<const char*, int> cases[] = {
        {"MDL:Jet 401;", -2}, {"CMD:D4;", -1}, {"CMD:D4;MDL:Jet 400", -1}, {"MDL:;", -1}, {"MDL:Jet 400;", 1}};
    const auto reader = MakePoller();
    for (const auto& [deviceId, result] : cases) {
        SetDeviceId(deviceId);
        // Drops the ID of the row before, so that the check has to ask the module again.
        reader->ResetDeviceIdData();
        EXPECT_EQ(static_cast<int>(reader->CheckModelIDFromQBAPI()), result) << deviceId;
    }
}

TEST_F(StatusReader, TakesTheStatusFromTheKeyWhileAJobIsWatched)
{
    // Each consumer has a flag of its own, so one that takes the status does not take it from the
    // others.
    const std::pair<StatusConsumer, const wchar_t*> flags[] = {{StatusConsumer::StatusWindow, L"ComStatus"},
                                                               {StatusConsumer::WaitAlert, L"ComStatus2"},
                                                               {StatusConsumer::InkZMode, L"ComStatus3"},
                                                               {StatusConsumer::InkPPMode, L"ComStatus5pp"},
                                                               {StatusConsumer::InkStckMode, L"ComStatus4stck"}};
    const UniqueHandle marker = WatchJob();
    CRegistry values(HKEY_CURRENT_USER, key, CRegistry::Mode::Create);
    values.SetBinaryValue(L"Status", AsBytes("left by the job's monitor"));
    for (const auto& [consumer, flag] : flags) {
        SCOPED_TRACE(CString(flag));
        values.SetDWORDValue(flag, 1);
        const auto reader = MakePoller(consumer);
        reader->StartStatusThread(owner.Window());
        EXPECT_EQ(owner.Next(), (Letter{1066, 1}));
        // The flag goes from 1, a status is ready, to 2, it was taken. It is read right after the
        // letter, so the reader must set it before it reports.
        EXPECT_EQ(values.QueryDWORDValue(flag), 2u);
    }
    EXPECT_EQ(CallCount(Call::GetStatus) + CallCount(Call::GetDeviceID), 0);

    const auto reader = MakePoller();
    // 2 and the unknown 9 both give 0, nothing new. The row with 5 stands last because its flag
    // stays in the key for the thread started below, which reports the same -4.
    for (const auto& [flag, result] : {std::pair(0, -1), {2, 0}, {3, -2}, {4, -3}, {9, 0}, {5, -4}}) {
        values.SetDWORDValue(L"ComStatus", flag);
        EXPECT_EQ(static_cast<int>(reader->CheckRegComStatus()), result);
    }
    reader->StartStatusThread(owner.Window());
    EXPECT_EQ(owner.Next(), (Letter{1064, -4}));
}

} // namespace
