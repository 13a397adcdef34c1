// What the status window does for a job, and what its buttons send.
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/spooler/spooler.h"
#include "statuswindow/resource_ids.h"
#include "support/window.h"

namespace {

using namespace std::string_literals;
using rig::StatusWindow;
using rig::WaitUntil;
using standin::print_monitor::Job;
using standin::printer::Condition;
namespace printer = standin::printer;
namespace spooler = standin::spooler;

// Counts over the record as it stands at the call and does not wait. A case that wants an upper
// limit therefore first has to give a further command time to arrive, as the busy print server
// case does.
int TimesReceived(std::string_view beginning)
{
    return static_cast<int>(std::ranges::count_if(
        printer::ReceivedCommands(), [&](const std::string& command) { return command.starts_with(beginning); }));
}

// A lower bound only: further commands with the same beginning pass as well. The beginning is
// compared by its full length, so one that holds a zero byte needs the s suffix: "rs\1\0\1"s is
// five characters, while the plain literal would end after three.
bool Receives(std::string_view beginning, int times = 1)
{
    return WaitUntil([&] { return TimesReceived(beginning) >= times; });
}

// An entry has to equal the text as a whole, and Told is read anew on every round of the wait. How
// often or in which order the entry came does not matter here.
bool WasTold(const Job& job, const wchar_t* what)
{
    return WaitUntil([&] { return std::ranges::count(job.Told(), rig::CString(what)) > 0; });
}

// GoogleTest builds the fixture anew for each case, so a change to the driver's files or profile
// does not carry over through this object.
class WindowJobs : public testing::Test
{
protected:
    Job StartJob(const standin::print_monitor::Script& script = {})
    {
        return standin::print_monitor::StartJob(driver.printerName.c_str(), script);
    }

    // The printer is in `condition` while it works on this computer's `job`.
    void Report(Condition condition, const Job& job)
    {
        auto reply = printer::SampleStatus(driver.model, condition);
        // The assignment replaces what the sample had in this field by a single zero byte and
        // yields a reference into the reply. The job's id and then the computer's name are
        // appended through it, so they have to be in place before Binary is called.
        kelv::Bytes& field = reply.fields[0x19] = {0};
        kelv::AppendBytes(field, kelv::BytesOf(job.jobId));
        kelv::AppendBytes(field, kelv::AsBytes("WORKSTATION"));
        printer::SetStatus(reply.Binary());
    }

    // Gives the paper-out status these buttons in place of its Stop.
    void OfferOnPaperOut(const std::string& buttons)
    {
        const std::string before = "<StatusNo>PAPEROUT</StatusNo>";
        // The inserted text closes the paper-out entry after the new buttons and opens an entry
        // FE. What followed the status number in the file, the old Stop included, falls into that
        // second entry, and the tags stay balanced. The cases call this before they open the
        // window.
        driver.ReplaceInXml(
            L"ErrorInfo.xml", before,
            before + "<SimpleStatus>NOPAPER</SimpleStatus><MonitorNum>STOPPRINT</MonitorNum><Image>R</Image>" +
                buttons + "</Win></Default></Entry><Entry ErrorCode=\"FE\"><Default><Win>");
    }

    // The title is the same for any button, so element and action alone tell them apart: "b2" with
    // "IDS_CLOSE" gives <b2><Action>IDS_CLOSE</Action><Title>IDS_STOP</Title></b2>.
    static std::string Button(const std::string& element, const std::string& action)
    {
        return "<" + element + "><Action>" + action + "</Action><Title>IDS_STOP</Title></" + element + ">";
    }

    standin::DriverPackage driver = standin::InstallDriver();
};

TEST_F(WindowJobs, FollowsAJobAndEndsAfterIt)
{
    const Job job = StartJob();
    Report(Condition::Printing, job);
    StatusWindow window(driver, {job.jobId, job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    rig::Press(window.Handle(), IDC_PRNPAUSE_BTN);
    ASSERT_TRUE(WaitUntil([&] { return job.IsPaused(); }));
    // The button stays disabled until the monitor has reported the pause.
    ASSERT_TRUE(WaitUntil([&] {
        // The ampersand marks the access key and may stand inside the word, as in "Re&sume", where
        // a search for the plain word would miss it.
        rig::CString caption = rig::TextOf(window.Handle(), IDC_PRNPAUSE_BTN);
        caption.Remove(L'&');
        return caption.Contains(L"Resume");
    }));
    rig::Press(window.Handle(), IDC_PRNPAUSE_BTN);
    ASSERT_TRUE(WasTold(job, L"resume"));

    // Nothing closes the window here: it has to end by itself once the job is done, or Join would
    // not return 0.
    job.Finish();
    EXPECT_EQ(window.Join(), 0);
    EXPECT_EQ(standin::print_monitor::OpenHandleCount(), 0);
}

TEST_F(WindowJobs, StopResetsThePrinterAndRemovesOnlyItsOwnJob)
{
    const Job job = StartJob();
    // A second job in the same queue, there to show that Stop spares what is not its own.
    const DWORD foreign = spooler::QueueJob(driver.printerName);
    Report(Condition::Printing, job);
    StatusWindow window(driver, {job.jobId, job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));
    ASSERT_TRUE(WaitUntil([] { return printer::CallCount(printer::Call::GetStatus) > 2; }));

    // Otherwise the job could leave the queue before the monitor hears of it.
    spooler::Fail(spooler::Call::ControlJob);
    // Taken just before the press, so that a greater number afterwards means that messages went
    // out since then.
    const std::size_t sent = printer::SentMessages().size();
    rig::Press(window.Handle(), IDC_PRNSTOP_BTN);
    EXPECT_EQ(window.Join(), 0);

    // The two entries may stand among others and in any order.
    EXPECT_THAT(job.Told(), testing::IsSupersetOf<rig::CString>({L"reason 0x10000", L"delete"}));
    EXPECT_GT(printer::SentMessages().size(), sent);
    // Exactly one request, and it names the window's own job. A second request, or one for the
    // foreign job, would fail the match.
    EXPECT_THAT(spooler::Requests(), testing::ElementsAre(testing::Field(&spooler::Request::jobId, job.spoolerId)));
    EXPECT_THAT(spooler::Jobs(driver.printerName), testing::ElementsAre(testing::Field(&spooler::Job::id, foreign)));
}

TEST_F(WindowJobs, ABusyPrintServerIsAskedThreeTimesToCancel)
{
    // Replaces the fixture's driver. It has to come first, because the job, the status and the
    // window below take the printer's name or model from it.
    driver = standin::InstallDriver({.connection = standin::Connection::Network});
    printer::ScriptAnswer("rj", "rj:BUSY;\f");
    const Job job = StartJob();
    Report(Condition::Printing, job);
    StatusWindow window(driver, {job.jobId, job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));
    ASSERT_TRUE(WaitUntil([] { return printer::CallCount(printer::Call::GetStatus) > 2; }));

    // With the queue out of reach, the job and so the window stay.
    spooler::Fail(spooler::Call::ControlJob);
    // Posted and not sent, so that the case can watch the commands arrive without waiting for the
    // handler to return.
    PostMessageW(window.Handle(), WM_COMMAND, IDC_DELETE_ALL_JOBS, 0);
    ASSERT_TRUE(Receives("rj", 3));
    const int polls = printer::CallCount(printer::Call::GetStatus);
    // At least five more status reads have to pass, from 7 to 12 for instance. They give a fourth
    // command the time to come; without them the exact count below would prove little.
    ASSERT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::GetStatus) > polls + 4; }));
    EXPECT_EQ(TimesReceived("rj"), 3);
}

TEST_F(WindowJobs, AHiddenWindowPopsUpForAnErrorAndStopCancelsTheJob)
{
    const Job job = StartJob();
    Report(Condition::PaperOut, job);
    // The job cannot be taken from the queue, so the window stays and its button can be looked at
    // after the click.
    spooler::Fail(spooler::Call::ControlJob);
    StatusWindow window(driver, {job.jobId, job.spoolerId, false});
    ASSERT_TRUE(window.Shows(L"Out of paper"));
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    SendMessageW(window.Handle(), WM_COMMAND, IDOK, 0);
    // The click was sent, so its handler has returned and the button's state can be read without a
    // wait.
    EXPECT_FALSE(IsWindowEnabled(rig::Control(window.Handle(), IDOK)));
    EXPECT_TRUE(WasTold(job, L"delete"));
}

TEST_F(WindowJobs, CancelForAnEmptyInkResetsThePrinter)
{
    // The printer's ID is set before the window opens, so that the window finds this list of
    // command sets from its first look on.
    printer::SetDeviceId(printer::MakeDeviceId("Jet 400", "BDC,D4"));
    const Job job = StartJob();
    Report(Condition::InkOut, job);
    StatusWindow window(driver, {job.jobId, job.spoolerId, false});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    rig::Press(window.Handle(), IDOK);
    EXPECT_TRUE(Receives("rs\1\0\1"s));
    EXPECT_TRUE(WaitUntil([&] { return job.HasEnded(); }));
}

TEST_F(WindowJobs, CancelForAnOfflineQueueDeletesAllThatMayBeDeleted)
{
    const Job job = StartJob();
    // This job is already being deleted, so the cancel has to pass it over. The queue holds three
    // jobs: the window's own, this one and a plain one. Two have to go.
    const DWORD going = spooler::QueueJob(driver.printerName, {.status = JOB_STATUS_DELETING});
    spooler::QueueJob(driver.printerName);
    // The offline state is the queue's and not the printer's, which is why this case reports no
    // status.
    spooler::SetOffline(driver.printerName, true);
    StatusWindow window(driver, {job.jobId, job.spoolerId, false});
    ASSERT_TRUE(window.Shows(L"The printer is offline"));

    rig::Press(window.Handle(), IDOK);
    ASSERT_TRUE(WaitUntil([&] { return spooler::Jobs(driver.printerName).size() == 1; }));
    EXPECT_EQ(spooler::Jobs(driver.printerName).front().id, going);
}

TEST_F(WindowJobs, TheOfflineCancelBesideCloseDeletesTheJobAtTheHeadOfTheQueue)
{
    driver.SetProfileKey(L"PrinterCategoryLFP", 1); // which has sub buttons
    OfferOnPaperOut(Button("b2", "IDS_CLOSE") + Button("b3", "IDS_INK_OFFLINE_CANCEL"));
    // Both are queued before the window's own job, which therefore stands third.
    const DWORD first = spooler::QueueJob(driver.printerName);
    const DWORD second = spooler::QueueJob(driver.printerName);
    const Job job = StartJob();
    Report(Condition::PaperOut, job);
    StatusWindow window(driver, {job.jobId, job.spoolerId, false});
    ASSERT_TRUE(window.Shows(L"Out of paper"));
    const HWND dialog = window.Handle();
    // Reads the ids in the order in which the spooler lists them, so the comparisons below check
    // the order as well as the members.
    const auto queued = [&] {
        std::vector<DWORD> ids;
        for (const spooler::Job& queuedJob : spooler::Jobs(driver.printerName))
            ids.push_back(queuedJob.id);
        return ids;
    };

    // Only the head of the queue is looked at. The job stays, and so the buttons come back for closing the window.
    SendMessageW(dialog, WM_COMMAND, IDC_SUB_BTN, 0);
    EXPECT_THAT(queued(), testing::ElementsAre(first, second, job.spoolerId));
    EXPECT_TRUE(IsWindowEnabled(rig::Control(dialog, IDOK)));

    spooler::RemoveJob(driver.printerName, first);
    SendMessageW(dialog, WM_COMMAND, IDC_SUB_BTN, 0);
    EXPECT_THAT(queued(), testing::ElementsAre(second));
    EXPECT_TRUE(IsWindowEnabled(rig::Control(dialog, IDOK)));
}

TEST_F(WindowJobs, TheStorageButtonsSendTheirCommands)
{
    // The element decides the control: b2 becomes the OK button, b4 the second sub button and b5
    // the third. The case above reaches b3 through the first.
    OfferOnPaperOut(Button("b2", "IDS_CLOSE") + Button("b4", "IDS_INK_RETRY_NSA") +
                    Button("b5", "IDS_INK_CANCEL_NSAERROR"));
    // Set directly, because Report needs a job and this window is opened without one.
    printer::SetStatus(printer::SampleStatus(driver.model, Condition::PaperOut).Binary());
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Out of paper"));
    const HWND dialog = window.Handle();

    SendMessageW(dialog, WM_COMMAND, IDC_SUB_BTN2, 0);
    // The two storage commands differ in their fifth byte alone, 0x11 here and 1 below. Were the
    // literals cut at their zero byte, both would be "cc\1", and the second check would already
    // pass on the first command.
    EXPECT_TRUE(Receives("cc\1\0\x11"s));
    SendMessageW(dialog, WM_COMMAND, IDC_SUB_BTN3, 0);
    EXPECT_TRUE(Receives("cc\1\0\1"s));

    rig::Press(dialog, IDOK);
    EXPECT_EQ(window.Join(), 0);
}

TEST_F(WindowJobs, ClosedDuringAJobItHidesUntilAskedForOrDone)
{
    StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    const HWND dialog = window.Handle();
    const Job job = StartJob();
    // A window for this printer is already running, so the call hands the job over to it and
    // returns, where a first call would stay until its window ends.
    ASSERT_EQ(rig::StartView(driver, KELV_VIEW_PROGRESS, rig::JobRecord({job.jobId, job.spoolerId, false})), 0);
    ASSERT_TRUE(WasTold(job, L"start"));

    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Closing has hidden the window while the job goes on, and a plain request to show it must not
    // bring it back.
    ShowWindow(dialog, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_FALSE(window.HasEnded());

    // Asking for the view without a job does bring it back, and it has to be the same window and
    // not a second one.
    ASSERT_EQ(rig::StartView(driver), 0);
    EXPECT_EQ(window.Handle(), dialog);

    // Hidden once more, the window has nothing left to stay for when the job finishes, and it ends
    // without a further click.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    job.Finish();
    EXPECT_EQ(window.Join(), 0);
}

} // namespace
