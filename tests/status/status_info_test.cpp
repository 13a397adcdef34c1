#include "common/known_serial_ids.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/side_logs.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "monitoring/monitoring_run.h"
#include "monitoring/serial_id_query.h"
#include "monitoring/status_poll.h"
#include "standins/driver/utility_module.h"
#include "standins/printer/printer.h"
#include "standins/spooler/spooler.h"
#include "status/connection_names.h"
#include "status/model_lookups.h"
#include "status/reply_decoder.h"
#include "status/serial_id_reader.h"
#include "status/serial_id_reply.h"
#include "status/served_printer.h"
#include "support/installation.h"

#include <shlobj.h>

namespace kelv {
namespace {

namespace spooler = standin::spooler;
using rig::HasText;
using standin::Model;
using standin::printer::Condition;
using testing::AllOf;
using testing::ElementsAre;
using testing::Not;
using Kind = TroubleDialogKind;
using StatusInfo = rig::ServedPrinter;

class EverydayStatus : public testing::WithParamInterface<Model>, public rig::ServedPrinter
{
protected:
    EverydayStatus() : ServedPrinter(GetParam()) { Serve(); }
};

TEST_P(EverydayStatus, GivesNumbersButtonAndTextsFromBothReplyForms)
{
    const bool large = GetParam() == Model::LargeFormat;
    struct Case
    {
        Condition condition;
        StatusNumber number;
        SimpleStatus simple;
        ButtonId button;
        const wchar_t* outline;
        const wchar_t* detail;
    };
    const wchar_t* magenta = large ? L".\r\nMagenta N903\r\n" : L".\r\nMagenta N403\r\n";
    const Case cases[] = {
        {Condition::Ready, StatusNumber::Ready, SimpleStatus::Ready, ButtonId::Close, L"Ready to print", L"is ready"},
        {Condition::Printing, StatusNumber::Printing, SimpleStatus::Printing, ButtonId::Stop, L"Printing",
         L"being printed"},
        {Condition::PaperOut, StatusNumber::PaperOut, SimpleStatus::PaperOut, ButtonId::Stop, L"Out of paper",
         large ? L"roll holder, then press OK" : L"paper cassette, then press OK"},
        {Condition::PaperJam, StatusNumber::PaperJam, SimpleStatus::PaperJam, ButtonId::Stop, L"Paper jam",
         L"press OK"},
        {Condition::CoverOpen, StatusNumber::CoverOpen, SimpleStatus::CoverOpen, ButtonId::Stop, L"cover is open",
         L"Close"},
        {Condition::InkLow, StatusNumber::InksLow, SimpleStatus::InkLow, ButtonId::Close, L"Ink is low", magenta},
        {Condition::InkOut, StatusNumber::InksOut, SimpleStatus::InkOut, ButtonId::Cancel, L"Out of ink", magenta},
        {Condition::MaintenanceBoxFull, StatusNumber::MaintenanceCall, SimpleStatus::OtherError, ButtonId::Stop,
         L"box is full", L"Replace the maintenance box"},
    };
    for (const Case& row : cases) {
        // Both forms of the same condition go through one set of expectations, which keeps the two
        // decoders in step.
        for (const Bytes& reply : {Reply(row.condition).Binary(), Reply(row.condition).Text()}) {
            SCOPED_TRACE(testing::PrintToString(AsText(reply)));
            const CPrinterStatus status = Make({.channel = QBCH_D4, .reply = reply});
            EXPECT_TRUE(status.HasStatus());
            EXPECT_EQ(status.StatusNo(), row.number);
            EXPECT_EQ(status.GetTroubleInfo().simpleStatus, row.simple);
            EXPECT_EQ(status.GetTroubleInfo().mainButton.id, row.button);
            EXPECT_THAT(status.LoadOutlineString2(), HasText(row.outline));
            EXPECT_THAT(status.LoadStatusString(), HasText(row.detail));
            // A percent sign left in the text would be a place that was not filled in.
            EXPECT_THAT(status.LoadStatusString(), Not(HasText(L"%")));
        }
    }
    EXPECT_THAT(Make(Reply(Condition::MaintenanceBoxFull)).LoadStatusString(), HasText(large ? L"(MB91)" : L"(MB40)"));

    // Made from a number alone, the object has no status from a printer but still brings its own
    // text and an error image.
    const CPrinterStatus silent = Make(StatusNumber::CommunicationError);
    EXPECT_FALSE(silent.HasStatus());
    EXPECT_EQ(silent.GetTroubleInfo().simpleStatus, SimpleStatus::CommunicationError);
    EXPECT_EQ(silent.GetImageBlock().image, StatusImage::Error);
    EXPECT_EQ(silent.LoadOutlineString2(), L"The printer is not responding");
}

TEST_P(EverydayStatus, EveryOptionOfTheModelHasBothTextsFilledIn)
{
    const CLoadDependXml& xml = *GetApp().XmlData();
    const QO_PRINTER_STATUS record = Make(Reply()).GetStatusRecord();
    const auto check = [&](const auto& entries) {
        for (const auto& entry : entries) {
            for (const cOneErrorInfoOption& option : entry.clOption) {
                if (option.wStatusNo == StatusNumber::None)
                    continue;
                SCOPED_TRACE(option.csTextBKey);
                TroubleInfo trouble;
                xml.SetOptionInfoToStatusp(option, trouble);
                const CPrinterStatus status = Wrap(record, trouble);
                for (const CString& text : {status.LoadOutlineString2(), status.LoadStatusString()}) {
                    EXPECT_FALSE(text.IsEmpty());
                    EXPECT_THAT(text, Not(HasText(L"%")));
                    // Two spaces in a row are what an insertion leaves when it comes out empty
                    // between two words.
                    EXPECT_THAT(text, Not(HasText(L"  ")));
                }
            }
        }
    };
    check(xml.errorInfo.clStatus);
    check(xml.errorInfo.clError);
    check(xml.errorInfo.clWarning);
    check(xml.errorInfo.clOther);
}

INSTANTIATE_TEST_SUITE_P(Samples, EverydayStatus, testing::Values(Model::Desktop, Model::LargeFormat));

TEST_F(StatusInfo, ErrorsOutrankWarningsWhichOutrankMostStatuses)
{
    Serve();
    struct Case
    {
        std::uint8_t status;
        std::optional<std::uint8_t> error;
        Bytes warnings;
        StatusNumber expected;
    };
    // The first row shows an error beating a warning; the third shows the same error 0x04 ignored
    // when the status is 0x04 and not 0x00. Error 0x6E ends as the model's general error, but
    // status 0x6E as the communication error. In the fifth row the 0x4E in front does not keep
    // 0x10 from being used, while status 0x0A in the seventh beats that warning.
    const Case cases[] = {
        {0x00, 0x04, {0x10}, StatusNumber::PaperJam},    {0x00, 0x6E, {}, StatusNumber::GeneralError},
        {0x04, 0x04, {}, StatusNumber::Ready},           {0x03, {}, {0x10}, StatusNumber::InksLow},
        {0x04, {}, {0x4E, 0x10}, StatusNumber::InksLow}, {0x04, {}, {0xE7, 0xFF}, StatusNumber::Ready},
        {0x0A, {}, {0x10}, StatusNumber::ShuttingDown},  {0x6E, {}, {}, StatusNumber::CommunicationError},
    };
    for (const Case& row : cases) {
        auto reply = Reply();
        reply.status = row.status;
        reply.error = row.error;
        reply.warnings = row.warnings;
        EXPECT_EQ(Make(reply).StatusNo(), row.expected) << "row " << &row - cases;
    }
}

// The files' reader drops entries without options; one that is there all the same names no status, and the model's
// default error does not stand in for it.
TEST_F(StatusInfo, AnEntryWithoutOptionsLeavesTheStatusToTheRest)
{
    Serve();
    ErrorInfo& lists = GetApp().XmlData()->errorInfo;
    // Put at the front, the empty entry is found ahead of any other with the same code. Without
    // it, error 0x6E gives the general error and status 0x0A gives shutting down, as the test
    // before shows.
    lists.clError.insert(lists.clError.begin(), cOneError{0x6E, {}});
    lists.clStatus.insert(lists.clStatus.begin(), cOneStatus{L"0A", {}});
    auto reply = Reply();
    reply.status = 0x00;
    reply.error = 0x6E;
    EXPECT_EQ(Make(reply).StatusNo(), StatusNumber::CommunicationError);
    reply.status = 0x0A;
    reply.error = std::nullopt;
    EXPECT_EQ(Make(reply).StatusNo(), StatusNumber::CommunicationError);
}

TEST_F(StatusInfo, PrinterCanSuppressSupplyWarnings)
{
    Serve();
    auto reply = Reply();
    reply.warnings = {0x10, 0x20, 0x22, 0x45};
    // The second byte 0xFF suppresses nothing here, but 0x02 does: 0x10, 0x20 and 0x22 are then
    // dropped and 0x45 stays, so the printer counts as ready.
    reply.fields[0x0A] = {0x10, 0xFF};
    EXPECT_EQ(Make(reply).GetStatusRecord().warningCodes, reply.warnings);
    reply.fields[0x0A] = {0x10, 0x02};
    const CPrinterStatus status = Make(reply);
    EXPECT_THAT(status.GetStatusRecord().warningCodes, ElementsAre(0x45));
    EXPECT_EQ(status.GetStatusRecord().warningFlags, 0U);
    EXPECT_EQ(status.StatusNo(), StatusNumber::Ready);
}

TEST_F(StatusInfo, GivenNumberOverridesTheReplyAndBadRepliesMakeNothing)
{
    EXPECT_FALSE(info.CreateStatusObject({.number = StatusNumber::Searching})) << "no model data yet";
    Serve();
    const Bytes ready = Reply().Binary();
    const auto paused = Make({.channel = QBCH_D4, .reply = ready, .number = StatusNumber::PrinterPaused});
    EXPECT_EQ(paused.StatusNo(), StatusNumber::PrinterPaused);
    EXPECT_TRUE(paused.HasStatus());
    // PrinterPaused keeps the reply's status, but DeviceIdError gives an object without one even
    // though the reply is good, and so does a channel that is not known.
    EXPECT_FALSE(Make({.channel = QBCH_D4, .reply = ready, .number = StatusNumber::DeviceIdError}).HasStatus());
    EXPECT_FALSE(Make({.channel = 77, .reply = ready}).HasStatus());
    EXPECT_EQ(Make(StatusNumber::Other1).StatusNo(), StatusNumber::CommunicationError);
    EXPECT_FALSE(info.CreateStatusObject({.channel = QBCH_D4, .reply = AsBytes("nonsense")}));

    // A port status starts with hbm and goes on in blocks of an id, a length and data. The block
    // 01 01 x is stepped over, and the one with id FE gives the code: 0x59 becomes a print job
    // error, while 0x05 leaves the number that the caller gave.
    const auto port = [&](std::string_view reply) {
        return info.CreateStatusObject(
            {.channel = QBCH_PORT_STATUS, .reply = AsBytes(reply), .number = StatusNumber::Searching});
    };
    EXPECT_EQ(port("hbm\x01\x01x\xFE\x01\x59")->StatusNo(), StatusNumber::PrintJobError);
    EXPECT_EQ(port("hbm\xFE\x01\x05")->StatusNo(), StatusNumber::Searching);
    // These have no block at all, another opening, an FF block before the FE one, an FE block
    // without its data byte, and a length of 127 that runs past the end.
    for (const char* bad : {"hbm", "abc\xFE\x01\x05", "hbm\xFF\x01x\xFE\x01\x05", "hbm\xFE\x01", "hbm\x01\x7Fx"})
        EXPECT_FALSE(port(bad)) << bad;
}

TEST_F(StatusInfo, ButtonsFollowTheChannelAndTheQueue)
{
    Serve();
    const Bytes inkOut = Reply(Condition::InkOut).Binary();
    const Bytes ready = Reply().Binary();
    const auto button = [&](const StatusRequest& request) { return Make(request).GetTroubleInfo().mainButton.id; };
    // The same reply gives Cancel on a local D4 channel, as the table of EverydayStatus shows; the
    // network flag and the remote channel turn it into Stop, and drelva turns the remote one back.
    EXPECT_EQ(button({.channel = QBCH_D4, .reply = inkOut, .network = true}), ButtonId::Stop);
    EXPECT_EQ(button({.channel = QBCH_REMOTE, .reply = inkOut}), ButtonId::Stop);
    EXPECT_EQ(button({.channel = QBCH_REMOTE, .reply = inkOut, .drelva = true}), ButtonId::Cancel);
    EXPECT_EQ(button({.channel = QBCH_REMOTE, .reply = ready}), ButtonId::Close);
    GetApp().profile.NOT_D4 = 1;
    EXPECT_EQ(button({.channel = QBCH_NOT_D4, .reply = inkOut}), ButtonId::Cancel);

    EXPECT_EQ(button({.number = StatusNumber::PrinterOffline}), ButtonId::Close);
    // With nothing queued there is nothing to cancel, so the offline status offers only Close. One
    // waiting job changes the button.
    spooler::QueueJob(driver.printerName);
    EXPECT_EQ(button({.number = StatusNumber::PrinterOffline}), ButtonId::CancelOffline);
}

TEST_F(StatusInfo, HelpDependsOnStatusUtilityModuleAndChannel)
{
    standin::printer::SetChannels({{QBCH_D4, QBMODE_COMMAND | QBMODE_STATUS}});
    Serve();
    // Fills in only the two inputs that the choice of help starts from, without any reply. The
    // rest comes from the profile, the utility module and the channel, which the steps below
    // change one after another and do not set back.
    const auto dialog = [](StatusNumber number, std::int16_t utility) {
        StatusClassInfo classInfo;
        classInfo.trouble.statusNo = number;
        classInfo.trouble.troubleUtility = utility;
        CStatusInfo::SetTroubleDialogInfo(classInfo);
        return classInfo.dialog;
    };
    // The offline and paused rows need no matching utility number, whereas running out of ink
    // gives help for 0 and none for 7 until a program is set below.
    const std::tuple<StatusNumber, std::int16_t, Kind> cases[] = {
        {StatusNumber::PrinterOffline, -1, Kind::GoOnline},
        {StatusNumber::PrinterPaused, 5, Kind::Resume},
        {StatusNumber::Ready, -1, Kind::None},
        {StatusNumber::CommunicationError3, 9, Kind::UnclogTool},
        {StatusNumber::InksOut, 7, Kind::None},
        {StatusNumber::InksOut, 0, Kind::InkReplacementUtility},
        {StatusNumber::InkNotSet, 0, Kind::InkReplacementUtility},
        {StatusNumber::MaintenanceCall, 6, Kind::MaintenanceTankWindow},
        {StatusNumber::GeneralError, 0, Kind::GeneralError},
        {StatusNumber::PaperJam, 0, Kind::PaperJam},
    };
    for (const auto& [number, utility, kind] : cases)
        EXPECT_EQ(dialog(number, utility).kind, kind) << static_cast<int>(number) << ", " << utility;

    GetApp().inkChangeProgram = L"change.exe";
    EXPECT_EQ(dialog(StatusNumber::InksOut, 7).kind, Kind::InkChangeProgram);
    GetApp().profile.SetupUtility = 1;
    EXPECT_EQ(dialog(StatusNumber::InkNotSet, 0).kind, Kind::SetupUtility);
    standin::utility::SetSupported(standin::utility::Guide::PaperJam, false);
    EXPECT_EQ(dialog(StatusNumber::PaperJam, 0).kind, Kind::None);
    standin::utility::SetSupported(standin::utility::Guide::MaintenanceTank, false);
    EXPECT_EQ(dialog(StatusNumber::MaintenanceCall, 6).kind, Kind::None);

    GetApp().profile.NOT_D4 = 1; // The printer does not offer that channel.
    EXPECT_EQ(dialog(StatusNumber::InksOut, 2).kind, Kind::InkReplacementWindow);
    EXPECT_EQ(dialog(StatusNumber::InksOut, 2).windowCode, 2);
    // Without the module's file the ink replacement window is no longer offered. Going online does
    // not need the module and is still offered afterwards.
    driver.RemoveFile(standin::utility::kModule);
    EXPECT_EQ(dialog(StatusNumber::InksOut, 2).kind, Kind::None);

    EXPECT_EQ(Make(StatusNumber::PrinterOffline).GetTroubleDialogInfo().kind, Kind::GoOnline);
    // An empty path takes away even the help that needs no module.
    info.SetPath({});
    EXPECT_EQ(Make(StatusNumber::PrinterOffline).GetTroubleDialogInfo().kind, Kind::None);
}

// The system's classes are an empty key of the case's own here, so that the case can add and remove the HTML class.
TEST(StatusInfoPath, TheHtmlClassIsLookedForWhenWantedAndStaysFound)
{
    const CString classes = L"Software\\Norvo\\Classes";
    const CRegistry ownClasses(HKEY_CURRENT_USER, classes, CRegistry::Mode::Create);
    // From here on HKEY_CLASSES_ROOT means the test's own key, for the whole process. That is why
    // the scope exit sets it back, whatever way the test ends.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, ownClasses.Get()), ERROR_SUCCESS);
    const ScopeExit restore([] { RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr); });

    CStatusInfo info;
    CRegistry(HKEY_CURRENT_USER, classes + L"\\.HTM", CRegistry::Mode::Create);
    // The class exists by now, so this false comes from the missing path alone; an empty path
    // counts as missing.
    EXPECT_FALSE(info.HasHtmlAssociation()) << "no path was set";
    info.SetPath({});
    EXPECT_FALSE(info.HasHtmlAssociation());

    RegDeleteTreeW(HKEY_CURRENT_USER, classes + L"\\.HTM");
    info.SetPath(L"model.dat");
    EXPECT_FALSE(info.HasHtmlAssociation());
    CRegistry(HKEY_CURRENT_USER, classes + L"\\.HTM", CRegistry::Mode::Create);
    EXPECT_TRUE(info.HasHtmlAssociation()) << "a class that came after the path counts";
    RegDeleteTreeW(HKEY_CURRENT_USER, classes + L"\\.HTM");
    EXPECT_TRUE(info.HasHtmlAssociation());
}

TEST_F(StatusInfo, SerialIdFallsBackToTheSerialNumber)
{
    Serve();
    const auto serialOf = [&](const Bytes& reply, const CPrinterStatus& fallback) {
        const auto serial = CStatusInfo::GetSerialIDFromStatus(reply, fallback);
        return serial ? std::string(AsText(*serial)) : "none";
    };
    auto reply = Reply();
    const CPrinterStatus status = Make(reply);
    reply.fields[0x40] = ToBytes("ABC");
    Bytes bytes = reply.Binary();
    // IDs shorter than ten characters are filled up with zero bytes, and the 13 characters further
    // down are cut to ten.
    EXPECT_EQ(serialOf(bytes, status), std::string("ABC").append(7, '\0'));
    // Without its last byte the reply can no longer be read, so the serial number of the status
    // made earlier is used instead. With neither, as in the last check, there is no ID.
    bytes.pop_back();
    EXPECT_EQ(serialOf(bytes, status), "NJ40012345");
    reply.fields[0x40] = ToBytes("0123456789ABC");
    EXPECT_EQ(serialOf(reply.Binary(), status), "0123456789");
    EXPECT_EQ(serialOf({}, Make(StatusNumber::Searching)), "none");
}

TEST_F(StatusInfo, TracesShowASerialIdOnlyByItsLastFourCharacters)
{
    EXPECT_EQ(AsText(MaskSerialId(AsBytes("NJ40012345"))), "******2345");
    EXPECT_EQ(AsText(MaskSerialId(AsBytes("2345"))), "2345");
    EXPECT_EQ(AsText(MaskSerialIds(AsBytes("@BDC ST2\r\n"))), "@BDC ST2\r\n");
    EXPECT_EQ(MaskSerialId(CString(L"3041")), L"3041");
    EXPECT_EQ(MaskSerialId(CString(L"4E4A3430")), L"****3430");
    // A value is masked only if the parameter's whole name is SN or PSN, in either case, so CSN
    // and SNX stay readable. Separators count in plain form and percent-coded once or twice, yet
    // inside a plain value the coded ones are ordinary characters: A%26B%3D1 has nine, and the
    // last four, %3D1, remain.
    for (const auto& [link, shown] : {
             std::pair<CString, CString>(L"PSN=NJ40012345&CLK=1", L"PSN=******2345&CLK=1"),
             {L"https://a.example/?x=1&SN=NJ40012345", L"https://a.example/?x=1&SN=******2345"},
             {L"?PSN=A%26B%3D1&SN=NJ40012345&", L"?PSN=*****%3D1&SN=******2345&"},
             {L"more=PSN=NJ40012345&", L"more=PSN=******2345&"},
             {L"CSN=NJ40012345&SNX=NJ40012345", L"CSN=NJ40012345&SNX=NJ40012345"},
             {L"?x=1&psn=nj40012345&Sn=NJ40012345", L"?x=1&psn=******2345&Sn=******2345"},
             {L"more=a%26PSN%3DNJ40012345%26CLK%3D1", L"more=a%26PSN%3D******2345%26CLK%3D1"},
             {L"more=a%2526sn%253dNJ40012345%2526b&c", L"more=a%2526sn%253d******2345%2526b&c"},
         })
        EXPECT_EQ(MaskSerialParameters(link), shown) << link;

    // The trace is switched on before Serve, so what serving the printer writes is covered too.
    rig::EnableTraceLog();
    ReadTraceSwitch();
    Serve();
    auto reply = Reply();
    reply.fields[0x40] = ToBytes("NJ40012345");
    CStatusInfo::GetSerialIDFromStatus(reply.Binary(), Make(reply));
    const CString replies = rig::TraceLogText();
    EXPECT_THAT(replies, HasText(L"Binary Status Reply:"));
    // In the hexadecimal dump a star is 2A, and 32 33 34 35 are the characters 2345.
    EXPECT_THAT(replies, HasText(L"2A 2A 2A 2A 2A 2A 32 33 34 35"));
    EXPECT_THAT(replies, Not(HasText(L"4E 4A 34 30")));

    // The serial ID comes in the reply to "cd"; the status read before it has it too.
    std::uint8_t buffer[CFY08Printer::kBufferSize];
    std::uint32_t size = sizeof buffer;
    ASSERT_EQ(CFY08Printer().GetSerialID(driver.printerName, buffer, &size, nullptr), 10);
    const CString trace = rig::TraceLogText();
    // The text is cut at the next blank line, so the checks look at one record and not at whatever
    // follows it.
    const CString dump = trace.Mid(trace.Find(L"*** SERIAL ID ***"));
    EXPECT_THAT(dump.Left(dump.Find(L"\n\n")), AllOf(HasText(L": ******2345"), Not(HasText(L"NJ40"))));
    const CString received = trace.Mid(trace.Find(L"*** RECIEVE ***"));
    // This row of 16 characters begins with the second character of the ID: five stars, the last
    // four characters, and seven stars for the rest of the masked range.
    EXPECT_THAT(received.Left(received.Find(L"\n\n")), HasText(L": *****2345*******"));
    EXPECT_THAT(trace, AllOf(HasText(L"Status : @BDC ST2"), HasText(L"Binary_Data:40 42 44 43")));
    rig::ExpectNoSerialId(trace);
}

TEST_F(StatusInfo, TracesNoSerialIdOfWhatANetworkPrinterSends)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const standin::DriverPackage network = standin::InstallDriver({.connection = standin::Connection::Network});
    rig::ServePrinter(network);
    std::uint8_t buffer[CFY08Printer::kBufferSize];
    std::uint32_t size = sizeof buffer;
    ASSERT_EQ(CFY08Printer().GetSerialID(network.printerName, buffer, &size, nullptr), 10);
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, AllOf(HasText(L"*** RECIEVE(packet) ***"), HasText(L"*** RECIEVE(response) ***")));
    rig::ExpectNoSerialId(trace);
}

// The copy of the serial ID goes only into the key that the driver made for the printer; a printer without one is not
// an error of the call's.
TEST_F(StatusInfo, TheSerialIdIsCopiedOnlyIntoThePrintersOwnKey)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // The driver's key is redirected in tests, so the checks have to look at the place where the
    // writes land.
    const std::wstring path =
        standin::RedirectedKey(CFY08Printer::CacheKey(driver.printerName, driver.driverName).GetString());
    // Returns just what the call added to the trace, so errors from earlier steps do not count.
    const auto store = [&] {
        const int before = rig::TraceLogText().GetLength();
        CFY08Printer::SetSerialIDCache(driver.printerName, driver.driverName, AsBytes("NJ40012345"),
                                       CFY08Printer::kShortKind);
        return rig::TraceLogText().Mid(before);
    };
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    EXPECT_THAT(store(), Not(HasText(L"ERROR")));
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, path.c_str()).IsOpen());

    // The empty key stands for the one that the driver makes; with it present, the same call
    // stores the ID and its kind.
    CRegistry(HKEY_CURRENT_USER, path.c_str(), CRegistry::Mode::Create).Close();
    store();
    const CRegistry copy(HKEY_CURRENT_USER, path.c_str());
    EXPECT_EQ(copy.QueryBinaryValue(CFY08Printer::kCachedId), ToBytes("NJ40012345"));
    EXPECT_EQ(copy.QueryBinaryValue(CFY08Printer::kCachedKind), Bytes{CFY08Printer::kShortKind});
}

// Declared ahead because the two types need each other: the function pointer in SerialIdRead takes
// the fixture, and the fixture has SerialIdRead as its parameter.
class ReadSerialId;

// The ways in which the process learns the printer's serial ID. Each needs a process of its own: once read, an ID
// stays known.
struct SerialIdRead
{
    const char* name;
    void (*read)(const ReadSerialId& printer);
    bool isThePrintersOwn; // Kept with the printer, not among the IDs that replies held.
};

// The ways to read are public because the lambdas in the table below call them from outside the
// class.
class ReadSerialId : public testing::WithParamInterface<SerialIdRead>, public rig::ServedPrinter
{
public:
    ReadSerialId() { Serve(); }

    void FromTheReplyToCd() const
    {
        std::uint8_t buffer[CFY08Printer::kBufferSize];
        std::uint32_t size = sizeof buffer;
        ASSERT_EQ(CFY08Printer().GetSerialID(driver.printerName, buffer, &size, nullptr), 10);
    }

    void FromAStatus() const { ASSERT_TRUE(Make({.channel = QBCH_D4, .reply = Reply().Binary()}).HasStatus()); }

    static void FromTheMonitoringRun()
    {
        const CNestLog log(nullptr);
        ASSERT_TRUE(StartRun(log, nullptr));
        const bool isOpen = OpenStatusChannel(log).isOpen;
        const auto poll = isOpen ? PollStatus(log, 0) : std::nullopt;
        // The run is ended before the checks, because a failed ASSERT returns at once and would
        // leave it going.
        EndRun();
        ASSERT_TRUE(isOpen);
        ASSERT_TRUE(poll && poll->result == StatusPoll::Result::Delivered);
    }

    void FromTheStoredCopy() const
    {
        // With the printer unplugged, the ID can come only from the copy in the registry.
        standin::printer::Unplug();
        CRegistry copy(
            HKEY_CURRENT_USER,
            standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + driver.driverName + L"\\" + driver.printerName)
                .c_str(),
            CRegistry::Mode::Create);
        copy.SetBinaryValue(CFY08Printer::kCachedId, AsBytes("NJ40012345"));
        copy.SetBinaryValue(CFY08Printer::kCachedKind, Bytes{CFY08Printer::kShortKind});
        std::uint8_t buffer[CFY08Printer::kBufferSize];
        std::uint32_t size = sizeof buffer;
        std::uint8_t kind = 0;
        ASSERT_EQ(QueryStoredSerialId(CNestLog(nullptr), driver.printerName, {buffer, &size, &kind}), 10);
    }
};

const SerialIdRead kSerialIdReads[] = {
    {"CdReply", [](const ReadSerialId& printer) { printer.FromTheReplyToCd(); }, true},
    {"Status", [](const ReadSerialId& printer) { printer.FromAStatus(); }, false},
    {"MonitoringRun", [](const ReadSerialId&) { ReadSerialId::FromTheMonitoringRun(); }, true},
    {"StoredCopy", [](const ReadSerialId& printer) { printer.FromTheStoredCopy(); }, true},
};

TEST_P(ReadSerialId, IsMaskedInEveryFormInTheTraceAndTheSideLogs)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const CString openPrinterLog = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\QOOPENPRINTER.log";
    // The log file and the registry value are in place before the read, so that what the read
    // itself writes to this log is checked as well.
    WriteFileBytes(openPrinterLog, {});
    CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create).SetDWORDValue(L"K_RJYTH", 1);

    GetParam().read(*this);
    // The communication layer may have set the RPC log up for itself.
    const CString rpcLog = rig::InstalledScratchPath(L"logs\\rpc.log");
    ASSERT_TRUE(RpcLogInit(rpcLog));
    const CNestLog log(L"after the read");
    const CAppDataPath openPrinter;
    // After the read, each form of the ID is written on purpose to all three logs. This tests the
    // masking itself, even if the read wrote nothing of the ID.
    for (const CString& form : rig::SerialIdForms()) {
        log.Write(L"link = https://a.example/?id=%s&x=1\n", form);
        openPrinter.WriteQoOpenPrinterLog(L"OpenPriner PrnName[%s]\n", form);
        RpcLogWriteString(L"Found Update string, PrinterName", form);
    }
    for (const CString& path : {rig::TraceLogPath(), openPrinterLog, rpcLog}) {
        SCOPED_TRACE(testing::PrintToString(path.GetString()));
        const CString text = rig::ReadTextFile(path);
        // Some masked ID must be there, or a log that stayed empty would pass the check after it.
        EXPECT_THAT(text, HasText(L"******2345"));
        rig::ExpectNoSerialId(text);
    }
    EXPECT_THAT(rig::TraceLogText(), HasText(L"?id=******2345&x=1\n"));
}

// A device that answers with a new ID each time pushes the IDs that replies held out of the masking, one read longest
// ago first, but not the ID that a printer gave as its own, nor that of the printer that the process watches.
TEST_P(ReadSerialId, OutlastsAFloodOfOtherDevicesIdsWhenThePrinterGaveItAsItsOwn)
{
    GetParam().read(*this);
    EXPECT_EQ(MaskKnownSerialIds(CString(L"NJ40012345")), L"******2345");
    // As many new IDs as the list of replied ones can hold, so an ID that lies only there is
    // pushed out. Each has ten characters, such as ZZ00000007.
    for (int index = 0; index < static_cast<int>(kMaxRepliedSerialIds); ++index)
        RememberSerialId(AsBytes(ToNarrow(FormatText(L"ZZ%08d", index))));
    // True on the left means still masked, which must hold for the printer's own IDs and for no
    // others.
    EXPECT_EQ(MaskKnownSerialIds(CString(L"NJ40012345")) != L"NJ40012345", GetParam().isThePrintersOwn);
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadSerialId, testing::ValuesIn(kSerialIdReads),
                         [](const auto& read) { return std::string(read.param.name); });

// A device that brings new IDs of its own in each status of the monitoring run keeps only its latest among the
// printer's places, and pushes neither the ID that it first gave nor its stored copy's out of the masking.
TEST_F(StatusInfo, TheFirstIdThatAPrinterGaveAndItsStoredCopyOutlastItsStatusesNewIds)
{
    Serve();
    std::uint8_t buffer[CFY08Printer::kBufferSize];
    std::uint32_t size = sizeof buffer;
    ASSERT_EQ(CFY08Printer().GetSerialID(driver.printerName, buffer, &size, nullptr), 10);
    const CString given(ToWide(AsText(ByteSpan(buffer, 10))));
    const CString stored = L"NJ49876543";
    CRegistry copy(
        HKEY_CURRENT_USER,
        standin::RedirectedKey(CFY08Printer::CacheKey(driver.printerName, driver.driverName).GetString()).c_str(),
        CRegistry::Mode::Create);
    copy.SetBinaryValue(CFY08Printer::kCachedId, AsBytes(ToNarrow(stored)));
    copy.SetBinaryValue(CFY08Printer::kCachedKind, Bytes{CFY08Printer::kShortKind});
    // Set again because the call before may have written the length of its ID here.
    size = sizeof buffer;
    ASSERT_EQ(QueryStoredSerialId(CNestLog(nullptr), driver.printerName, {buffer, &size, nullptr}), 10);

    const CNestLog log(nullptr);
    ASSERT_TRUE(StartRun(log, nullptr));
    ASSERT_TRUE(OpenStatusChannel(log).isOpen);
    auto reply = Reply();
    const auto floodId = [](const wchar_t* prefix, int index) { return FormatText(L"%s%08d", prefix, index); };
    constexpr int kPolls = static_cast<int>(kMaxRepliedSerialIds);
    // Each status brings two new IDs, one as the serial number and one as the serial ID, so the
    // loop offers twice as many as the list of replied IDs holds.
    for (int index = 0; index < kPolls; ++index) {
        reply.fields[0x1F] = ToBytes(ToNarrow(floodId(L"SN", index)));
        reply.fields[0x40] = ToBytes(ToNarrow(floodId(L"ID", index)));
        standin::printer::SetStatus(reply.Binary());
        const auto poll = PollStatus(log, 0);
        ASSERT_TRUE(poll && poll->result == StatusPoll::Result::Delivered) << index;
    }
    EndRun();

    EXPECT_EQ(MaskKnownSerialIds(given + L" " + stored), L"******2345 ******6543");
    // The newest serial ID is still masked, the first serial number no longer; the two IDs checked
    // above have places that the flood does not reach.
    EXPECT_NE(MaskKnownSerialIds(floodId(L"ID", kPolls - 1)), floodId(L"ID", kPolls - 1));
    EXPECT_EQ(MaskKnownSerialIds(floodId(L"SN", 0)), floodId(L"SN", 0)) << "the oldest are forgotten";
}

TEST_F(StatusInfo, ReleasesAQueueThatIsOfflineOrPaused)
{
    const CString name = driver.printerName;
    EXPECT_EQ(CStatusInfo::SetPrinterOnline(name), CStatusInfo::kQueueUnchanged);
    EXPECT_EQ(CStatusInfo::ResumeSpoolerPause(name), CStatusInfo::kQueueUnchanged);
    spooler::SetOffline(driver.printerName, true);
    EXPECT_FALSE(CStatusInfo::CheckPrinterPause(name));
    spooler::SetPaused(driver.printerName, true);

    // Failing twice covers the next two calls, one each. Both must report the error and leave the
    // queue as it was, and the same calls then succeed.
    spooler::Fail(spooler::Call::WritePrinter, {.times = 2});
    EXPECT_EQ(CStatusInfo::SetPrinterOnline(name), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(CStatusInfo::ResumeSpoolerPause(name), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_TRUE(CStatusInfo::CheckPrinterOffline(name));
    EXPECT_TRUE(CStatusInfo::CheckPrinterPause(name));

    EXPECT_EQ(CStatusInfo::SetPrinterOnline(name), 0U);
    EXPECT_EQ(CStatusInfo::ResumeSpoolerPause(name), 0U);
    EXPECT_FALSE(CStatusInfo::CheckPrinterOffline(name));
    EXPECT_FALSE(CStatusInfo::CheckPrinterPause(name));
    EXPECT_FALSE(CStatusInfo::CheckPrinterOffline(L"No such printer"));
    // Each path above, failures and the unknown printer included, has to close the handles it
    // opened.
    EXPECT_EQ(spooler::OpenHandleCount(), 0U);
}

TEST_F(StatusInfo, NamesAConnectionFromItsDirectoryData)
{
    const OpenedPrinter printer(driver.printerName.c_str());
    EXPECT_FALSE(GetPrinterNameFromCsrPath(printer.Get(), L"\\\\CSR|server\\{1}"));
    spooler::SetDataText(driver.printerName, L"printerName", L"Office", L"DsSpooler");
    // A list of two strings in UTF-16, low byte first: A, zero, B, zero, and an empty string as
    // the end. The port names come back joined by a comma.
    spooler::SetDataBytes(driver.printerName, L"portName", {'A', 0, 0, 0, 'B', 0, 0, 0, 0, 0}, L"DsSpooler");
    // The server comes from the path and the printer name from the directory data; a path without
    // the part in braces is refused, as is a plain one.
    EXPECT_EQ(GetPrinterNameFromCsrPath(printer.Get(), L"\\\\CSR|server\\{1}"), CString(L"\\\\server\\Office"));
    EXPECT_FALSE(GetPrinterNameFromCsrPath(printer.Get(), L"\\\\CSR|server"));
    EXPECT_FALSE(GetPrinterNameFromCsrPath(printer.Get(), L"\\\\server\\Office"));
    EXPECT_EQ(GetConnectionPortNames(printer.Get()), CString(L"A,B"));
}

TEST_F(StatusInfo, ColourLookupsStopAtTheEndRow)
{
    EXPECT_EQ(GetInkColorEntry(0), nullptr);
    Serve();
    // An index past the table stops at its end row, here the yellow one, and does not give a null
    // pointer.
    const tNotifyCd* yellow = GetInkColorEntry(99);
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->wInkCart, 0x05);
    EXPECT_EQ(GetMediaCodeValue(0x05), yellow->iColorNum);
    EXPECT_NE(GetMediaCodeValue(0x05), GetMediaCodeValue(0x04));
    // The code for no ink is not taken for a colour; its value is 0.
    EXPECT_EQ(GetMediaCodeValue(kNoInkCode), 0);
}

} // namespace
} // namespace kelv
