#include "app/installed_printer.h"
#include "comm/command_bytes.h"
#include "comm/mib_control.h"
#include "comm/model_check.h"
#include "comm/status_read_guard.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/services/comm_service.h"
#include "support/background.h"
#include "support/rig.h"

#include <regex>

namespace kelv {
namespace {

namespace printer = standin::printer;
using printer::Call;
using testing::ElementsAre;

constexpr std::uint16_t kAllModes = QBMODE_COMMAND | QBMODE_STATUS;
constexpr char kMonochromeOid[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.3.1.1";
const Bytes kVersionCommand = D4Command("vi", {0});

class OneShot : public testing::Test
{
protected:
    void ExpectNothingHeld()
    {
        EXPECT_TRUE(printer::OpenChannels().empty());
        EXPECT_EQ(printer::CallCount(Call::Initialize), printer::CallCount(Call::Release));
        EXPECT_FALSE(GetModuleHandleW(printer::kModuleFile));
    }

    standin::DriverPackage m_driver = standin::InstallDriver();
    CString m_name = m_driver.printerName;
    CGetPrinterModelID m_reader;
};

TEST_F(OneShot, ReadsTheStatusFromTheBestChannel)
{
    printer::SetChannels({{QBCH_REMOTE, kAllModes}, {QBCH_D4, kAllModes}, {QBCH_NETWORK, QBMODE_COMMAND}});
    const PrinterReply status = m_reader.ProcMain(m_name);
    EXPECT_GT(status.result, 0);
    EXPECT_EQ(status.bytes, printer::Status());
    EXPECT_EQ(m_reader.SelectedChannel().number, QBCH_D4);
    printer::SetChannels({{QBCH_D4, QBMODE_COMMAND}});
    EXPECT_EQ(m_reader.ProcMain(m_name).result, one_shot::kNoStatusChannel);
    EXPECT_EQ(m_reader.ProcMain(L"").result, one_shot::kNoPrinterName);
    EXPECT_EQ(m_reader.ProcMain(L"No such printer").result, one_shot::kNoModule);
    ExpectNothingHeld();
}

TEST_F(OneShot, PassesFaultsOnAndLetsGoOfEverything)
{
    const int wholeStatus = static_cast<int>(printer::Status().size());
    const struct
    {
        Call call;
        printer::Fault fault;
        int result;
    } cases[] = {
        {Call::GetDeviceID, {.result = 5}, 0},
        {Call::GetDeviceID, {.result = QBER_BUFFERSIZE, .size = 0}, QBER_BUFFERSIZE},
        {Call::GetDeviceID, {.result = QBER_BUFFERSIZE, .size = INT_MAX}, one_shot::kOutOfMemory},
        {Call::GetAvailableChannel, {.result = 5}, 0},
        {Call::GetAvailableChannel, {.result = 100000, .skip = 1}, one_shot::kNoStatusChannel},
        {Call::OpenChannel, {.raise = printer::Raise::AccessViolation}, QBER_EXCEPTION},
        {Call::GetStatus, {.result = 0}, 0},
        {Call::GetStatus, {.result = 1, .size = wholeStatus, .times = 1}, wholeStatus},
        {Call::GetStatus, {.result = 100000, .skip = 1}, wholeStatus},
        {Call::GetStatus, {.result = QBER_BUSY, .skip = 1}, QBER_BUSY},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        printer::Inject(row.call, row.fault);
        EXPECT_EQ(m_reader.ProcMain(m_name).result, row.result);
        printer::ClearFault(row.call);
        ExpectNothingHeld();
    }
    const int releases = printer::CallCount(Call::Release);
    printer::Inject(Call::Initialize, {.result = -2});
    EXPECT_EQ(m_reader.ProcMain(m_name).result, -2);
    EXPECT_EQ(printer::CallCount(Call::Release), releases);
    EXPECT_FALSE(GetModuleHandleW(printer::kModuleFile));
}

TEST_F(OneShot, WantsTheRegisteredModelExactly)
{
    for (const char* id : {"MDL:jet 400;", "MDL:Jet 400", "CMD:D4;"}) {
        printer::SetDeviceId(id);
        EXPECT_EQ(m_reader.ProcMain(m_name).result, one_shot::kWrongModel) << id;
    }
    m_driver.RemoveDriverSetting(L"ModelID");
    EXPECT_EQ(m_reader.ProcMain(m_name).result, one_shot::kWrongModel) << "two empty names";
}

TEST_F(OneShot, FindsTheModuleByItsVersionAndName)
{
    m_driver.InstallFile(printer::kModuleFile, L"QBAPI4.DLL");
    m_driver.InstallFile(printer::kModuleFile, L"OTHER.DLL");
    const struct
    {
        const wchar_t* file;
        int version;
        bool found; // These files are only in the driver's folder.
    } cases[] = {
        {L"qbapi4.dll", 0, true}, {L"QBAPI4.DLL", 3, false}, {L"OTHER.DLL", 0, false}, {L"OTHER.DLL", 4, true}};
    for (const auto& [file, version, found] : cases) {
        m_driver.SetDriverSetting(L"QBAPI32", file);
        m_driver.SetDriverSetting(L"QBAPI_VERSION", version);
        EXPECT_EQ(CGetPrinterStatus::Session(m_reader, m_name).Result(), found ? 0 : one_shot::kNoModule) << version;
    }
    m_driver.InstallFile(L"winspool.drv", L"OTHER.DLL");
    EXPECT_EQ(m_reader.ProcMain(m_name).result, one_shot::kMissingEntryPoint);
    m_driver.RemoveDriverSetting(L"InstallPath");
    EXPECT_EQ(m_reader.ProcMain(m_name).result, one_shot::kNoModule);
}

TEST_F(OneShot, GivesTheModelAndTheDeviceId)
{
    wchar_t model[8];
    std::uint32_t needed = 0;
    EXPECT_EQ(m_reader.GetModelID(m_name, std::span(model, 7), needed), one_shot::kBufferTooSmall);
    EXPECT_EQ(needed, 8U);
    EXPECT_EQ(m_reader.GetModelID(m_name, model, needed), 7);
    EXPECT_STREQ(model, L"Jet 400");
    printer::Inject(Call::GetLocal, {.result = 1});
    EXPECT_EQ(m_reader.GetModelID(m_name, model, needed), one_shot::kNotAvailable);

    int size = 0;
    ASSERT_EQ(m_reader.GetDeviceID(m_name, {}, size), QBER_BUFFERSIZE);
    Bytes id(size);
    EXPECT_GE(m_reader.GetDeviceID(m_name, id, size), 0);
    EXPECT_TRUE(AsText(id).starts_with(printer::DeviceId()));
    ExpectNothingHeld();
}

TEST_F(OneShot, ChoosesCommandChannelsByTheirRules)
{
    printer::WithholdAnswer("st");
    printer::SetChannels({printer::NetworkChannels().front(), {QBCH_REMOTE, kAllModes}, {QBCH_NOT_D4, kAllModes}});
    {
        CGetPrinterStatus::Session outer(m_reader, m_name);
        EXPECT_GT(outer.Own(m_reader.SelectCommandChannel(m_name)), 0);
        EXPECT_GT(m_reader.SendRecv(m_name, kVersionCommand).result, 0);
        EXPECT_EQ(printer::SentMessages().back().channel, QBCH_NOT_D4);
        EXPECT_THAT(printer::OpenChannels(), ElementsAre(QBCH_REMOTE));
        EXPECT_EQ(m_reader.SelectD4Channel(m_name), one_shot::kNotAvailable);
    }
    printer::SetStatus(printer::SampleStatus(m_driver.model, printer::Condition::Printing).Binary());
    EXPECT_EQ(m_reader.SendRecv(m_name, kVersionCommand).result, one_shot::kPrinterBusy);
    EXPECT_GT(m_reader.SendRecvRemote(m_name, kVersionCommand).result, 0);

    printer::SetChannels({{QBCH_NOT_D4, kAllModes | QBMODE_NETWORK}});
    EXPECT_EQ(m_reader.SendRecv(m_name, kVersionCommand).result, one_shot::kNotAvailable);
    printer::SetChannels(printer::LocalChannels());
    const std::size_t sent = printer::SentMessages().size();
    EXPECT_EQ(m_reader.SendRecvRemote(m_name, kVersionCommand).result, 0);
    EXPECT_EQ(printer::SentMessages().size(), sent);
    ExpectNothingHeld();
}

TEST_F(OneShot, WaitsForASlowReply)
{
    printer::Inject(Call::Receive, {.hang = true, .times = 1});
    rig::Background call([&] { return m_reader.SendRecv(m_name, kVersionCommand); });
    ASSERT_TRUE(rig::WaitUntil([] { return printer::CallCount(Call::Receive) > 0; }));
    EXPECT_FALSE(call.IsDone()) << "it returned while the reply was held back";
    printer::ClearFault(Call::Receive);
    EXPECT_THAT(AsText(call.Join().bytes), testing::HasSubstr(printer::kFirmwareVersion));
    ExpectNothingHeld();
}

TEST_F(OneShot, TriesANetworkCommandThreeTimes)
{
    printer::SetChannels(printer::NetworkChannels());
    printer::ScriptAnswers("zz", {"", "", "third", "fourth"});
    const Bytes longest = D4Command("zz", Bytes(109, 1));
    EXPECT_EQ(AsText(m_reader.SendRecv(m_name, longest).bytes), "third");
    EXPECT_EQ(printer::ReceivedCommands().back(), AsText(longest));
    EXPECT_EQ(m_reader.SendRecv(m_name, D4Command("zz", Bytes(55, 0x80))).result, 0) << "114 bytes once escaped";
    printer::ScriptAnswers("zz", {"", "", "", "fourth"});
    EXPECT_EQ(m_reader.SendRecv(m_name, longest).result, QBER_NOREPLY);
    ExpectNothingHeld();
}

// The exchange writes its lines in the scope of the call that makes it, as do its errors: one level in.
TEST_F(OneShot, AnExchangeTracesInTheScopeOfItsCall)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const auto lines = [] {
        static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
        std::vector<std::wstring> found;
        for (const CString& line :
             CString(std::regex_replace(std::wstring(rig::TraceLogText().GetString()), kPrefix, L"")).Split(L'\n'))
            found.emplace_back(CString(line).TrimRight(L"\r").GetString());
        return found;
    };
    ASSERT_GT(m_reader.SendRecv(m_name, kVersionCommand).result, 0);
    EXPECT_THAT(lines(), testing::Contains(L"  nCommandSize : 5"));
    printer::SetChannels(printer::NetworkChannels());
    printer::ScriptAnswers("zz", {"", "", ""});
    EXPECT_EQ(m_reader.SendRecv(m_name, D4Command("zz", {1})).result, QBER_NOREPLY);
    EXPECT_THAT(lines(), testing::Contains(testing::StartsWith(L"  Error : RecvNetwork() : ")));
    EXPECT_THAT(lines(), testing::Not(testing::Contains(L"  CGetPrinterModelID::Exchange")));
}

TEST_F(OneShot, ReadsTheMibLocallyAndOverTheNetwork)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    printer::SetMibValue("1.3.6.1.4.1.5927.1.2.2.28.1.1.3.1.2", "\x2A\x01");
    for (const auto& channels : {printer::LocalChannels(), printer::NetworkChannels()}) {
        printer::SetChannels(channels);
        CMIBControl mib;
        ASSERT_TRUE(mib.GetPrinterDataFromMib(m_name));
        EXPECT_EQ(mib.GetInkChgCountFromMib(1), 42U);
        EXPECT_EQ(mib.GetInkResetCountFromMib(1), 1U);
        EXPECT_EQ(mib.GetTotalPrintFromMib(CMIBControl::Pages::Colour), L"CTTP=0x0000000000000237");
        for (const char* unusable : {"", "123456789"}) {
            printer::SetMibValue(kMonochromeOid, unusable);
            EXPECT_EQ(mib.GetTotalPrintFromMib(CMIBControl::Pages::Monochrome), L"MTTP=NA");
        }
    }
    ExpectNothingHeld();
    const CString log = rig::TraceLogText();
    EXPECT_THAT(log, rig::HasText(L"OID_INKCHANGE_NUM = 1.3.6.1.4.1.5927.1.2.2.28.1.1.3.1.2"));
    EXPECT_THAT(log, rig::HasText(L"70 75 62 6C")) << "\"publ\", of the probe";
    EXPECT_THAT(log, testing::Not(rig::HasText(L"6D 75 72 76"))) << "\"murv\", of the community";

    printer::SetMibCommunity("secret");
    for (const char* community : {"murvel", "secret"}) {
        CMIBControl mib(community);
        ASSERT_TRUE(mib.GetPrinterDataFromMib(m_name));
        EXPECT_EQ(mib.GetInkChgCountFromMib(0).has_value(), community[0] == 's');
    }
}

TEST_F(OneShot, StoresOnlyAValidFirstPrintDate)
{
    const auto stored = [] {
        const CRegistry key(HKEY_CURRENT_USER, standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\SN1"));
        return key.QueryDWORDValue(L"FirstPrintDate", 0);
    };
    CMIBControl mib;
    ASSERT_TRUE(mib.GetPrinterDataFromMib(m_name));
    EXPECT_FALSE(mib.GetFirstPrintDateFromMib(L""));
    EXPECT_EQ(mib.GetFirstPrintDateFromMib(L"SN1"), L"FPD=20240615");
    EXPECT_EQ(stored(), 20240615U);

    GetApp().profile.FirstPrintDateOIDVer = 2;
    constexpr char kOid[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.13.1.1";
    for (const char* date :
         {"\x07\xCF\x01\x01", "\x08\x34\x01\x01", "\x07\xE7\x0D\x01", "\x07\xE7\x01\x20", "\x07\xE7\x01"}) {
        printer::SetMibValue(kOid, date);
        EXPECT_EQ(mib.GetFirstPrintDateFromMib(L"SN1"), L"");
    }
    EXPECT_EQ(stored(), 20240615U);
    printer::SetMibValue(kOid, "\x07\xE7\x04\x0F");
    EXPECT_EQ(mib.GetFirstPrintDateFromMib(L"SN1"), L"FPD=20230415");
    EXPECT_EQ(stored(), 20230415U) << "into the key that exists";
}

TEST_F(OneShot, ModelCheckIgnoresCaseAndNotesGenuineInk)
{
    rig::SetPrinter(m_driver);
    printer::Inject(Call::GetDeviceID, {.result = -8, .times = 1});
    EXPECT_EQ(CheckModelID(m_name, L"Jet 400"), -8);
    EXPECT_FALSE(GetApp().genuineKnown);
    EXPECT_EQ(CheckModelID(m_name, L"Jet 401"), kNotExpectedModel);
    EXPECT_TRUE(GetApp().genuine && GetApp().genuineKnown);
    EXPECT_EQ(CheckModelID(m_name, L"JET 400"), kExpectedModel);
    EXPECT_EQ(CheckModelID(L"", L"Jet 400"), kNotExpectedModel);
    ExpectNothingHeld();
}

TEST(OneShotSharedPrinter, GoesThroughTheServiceAlsoWhenStartsNest)
{
    const CString name = standin::InstallDriver({.connection = standin::Connection::Shared}).printerName;
    const standin::CommService service;
    CGetPrinterModelID reader;
    EXPECT_EQ(reader.ProcMain(name).bytes, printer::Status());
    {
        CGetPrinterStatus::Session outer(reader, name);
        const int channel = outer.Own(reader.SelectCommandChannel(name));
        EXPECT_THAT(AsText(reader.SendRecv(name, kVersionCommand).bytes),
                    testing::HasSubstr(printer::kFirmwareVersion));
        EXPECT_GT(reader.Exchange(channel, kVersionCommand).result, 0);
        EXPECT_FALSE(GetModuleHandleW(printer::kModuleFile));
    }
    EXPECT_TRUE(printer::OpenChannels().empty());
}

TEST(StatusReadGuard, RefusesOnlyWhileAnotherProgramHoldsThePrinter)
{
    const CString name = L"\\\\server\\queue";
    CMCCheckMapFile3TApp first;
    ASSERT_TRUE(first.DuplProc(name));
    EXPECT_TRUE(CMCCheckMapFile3TApp().DuplProc(name));

    const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"PrGetPrintSt3_//server/queue"));
    const UniqueView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_TRUE(view);
    *static_cast<std::uint64_t*>(view.Get()) = 1ULL << 40;
    EXPECT_FALSE(CMCCheckMapFile3TApp().DuplProc(name));
    EXPECT_TRUE(CMCCheckMapFile3TApp().DuplProc(L"Another"));
}

} // namespace
} // namespace kelv
