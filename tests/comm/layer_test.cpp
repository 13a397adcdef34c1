#include "comm/layer_fixture.h"
#include "comm/qb_channel.h"
#include "platform/module.h"
#include "platform/thread.h"
#include "standins/services/status_agent.h"
#include "standins/state/store.h"

#include <array>

using namespace kelv;
using namespace standin::printer;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Layer : public testing::Test
{
protected:
    const standin::DriverPackage driver = rig::InstallServedPrinter();
    const CString name = driver.printerName;
};

TEST_F(Layer, InitialisesAndReleasesOnceHoweverHandlesNest)
{
    {
        const CQbApi outer;
        ASSERT_TRUE(outer.IsEnabled());
        EXPECT_TRUE(ModulePath(GetModuleHandleW(kModuleFile)).EqualsNoCase(driver.PathOf(kModuleFile)));
        std::array<Thread, 4> threads;
        for (Thread& thread : threads) {
            thread.Start([] {
                for (int i = 0; i < 500; ++i)
                    EXPECT_TRUE(CQbApi().IsEnabled());
            });
        }
    }
    EXPECT_EQ(CallCount(Call::Initialize), 1);
    EXPECT_EQ(CallCount(Call::Release), 1);
    EXPECT_FALSE(rig::IsPrinterModuleLoaded());
}

TEST_F(Layer, FallsBackToTheBareModuleName)
{
    driver.SetDriverSetting(L"QBAPI32", L"MISSING.DLL");
    const CQbApi api;
    EXPECT_TRUE(api.IsEnabled());
    EXPECT_EQ(FolderOf(ModulePath(GetModuleHandleW(kModuleFile))), standin::BinFolder());
}

TEST_F(Layer, CallsNothingInAModuleThatLacksExports)
{
    driver.InstallFile(standin::status_agent::kModuleFile, kModuleFile);
    CQbApi api;
    int size = 0;
    EXPECT_FALSE(api.IsEnabled());
    EXPECT_EQ(api.QBGetDeviceID(NameMode::Printer, name), L"");
    EXPECT_EQ(api.QBOpenChannel(NameMode::Printer, name, QBCH_D4), QBER_FAILED);
    EXPECT_EQ(api.QBGetStatus(1, {}, size), QBER_FAILED);
    EXPECT_EQ(api.QBCloseChannel(1), QBER_FAILED);
    EXPECT_EQ(CQbApiChannel(NameMode::Printer, name).SelectChannel(QBCH_D4, QBMODE_STATUS), ChannelResult::Error);
}

TEST_F(Layer, InitialisesAgainOnlyAfterANegativeAnswer)
{
    Inject(Call::Initialize, {.result = 1});
    {
        const CQbApi first;
        EXPECT_FALSE(CQbApi().IsEnabled());
        EXPECT_EQ(CallCount(Call::Initialize), 1);
    }
    EXPECT_EQ(CallCount(Call::Release), 1);

    Inject(Call::Initialize, {.raise = Raise::AccessViolation, .times = 1});
    const CQbApi first;
    EXPECT_FALSE(first.IsEnabled());
    EXPECT_TRUE(CQbApi().IsEnabled());
}

TEST_F(Layer, StartsAfreshAfterAFailedRelease)
{
    Inject(Call::Release, {.raise = Raise::AccessViolation});
    EXPECT_TRUE(CQbApi().IsEnabled());
    EXPECT_GT(CQbApi().QBGetAvailableChannel(NameMode::Printer, name), 0);
    EXPECT_EQ(CallCount(Call::Initialize), 2);
}

TEST_F(Layer, TurnsExceptionsOfTheModuleIntoAResult)
{
    CQbApi api;
    int size = 0;
    for (const Raise raise : {Raise::AccessViolation, Raise::CppException}) {
        for (const Call call : {Call::GetDeviceID, Call::OpenChannel, Call::CloseChannel, Call::Send, Call::Receive,
                                Call::GetStatus, Call::ReceiveCancel})
            Inject(call, {.raise = raise});
        EXPECT_EQ(api.QBGetDeviceID(NameMode::Printer, name), L"");
        EXPECT_EQ(api.LastError(), -99);
        EXPECT_EQ(api.QBOpenChannel(NameMode::Printer, name, QBCH_D4), -99);
        EXPECT_EQ(api.QBSend(1, AsBytes("st")), -99);
        EXPECT_EQ(api.QBReceive(1, {}, size), -99);
        EXPECT_EQ(api.QBGetStatus(1, {}, size), -99);
        EXPECT_EQ(api.QBReceiveCancel(1), -99);
        EXPECT_EQ(api.QBCloseChannel(1), -99);
    }
}

TEST_F(Layer, KeepsTheFirstDeviceIdPastARelease)
{
    SetDeviceId("MDL:First;");
    Unplug();
    EXPECT_EQ(CQbApi().QBGetDeviceID(NameMode::Port, L"USB001"), L"");
    PlugIn();
    EXPECT_EQ(CQbApi().QBGetDeviceID(NameMode::Port, L"USB001"), L"MDL:First;");
    EXPECT_EQ(LastAddress().mode, NameMode::Port);
    EXPECT_EQ(LastAddress().name, "USB001");

    SetDeviceId("MDL:Second;");
    CQbApi api;
    EXPECT_EQ(api.QBGetDeviceID(NameMode::Printer, L"Another"), L"MDL:First;");
    EXPECT_GE(api.LastError(), 0);
    api.ResetDeviceIdData();
    EXPECT_EQ(api.QBGetDeviceID(NameMode::Printer, name), L"MDL:Second;");
}

TEST_F(Layer, TakesNoOddAnswerForAChannelList)
{
    const struct
    {
        const char* what;
        Fault fault;
        int result;
        std::size_t records;
    } cases[] = {
        {"nothing to the size query", {.result = 0}, 0, 0},
        {"a count to the size query", {.result = 3}, QBER_FAILED, 0},
        {"a size that nobody could mean", {.result = QBER_BUFFERSIZE, .size = INT_MAX}, QBER_BUFFERSIZE, 0},
        {"no records", {.result = 0, .skip = 1}, QBER_FAILED, 0},
        {"an exception", {.raise = Raise::AccessViolation, .skip = 1}, QBER_EXCEPTION, 0},
        {"more records than fit", {.result = 1000, .skip = 1}, 3, 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Inject(Call::GetAvailableChannel, row.fault);
        CQbApi api;
        EXPECT_EQ(api.QBGetAvailableChannel(NameMode::Printer, name), row.result);
        EXPECT_EQ(api.ChannelList().size(), row.records);
    }
    EXPECT_EQ(CQbApi().QBGetAvailableChannel(NameMode::Printer, nullptr), QBER_NONAME);
}

TEST_F(Layer, SelectsByTheFirstRecordOfANumberAndNotWhileOpen)
{
    SetChannels({{QBCH_D4, QBMODE_COMMAND}, {QBCH_D4, 0x7}, {QBCH_REMOTE, 0x7}});
    CQbApiChannel channel(NameMode::Printer, name);
    EXPECT_EQ(channel.SelectChannel(QBCH_D4, QBMODE_STATUS), ChannelResult::No);
    EXPECT_EQ(channel.OpenChannel(), 0);
    EXPECT_EQ(channel.SelectChannel(QBCH_D4, 0x1), ChannelResult::Yes);
    ASSERT_GT(channel.OpenChannel(), 0);

    EXPECT_EQ(channel.SelectChannel(QBCH_REMOTE, 0x1), ChannelResult::Error);
    EXPECT_EQ(channel.SelectedChannel().number, QBCH_D4);
    EXPECT_THAT(OpenChannels(), ElementsAre(QBCH_D4));
    channel.CancelAndCloseChannel();
    EXPECT_THAT(OpenChannels(), IsEmpty());

    EXPECT_TRUE(CQbApiChannel(NameMode::Printer, L"Another", QBCH_REMOTE).IsSelected());
    EXPECT_EQ(CallCount(Call::GetAvailableChannel), 2) << "one size query and one read serve every channel object";
}

TEST_F(Layer, DoesNotCountHandleZeroAsOpen)
{
    Inject(Call::OpenChannel, {.result = 0});
    CQbApiChannel channel(NameMode::Printer, name, QBCH_D4);
    EXPECT_EQ(channel.OpenChannel(), 0);
    EXPECT_LT(channel.ChannelHandle(), 0);
    EXPECT_EQ(channel.SelectChannel(QBCH_REMOTE, QBMODE_COMMAND), ChannelResult::Yes);
}

} // namespace
