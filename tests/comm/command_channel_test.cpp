#include "app/installed_printer.h"
#include "comm/hex_bytes.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer.h"
#include "support/resources.h"
#include "support/rig.h"

#include <format>

namespace kelv {
namespace {

namespace printer = standin::printer;
using rig::Hex;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kEx25[] = "6578 0600 00000000 1900";
constexpr char kRemoteEx58[] = "4558 0600 00000000 3A00";
constexpr std::uint8_t kJobName[] = {'a', 0xE9};

// A GetRequest for the maker's object whose identifier ends in `tail`.
Bytes Request(const std::string& tail)
{
    const std::size_t n = Hex(tail).size() + 10;
    return Hex(std::format("30{:02X} 020100 04067075626C6963 A0{:02X} 020101 020100 020100 30{:02X} 30{:02X} 06{:02X}"
                           "2B06010401AE27010202 {} 0500",
                           n + 30, n + 17, n + 6, n + 4, n, tail));
}

Bytes InD4(const std::string& command)
{
    return Request("2C01010201" + command);
}

Bytes InNetWk(int length, const std::string& command)
{
    return Request(std::format("28010102 {:02X} 0800 {:02X} {}", length + 3, length, command));
}

class CommandChannel : public testing::Test
{
protected:
    CQbCmdChnl& Open(std::uint32_t number)
    {
        Make(number);
        EXPECT_GT(m_channel->OpenChannel(), 0);
        return *m_channel;
    }

    CQbCmdChnl& Make(std::uint32_t number)
    {
        rig::ServePrinter(m_driver);
        printer::Channels channels = printer::LocalChannels();
        channels.push_back(printer::NetworkChannels().front());
        printer::SetChannels(channels);
        return m_channel.emplace(NameMode::Printer, m_driver.printerName, number);
    }

    void StartWorker()
    {
        ASSERT_TRUE(m_channel->StartBlockingThread(nullptr, [this](UINT, WPARAM, LPARAM) { ++m_notified; }));
    }

    // Takes the replies out of the queue, and checks that their commands were the last to reach the printer.
    std::vector<std::string> ExpectSent(const std::vector<Bytes>& expected)
    {
        EXPECT_TRUE(rig::WaitUntil([&] { return m_notified == expected.size(); }));
        const auto sent = printer::SentMessages();
        std::vector<std::string> replies;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QbSendRequest request = m_channel->GetReplyHead().value();
            m_channel->RemoveReplyHead();
            EXPECT_EQ(request.command, expected[i]) << i;
            EXPECT_EQ(sent.at(sent.size() - expected.size() + i).bytes, expected[i]) << i;
            replies.emplace_back(AsText(request.reply.bytes));
        }
        EXPECT_FALSE(m_channel->GetReplyHead());
        return replies;
    }

    standin::DriverPackage m_driver = standin::InstallDriver();
    std::atomic<std::size_t> m_notified = 0;
    std::optional<CQbCmdChnl> m_channel;
};

TEST_F(CommandChannel, SendsPlainCommandsInOrder)
{
    CQbCmdChnl& channel = Open(QBCH_D4);
    StartWorker();
    EXPECT_FALSE(channel.StartBlockingThread(nullptr));
    channel.ReturnCleaningError(4);
    channel.ChangeBkPrintMode(0x81);
    for (const auto& [kind, index] : {std::pair{3, 0}, {0, 0}, {13, 0}, {4, 4}})
        EXPECT_FALSE(channel.SendPresetCommand(kind, index));

    channel.ResetPrinter();
    channel.ResetPrinterRJ(0x010203FF, 2, kJobName);
    channel.SendPresetCommand(4, 2);
    channel.SendPresetCommand(1, 0);
    channel.GetCsicCartridgeInfoIA00();
    channel.SendExCommand33();
    channel.GetAppletData();
    EXPECT_THAT(ExpectSent({Hex("7273010001"), Hex("726A 0800 00 02 FF030201 61E9"), Hex("696902000103"),
                            Hex("696902000100"), Hex("6961010000"), Hex("6578 0600 00000000 2100"), Hex("6364010000")}),
                ElementsAre("rs:01:OK;\f", "rj:OK;\f", HasSubstr("IC1:0193;"), HasSubstr("II:"),
                            HasSubstr("IA:00;N401,N402,N403,N404;"), "ex:OK;\f", HasSubstr("NJ40012345")));
}

TEST_F(CommandChannel, TracesAWrappedReplyWithItsSerialIdMasked)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    CQbCmdChnl& channel = Open(QBCH_NETWORK);
    ASSERT_EQ(channel.CheckPrintServer(), PrintServerType::MibD4);
    StartWorker();
    channel.GetAppletData();
    EXPECT_THAT(ExpectSent({InD4("6364010000")}), ElementsAre(HasSubstr("NJ40012345")));
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, AllOf(rig::HasText(L"< REAL DATA >"), rig::HasText(L"< VALUE >")));
    rig::ExpectNoSerialId(trace);
}

TEST_F(CommandChannel, SpellsCommandsForAModelWithoutD4)
{
    CQbCmdChnl& channel = Open(QBCH_NOT_D4);
    GetApp().profile.NOT_D4 = 1;
    StartWorker();
    channel.ResetPrinter();
    channel.ResetPrinterRJ(1, 2, kJobName);
    channel.SendExCommand58();
    ExpectSent({ToBytes("SOFTRESET"), ToBytes("SOFTRESET"), Hex(kRemoteEx58)});
}

TEST_F(CommandChannel, WrapsCommandsForACurrentPrintServer)
{
    CQbCmdChnl& channel = Open(QBCH_NETWORK);
    ASSERT_EQ(channel.CheckPrintServer(), PrintServerType::MibD4);
    StartWorker();
    channel.ResetPrinter();
    channel.RetryResetPrinter();
    channel.ResetPrinterRJ(255, 0x80, kJobName);
    channel.GetUserMediaName(200);
    channel.SendExCommand25();
    EXPECT_THAT(ExpectSent({Hex("7273010001"), InD4("7273010001"), InD4("726A 0800 00 8100 817F000000 618169"),
                            InD4("6578 0700 01000000 1D 8148 01"), InD4(kEx25)}),
                ElementsAre("", "rs:01:OK;\f", "rj:OK;\f", HasSubstr("My paper 200"), "ex:OK;\f"));
}

TEST_F(CommandChannel, WrapsOnlySomeCommandsForAnOldPrintServer)
{
    printer::SetPrintServer(printer::PrintServer::Old);
    CQbCmdChnl& channel = Open(QBCH_NETWORK);
    StartWorker();
    channel.ReturnCleaningError(3);
    ASSERT_EQ(channel.CheckPrintServer(), PrintServerType::NetWk);
    EXPECT_EQ(channel.LastSnmpErrorStatus(), 2);
    EXPECT_EQ(channel.GetCsicReplacementReset().result, QBER_FAILED);
    EXPECT_GT(channel.GetCsicReplacementResetNetWork().result, 0);
    EXPECT_EQ(printer::SentMessages().back().bytes, InNetWk(10, kEx25));
    EXPECT_GT(channel.GetInvalidIcReplacementResetNetWork().result, 0);
    EXPECT_EQ(printer::SentMessages().back().bytes, InNetWk(10, "6578 0600 00000000 3A00"));
    EXPECT_GT(channel.GetCsicCartridgeInfoNetWork(2, 0).result, 0);
    EXPECT_EQ(printer::SentMessages().back().bytes, InNetWk(5, "6969010001"));
    ASSERT_TRUE(rig::WaitUntil([&] { return m_notified == 1; }));
    EXPECT_EQ(channel.GetReplyHead()->command, Hex("6363010003")) << "queued before the probe";
    channel.RemoveReplyHead();
    m_notified = 0;

    channel.ReturnCleaningError(3);
    channel.ChangeBkPrintMode(0x80);
    channel.ResetNetWkPrinterRJ(255, 1, {});
    channel.SendExCommand25();
    EXPECT_THAT(ExpectSent({InNetWk(5, "6363010003"), InNetWk(5, "627001008100"), InNetWk(10, "726A06000001817F000000"),
                            Hex(kEx25)}),
                ElementsAre("cc:03:OK;\f", "bp:80:OK;\f", "rj:OK;\f", ""));
}

TEST_F(CommandChannel, DoesNotProbeAPrinterWithoutD4)
{
    printer::SetDeviceId("CMD:BDC;MDL:D4;");
    EXPECT_EQ(Open(QBCH_NETWORK).CheckPrintServer(), PrintServerType::Unknown);
    EXPECT_TRUE(printer::SentMessages().empty());
}

TEST_F(CommandChannel, ImmediateCommandsReportWhatWentWrong)
{
    CQbCmdChnl& channel = Make(QBCH_D4);
    EXPECT_EQ(channel.GetCsicReplacementReset().result, QBER_NOTOPEN);
    EXPECT_EQ(channel.GetCsicReplacementReset_END4(), QBER_NOTOPEN);
    channel.OpenChannel();
    EXPECT_EQ(AsText(channel.GetCsicReplacementReset().bytes), "ex:OK;\f");
    EXPECT_EQ(channel.GetPrinterStatus().bytes, printer::Status());
    EXPECT_GT(channel.GetCsicCartridgeInfo(2, 0).result, 0);
    EXPECT_EQ(printer::SentMessages().back().bytes, Hex("6969010001"));
    EXPECT_EQ(channel.GetCsicCartridgeInfo(5, 0).result, QBER_FAILED);
    EXPECT_EQ(channel.GetCsicReplacementResetNetWork().result, QBER_FAILED) << "no print server on this channel";

    printer::WithholdAnswer("ex");
    EXPECT_EQ(channel.GetCsicReplacementReset().result, 0);
    const int receives = printer::CallCount(printer::Call::Receive);
    EXPECT_GT(channel.GetInvalivIcReplacementReset_END4(), 0);
    EXPECT_EQ(printer::SentMessages().back().bytes, Hex(kRemoteEx58));
    printer::Inject(printer::Call::Send, {.result = -7, .times = 1});
    EXPECT_EQ(channel.GetPrinterStatus().result, -7);
    EXPECT_EQ(printer::CallCount(printer::Call::Receive), receives);
    printer::Inject(printer::Call::Receive, {.raise = printer::Raise::AccessViolation, .skip = 1});
    EXPECT_EQ(channel.GetPrinterStatus().result, QBER_EXCEPTION);
}

TEST_F(CommandChannel, WorkerOpensAChannelOfItsListAndPostsReplies)
{
    const HWND window = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CQbCmdChnl& channel = Make(QBCH_NONE);
    printer::Inject(printer::Call::OpenChannel, {.result = -3, .times = 1});
    printer::ScriptAnswer("rs", "rs:01:BUSY;");
    const std::uint32_t list[] = {QBCH_DATA, QBCH_NETWORK, QBCH_D4, QBCH_NONE};
    ASSERT_TRUE(channel.StartBlockingThreadWithChannels(window, list, false));
    channel.ResetPrinter();

    MSG message{};
    ASSERT_EQ(
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(rig::TimeBound(rig::kDeadline).count()), QS_POSTMESSAGE),
        WAIT_OBJECT_0);
    ASSERT_TRUE(PeekMessageW(&message, window, WM_CMDCHNL_REPLY, WM_CMDCHNL_REPLY, PM_REMOVE));
    EXPECT_EQ(static_cast<int>(message.wParam), channel.ChannelHandle());
    EXPECT_EQ(message.lParam, 11);
    EXPECT_THAT(printer::OpenChannels(), ElementsAre(QBCH_D4));
    channel.EndBlockingThread(true);
    EXPECT_FALSE(channel.GetReplyHead());
    m_channel.reset();
    EXPECT_TRUE(printer::OpenChannels().empty());
}

TEST_F(CommandChannel, WorkerProbesThePrintServerUnlessItTrustsTheMode)
{
    printer::SetPrintServer(printer::PrintServer::Old);
    for (const bool trust : {true, false}) {
        CQbCmdChnl& channel = Make(QBCH_NONE);
        ASSERT_TRUE(channel.StartBlockingThreadWithChannels(nullptr, std::array{QBCH_NETWORK}, trust));
        ASSERT_TRUE(rig::WaitUntil([&] { return channel.GetPrintServerType() != PrintServerType::Unknown; }));
        EXPECT_EQ(channel.GetPrintServerType(), trust ? PrintServerType::MibD4 : PrintServerType::NetWk);
        EXPECT_EQ(printer::SentMessages().size(), trust ? 0U : 1U);
    }
}

TEST_F(CommandChannel, CallbackCanStopTheWorkerWhichThenEnds)
{
    CQbCmdChnl& channel = Open(QBCH_D4);
    UniqueHandle worker;
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, [&](UINT, WPARAM, LPARAM) {
        worker.Reset(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
        channel.EndBlockingThread(false);
        ++m_notified;
    }));
    channel.ResetPrinter();
    channel.ResetPrinter();
    ASSERT_TRUE(rig::WaitUntil([&] { return m_notified > 0; }));
    EXPECT_EQ(WaitForSingleObject(worker.Get(), DWORD(rig::TimeBound(rig::kDeadline).count())), WAIT_OBJECT_0);
    EXPECT_EQ(printer::SentMessages().size(), 1U);
}

TEST_F(CommandChannel, WorkerAndChannelEndWithTheirOwner)
{
    const auto threads = rig::ThreadIds().size();
    Open(QBCH_D4);
    StartWorker();
    m_channel->ResetPrinter();
    ASSERT_TRUE(rig::WaitUntil([&] { return m_notified == 1; }));
    EXPECT_GT(rig::ThreadIds().size(), threads);
    m_channel->ResetPrinter();

    m_channel.reset();
    EXPECT_EQ(rig::ThreadIds().size(), threads) << "the worker is gone once its owner is";
    EXPECT_TRUE(printer::OpenChannels().empty());
}

} // namespace
} // namespace kelv
