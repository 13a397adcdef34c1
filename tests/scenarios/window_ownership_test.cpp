// The status window carries out the printer's request to cancel, but only for this computer's job.
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"

#include <algorithm>

namespace {

namespace printer = standin::printer;
using rig::WaitUntil;

// Field 0x19 holds a zero byte, the four bytes of the job's number and the sender's name without a
// terminator: 16 bytes for "WORKSTATION".
void ReportCancelRequest(const standin::DriverPackage& driver, std::uint32_t jobId,
                         std::string_view sender = "WORKSTATION")
{
    auto reply = printer::SampleStatus(driver.model, printer::Condition::Printing);
    reply.fields[0x13] = {0x81};
    kelv::Bytes& job = reply.fields[0x19] = {0};
    kelv::AppendBytes(job, kelv::BytesOf(jobId));
    kelv::AppendBytes(job, kelv::AsBytes(sender));
    printer::SetStatus(reply.Binary());
}

TEST(WindowOwnership, CancelAtThePrinterDeletesOnlyThisComputersJob)
{
    const auto driver = standin::InstallDriver();
    const auto job = standin::print_monitor::StartJob(driver.printerName);
    rig::StatusWindow window(driver, {job.jobId, job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    ReportCancelRequest(driver, job.jobId + 1);
    const int readings = printer::CallCount(printer::Call::GetStatus);
    // That nothing happens cannot be waited for. Six more readings of the status give the window
    // time to act on the request if it were going to.
    ASSERT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::GetStatus) >= readings + 6; }));
    EXPECT_FALSE(job.HasEnded());

    ReportCancelRequest(driver, job.jobId);
    ASSERT_TRUE(WaitUntil([&] { return job.HasEnded(); }));
    EXPECT_THAT(job.Told(), testing::Contains(L"reason 0x10000"));
}

// Over the network the sender's name counts too, as far as this computer knows its own: 32 bytes.
TEST(WindowOwnership, OverTheNetworkTheSendersNameCountsForAtMost32Bytes)
{
    const auto driver = standin::InstallDriver({.connection = standin::Connection::Network});
    const std::string sender = "WORKSTATION-IN-THE-ACCOUNTS-DEPT";
    // The test is about the limit itself, so a name of another length would prove nothing.
    ASSERT_EQ(sender.size(), 32u);
    const auto job = standin::print_monitor::StartJob(driver.printerName, {.host = sender});
    rig::StatusWindow window(driver, {job.jobId, job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));

    // The job's number is right and only the name differs, so the name alone must keep the job
    // alive.
    ReportCancelRequest(driver, job.jobId, "WORKSTATION-IN-THE-SALES-DEPT");
    const int readings = printer::CallCount(printer::Call::GetStatus);
    ASSERT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::GetStatus) >= readings + 6; }));
    EXPECT_FALSE(job.HasEnded());

    // The printer keeps one byte more than a sender's name can have.
    ReportCancelRequest(driver, job.jobId, sender + "!");
    // The name in the reply has 33 bytes. The job still ends, so the byte past the 32 does not
    // count.
    ASSERT_TRUE(WaitUntil([&] { return job.HasEnded(); }));
    EXPECT_THAT(job.Told(), testing::Contains(L"reason 0x10000"));

    const auto sentWith = [](std::string_view name) {
        return std::ranges::any_of(printer::SentMessages(), [&](const printer::SentMessage& sent) {
            return !std::ranges::search(sent.bytes, kelv::AsBytes(name)).empty();
        });
    };
    // The search would find the name inside a longer one too. Waiting for it first makes sure that
    // the message has been sent; the next check then shows that the name went out without the
    // extra byte.
    EXPECT_TRUE(WaitUntil([&] { return sentWith(sender); }));
    EXPECT_FALSE(sentWith(sender + "!"));
}

} // namespace
