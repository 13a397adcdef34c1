#include "comm/layer_fixture.h"
#include "comm/qb_rpc_client.h"
#include "comm/qb_stat_channel.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "standins/printer/answers.h"
#include "standins/services/comm_service.h"

#include <array>

using namespace kelv;
using namespace standin::printer;
using standin::CommService;

namespace {

class SharedPrinter : public testing::Test
{
protected:
    const standin::DriverPackage driver = rig::InstallServedPrinter({.connection = standin::Connection::Shared});
    const CString name = driver.printerName;
};

TEST_F(SharedPrinter, IsReachedThroughTheServiceWithoutTheModule)
{
    const CommService service;
    ScriptAnswer("zz", "an answer");
    {
        CQbStatChannel channel(NameMode::Printer, name);
        EXPECT_EQ(service.OpenConnections(), 1);
        EXPECT_EQ(channel.QBGetDeviceID(NameMode::Printer, name), ToWide(DeviceId()));
        ASSERT_EQ(channel.OpenStatusChannel(), ChannelResult::Yes);
        EXPECT_EQ(channel.GetPrinterStatus(), kStatusRead);
        EXPECT_EQ(channel.StatusData(), Status());

        int size = 0;
        EXPECT_EQ(channel.QBSend(channel.ChannelHandle(), AsBytes("zz\1\1\xFF")), 5);
        EXPECT_EQ(SentMessages().at(0).bytes, ToBytes("zz\1\1\xFF"));
        ASSERT_EQ(channel.QBReceive(channel.ChannelHandle(), {}, size), QBER_BUFFERSIZE);
        kelv::Bytes reply(size);
        EXPECT_EQ(channel.QBReceive(channel.ChannelHandle(), reply, size), 9);
        EXPECT_EQ(AsText(reply), "an answer");

        channel.CancelAndCloseChannel();
        EXPECT_EQ(CallCount(Call::ReceiveCancel), 1);
        EXPECT_FALSE(rig::IsPrinterModuleLoaded());
    }
    EXPECT_TRUE(OpenChannels().empty());
    EXPECT_EQ(service.OpenConnections(), 0);
}

TEST_F(SharedPrinter, FallsBackToTheModuleWhenTheServiceCannotBeUsed)
{
    const std::optional<standin::CommServiceOptions> services[] = {
        std::nullopt, {{.platform = 1}}, {{.majorVersion = 6}}, {{.minorVersion = 1}}, {{.refusal = -7}}};
    for (const auto& options : services) {
        SCOPED_TRACE(&options - services);
        std::optional<CommService> service;
        if (options)
            service.emplace(*options);
        const CQbApi api;
        EXPECT_TRUE(api.IsEnabled());
        EXPECT_TRUE(rig::IsPrinterModuleLoaded());
    }
}

TEST_F(SharedPrinter, AnswersMinusOneWhenTheServiceDiesInACall)
{
    const CommService service;
    CQbStatChannel channel(NameMode::Printer, name);
    ASSERT_EQ(channel.OpenStatusChannel(), ChannelResult::Yes);
    ASSERT_FALSE(rig::IsPrinterModuleLoaded());

    Inject(Call::GetStatus, {.raise = Raise::ExitProcess});
    EXPECT_EQ(channel.GetPrinterStatus(), -1);
    EXPECT_EQ(CallCount(Call::GetStatus), 1);
    EXPECT_EQ(channel.QBCloseChannel(channel.ChannelHandle()), -1);
}

TEST_F(SharedPrinter, KeepsItsConnectionThroughANestedStart)
{
    const CommService service;
    CQbapiRpcIF client;
    ASSERT_EQ(client.PtpInitialize(name, driver.driverName), 0);
    const int handle = client.PtpQBOpenChannel(NameMode::Printer, "any", QBCH_D4);
    EXPECT_EQ(client.PtpInitialize(name, driver.driverName), 0);
    EXPECT_EQ(client.PtpDestroy(), 0);

    EXPECT_EQ(client.PtpQBCloseChannel(handle), 0);
    EXPECT_EQ(client.PtpDestroy(), 0);
    EXPECT_EQ(service.OpenConnections(), 0);
    EXPECT_EQ(client.PtpDestroy(), -1);
}

TEST_F(SharedPrinter, ServesClientsOnSeveralThreads)
{
    const CommService service;
    // Connected before the others start: under Wine, simultaneous first connections to a server can lose a context.
    CQbapiRpcIF first;
    ASSERT_EQ(first.PtpInitialize(name, driver.driverName), 0);

    std::array<Thread, 3> threads;
    for (Thread& thread : threads) {
        thread.Start([this] {
            for (int i = 0; i < 10; ++i) {
                CQbapiRpcIF client;
                int size = 0;
                ASSERT_EQ(client.PtpInitialize(name, driver.driverName), 0);
                EXPECT_EQ(client.PtpQBGetDeviceID(NameMode::Printer, "any", {}, size), QBER_BUFFERSIZE);
            }
        });
    }
    for (Thread& thread : threads)
        thread.Join();
    EXPECT_EQ(first.PtpDestroy(), 0);
    EXPECT_EQ(service.OpenConnections(), 0);
}

TEST(Service, IsOnlyForPrintersOfOtherComputersAndOfTheDotServer)
{
    const CommService service({.localRpc = true});
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = ARRAYSIZE(computer);
    GetComputerNameW(computer, &length);

    const std::pair<CString, int> cases[] = {{L"Local", -1},
                                             {L"\\\\" + CString(computer).MakeLower() + L"\\Share", -1},
                                             {L"\\\\Other\\Share", 0},
                                             {L"\\\\.\\Share", 0}};
    for (const auto& [printer, result] : cases) {
        const auto driver = standin::InstallDriver({.printerName = printer.GetString()});
        EXPECT_EQ(CQbapiRpcIF().PtpInitialize(printer, driver.driverName), result) << printer;
    }
}

TEST_F(SharedPrinter, PassesARefusalOnAndLogsOnceTheSwitchWasSet)
{
    const CommService service({.refusal = -7});
    const CString log = LogFilePath(L"QBAPI_RPC_C.LOG");
    CreateFolders(FolderOf(log));
    CRegistry settings(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create);
    settings.SetDWORDValue(L"K_RJYTH", 1);
    const CQbapiRpcIF first;
    settings.SetDWORDValue(L"K_RJYTH", 0);

    CQbapiRpcIF client;
    EXPECT_EQ(client.PtpInitialize(name, driver.driverName), -7);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_THAT(rig::ReadTextFile(log), rig::HasText(L"*phQbapi : -7"));
}

} // namespace
