#include "app/installed_printer.h"
#include "comm/qb_interface.h"
#include "comm/qb_stat_channel.h"
#include "common/trace_log.h"
#include "progress/progress_meter.h"
#include "standins/spooler/spooler.h"
#include "status/status_info.h"
#include "statuswindow/fresh_status.h"
#include "statuswindow/own_jobs.h"
#include "support/rig.h"

using namespace kelv;
using namespace testing;
namespace spooler = standin::spooler;

namespace {

CPrinterStatus Printing(std::uint32_t jobId, std::string_view sender)
{
    QO_PRINTER_STATUS record;
    record.jobId = jobId;
    record.jobData = ToBytes(sender);
    StatusClassInfo info;
    info.record = &record;
    return CPrinterStatus(info);
}

// Ids in queue order, which the ElementsAre checks rely on.
std::vector<DWORD> QueuedIds(const std::wstring& printer)
{
    std::vector<DWORD> ids;
    for (const spooler::Job& job : spooler::Jobs(printer))
        ids.push_back(job.id);
    return ids;
}

TEST(OwnJobs, AreKnownByTheirIdAndOverTheNetworkByTheirSender)
{
    using enum PrinterConnection;
    const std::string name(32, 'a');
    // The host data is filled to its last character with no terminator, so the 32 letters have to
    // be bounded by the field's size.
    ProgressJobInfo job{.dwJobId = 7, .hostInfo = JobHostInfo{}};
    job.hostInfo->data.fill('a');

    const struct
    {
        std::uint32_t id;
        std::string sender;
        PrinterConnection connection;
        bool isEmf;
        bool isOwn;
    } cases[] = {
        {7, "other", Local, false, true},
        {8, name, Local, false, false},
        {7, "aab", Network, true, false},
        {7, "aaa", Network, false, true},
        {7, "other", Share, true, true},
        {7, "other", Share, false, false},
        {7, name + "overlong", Network, false, true},
    };
    // Locally the id decides: job 7 is own whoever sent it, and job 8 is not even with the right
    // sender. Over the network the sender must match as well: "aaa" passes as a shortened form of
    // the name, "aab" does not. On a share, a job 7 from another sender is own when the callback
    // reports EMF.
    for (const auto& row : cases) {
        EXPECT_EQ(IsPrintingOwnJob(Printing(row.id, row.sender), job, row.connection, [&] { return row.isEmf; }),
                  row.isOwn)
            << "case " << &row - cases;
    }
    // The sender carries 40 characters here and is cut to the 32 that the host data can hold.
    EXPECT_EQ(JobNameFor(*job.hostInfo, Printing(7, name + "overlong")).size(), 32u);
}

// The top bit of the card information marks a share as well as the network; the mode's network bit alone still counts.
TEST(OwnJobs, TheConnectionIsTheResetChannelsKind)
{
    using enum PrinterConnection;
    constexpr std::uint16_t kTwoWay = QBMODE_COMMAND | QBMODE_STATUS;
    // The channel entry keeps the card information in 16 bits, so the flag is shifted down from
    // the upper half of QBKIND_REMOTE. The row with 0x7FFF sets the other 15 bits and still has to
    // come out as Local.
    constexpr std::uint16_t kRemoteCard = QBKIND_REMOTE >> 16;
    const struct
    {
        QbChannelEntry channel;
        PrinterConnection connection;
    } cases[] = {
        {{QBCH_D4, kTwoWay, 0}, Local},
        {{QBCH_D4, kTwoWay, 0x7FFF}, Local},
        {{QBCH_REMOTE, kTwoWay, kRemoteCard}, Share},
        {{QBCH_D4, kTwoWay, kRemoteCard | 0x12}, Share},
        {{QBCH_NETWORK, kTwoWay, kRemoteCard}, Network},
        {{QBCH_NETWORK, kTwoWay | QBMODE_NETWORK, kRemoteCard}, Network},
        {{QBCH_NETWORK, kTwoWay | QBMODE_NETWORK, 0}, Network},
        {{QBCH_NOT_D4, kTwoWay | QBMODE_NETWORK, 0}, Share},
        {{QBCH_NONE, QBMODE_NETWORK, kRemoteCard}, Local},
    };
    // The pointer difference is the row's index, which names the failing case.
    for (const auto& row : cases)
        EXPECT_EQ(ConnectionOf(row.channel), row.connection) << "case " << &row - cases;
}

TEST(OwnJobs, AreDeletedFromAmongOthersAndARefusalIsPassedOver)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    for (int count = 0; count < 5; ++count)
        spooler::QueueJob(driver.printerName);
    CProgressMeter meter;
    meter.Initialize(driver.printerName, driver.portName);
    // The meter's number and the spooler's id differ on purpose, 102 against 2, so that mixing
    // them up shows. Jobs 1 and 5 stay foreign.
    for (const std::uint32_t id : {2, 3, 4})
        meter.AddPMJob(100 + id, 1, id);
    meter.Destroy();

    // One ControlJob call fails, and it is the one for job 2. Jobs 3 and 4 must still go, while
    // job 2 stays queued and keeps its entry 102 in the meter.
    spooler::Fail(spooler::Call::ControlJob, {.times = 1});
    DeleteSpoolJobs(SpoolJobs::Own, driver.printerName, meter);
    EXPECT_THAT(QueuedIds(driver.printerName), ElementsAre(1, 2, 5));
    EXPECT_EQ(meter.GetJobCount(), 1);
    EXPECT_EQ(meter.GetGenuineJobID(102), 2u);

    // From here a deleted job remains listed with its deleting status, so the check below looks at
    // the status and not at the length of the queue.
    spooler::SetDeletedJobsLinger(true);
    DeleteSpoolJobs(SpoolJobs::All, driver.printerName, meter);
    EXPECT_EQ(meter.GetJobCount(), 0);
    EXPECT_THAT(spooler::Jobs(driver.printerName), Each(Field(&spooler::Job::status, JOB_STATUS_DELETING)));
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

TEST(OwnJobs, TheOfflineCancelDeletesThoseAtTheHeadOfTheQueueOneByOne)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    for (int count = 0; count < 5; ++count)
        spooler::QueueJob(driver.printerName);
    CProgressMeter meter;
    meter.Initialize(driver.printerName, driver.portName);
    // Entered in another order than the queue's. Job 5 is held too but stands behind the foreign
    // jobs 3 and 4, so it is not at the head and must survive.
    for (const std::uint32_t id : {2, 1, 5})
        meter.AddPMJob(100 + id, 1, id);
    meter.Destroy();

    spooler::SetDeletedJobsLinger(true);
    const CNestLog log(L"Test");
    DeleteMeterJobsAtQueueHead(log, driver.printerName, meter);
    // Deleted jobs stay listed, so the third pass sees jobs 1 and 2 again, and the meter no longer holds them.
    EXPECT_EQ(meter.GetJobCount(), 1);
    EXPECT_EQ(meter.GetGenuineJobID(105), 5u);
    std::vector<DWORD> deleting;
    for (const spooler::Job& job : spooler::Jobs(driver.printerName)) {
        if (job.status & JOB_STATUS_DELETING)
            deleting.push_back(job.id);
    }
    EXPECT_THAT(deleting, ElementsAre(1, 2));
    // The trace has to give both numbers of a deleted job, the spooler's 1 and the meter's 101.
    for (const wchar_t* line : {L"Del Spooler Job\r\n", L"dwGenuineJobID = 1\r\n", L"dwDelJobId = 101\r\n"})
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(line));
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

TEST(FreshStatus, HasThePrintersReplyAndTheGivenNumber)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    CQbStatChannel reader(NameMode::Printer, driver.printerName);
    // The number comes from the argument and the record from the printer, so a status called
    // offline still has the four ink levels of the reply.
    const auto status = ReadStatusAs(StatusNumber::PrinterOffline, reader, CStatusInfo());
    reader.CloseChannel();

    ASSERT_TRUE(status);
    EXPECT_EQ(status->StatusNo(), StatusNumber::PrinterOffline);
    EXPECT_EQ(status->GetStatusRecord().inkLevelCount, 4);
}

} // namespace
