#include "progress/qoma_api.h"
#include "standins/driver/driver_package.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/spooler/spooler.h"
#include "support/rig.h"

using namespace kelv;
using namespace testing;
namespace monitor = standin::print_monitor;

namespace {

class Client : public Test
{
protected:
    void Queue(const CString& dataType, bool serverRenders)
    {
        standin::spooler::SetDataNumber(driver.printerName, L"EMFDespoolingSetting", serverRenders);
        job = monitor::StartJob(driver.printerName, {.dataType = dataType});
    }
    bool Load(const CString& library = monitor::kLibraryFile)
    {
        return client.QOMA_Load(library, driver.printerName, job.spoolerId);
    }
    bool Open() { return client.QOMA_Open(driver.printerName, L"Ne01:", InterfaceLevel::NamedLibrary, job.jobId); }

    standin::DriverPackage driver = standin::InstallDriver({.connection = standin::Connection::Shared});
    monitor::Service service;
    monitor::Job job;
    CQomaApi client;
};

TEST_F(Client, AsksTheServiceAboutAJobThatTheServerRenders)
{
    Queue(L"NT EMF 1.008", true);
    EXPECT_FALSE(Open());
    ASSERT_TRUE(Load() && Open());
    EXPECT_THAT(monitor::Opens(), ElementsAre(L"service: Norvo Jet 400, Ne01:, level 3, job 1001"));
    EXPECT_TRUE(client.QOMA_Test());
    const std::uint32_t id = client.QOMA_GetCurrentJob();
    EXPECT_TRUE(client.QOMA_TestJob(id));

    Bytes sheets(8);
    std::uint32_t needed = 0;
    EXPECT_TRUE(client.QOMA_GetJobInfo(id, QOM_JOBINFO_SHEETS, sheets, needed));
    EXPECT_THAT(sheets, ElementsAre(1, 0, 0, 0, 3, 0, 0, 0));
    EXPECT_FALSE(client.QOMA_GetJobInfo(id, QOM_JOBINFO_DOCUMENT, {}, needed));
    EXPECT_EQ(needed, 130u);

    client.QOMA_StartProgress(id);
    client.QOMA_SetJobInfo(id, QOM_JOBINFO_COMMAND, QOM_COMMAND_PAUSE);
    client.QOMA_SetJobInfo(id, QOM_JOBINFO_PROPERTY, 1);
    client.QOMA_Ordinal100(id, "");
    client.QOMA_Ordinal101(id);
    client.QOMA_Ordinal201(id, 2, 3);
    client.QOMA_EndProgress(id);
    EXPECT_THAT(job.Told(), ElementsAre(L"start", L"pause", L"information 21, 15 bytes",
                                        L"ordinal 100, QOMA_DUMMY_DATA", L"ordinal 101", L"ordinal 201, 2, 3", L"end"));

    EXPECT_TRUE(client.QOMA_Close());
    EXPECT_TRUE(client.QOMA_OpenA(ToNarrow(driver.printerName, CP_ACP), "Ne01:", InterfaceLevel::DefaultLibrary, "x"));
    EXPECT_TRUE(client.QOMA_CloseA());
    EXPECT_TRUE(client.QOMA_Free());
    EXPECT_EQ(monitor::OpenHandleCount(), 0);
    EXPECT_EQ(monitor::ServiceClientCount(), 0);
}

TEST_F(Client, UsesTheLibraryAloneForARawJob)
{
    Queue(L"RAW", true);
    ASSERT_TRUE(Load() && Open());
    EXPECT_THAT(monitor::Opens(), ElementsAre(rig::HasText(L"library: \\\\PRINTSERVER\\Norvo Jet 400")));
    EXPECT_EQ(monitor::ServiceClientCount(), 0);
    EXPECT_EQ(client.QOMA_Ordinal101(job.spoolerId), 0u);
}

TEST_F(Client, TurnsToTheServiceWhenTheLibraryRefuses)
{
    Queue(L"NT EMF 1.008", false);
    EXPECT_FALSE(Load(L"missing.dll"));
    EXPECT_EQ(monitor::ServiceClientCount(), 0);

    monitor::SetLibraryRefuses(true);
    ASSERT_TRUE(Load() && Load() && Open());
    EXPECT_EQ(monitor::ServiceClientCount(), 1);
    EXPECT_THAT(monitor::Opens(), ElementsAre(rig::HasText(L"library:"), rig::HasText(L"service:")));
    EXPECT_EQ(client.QOMA_GetCurrentJob(), job.spoolerId);
    EXPECT_TRUE(client.QOMA_Close() && client.QOMA_Free());
    EXPECT_EQ(monitor::ServiceClientCount(), 0);
}

TEST_F(Client, SurvivesTheEndOfTheService)
{
    Queue(L"NT EMF 1.008", true);
    ASSERT_TRUE(client.QOMA_Load(monitor::kLibraryFile, driver.printerName, job.spoolerId, monitor::kServiceEntry));
    ASSERT_TRUE(Open());
    service.Kill();
    EXPECT_FALSE(client.QOMA_Test());
    EXPECT_FALSE(client.QOMA_Free());
    EXPECT_FALSE(Load());
}

} // namespace
