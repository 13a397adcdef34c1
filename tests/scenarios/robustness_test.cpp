// What the exports answer to missing arguments, an unknown printer and a driver that lacks a file.
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/contents.h"
#include "standins/driver/language_module.h"
#include "standins/driver/url_module.h"
#include "standins/driver/utility_module.h"
#include "standins/printer/answers.h"
#include "standins/spooler/spooler.h"
#include "support/background.h"
#include "support/window.h"

#include <map>

namespace {

using namespace rig;
namespace printer = standin::printer;
using printer::Call;
using printer::Condition;
using testing::IsEmpty;

constexpr wchar_t kUnknown[] = L"No such printer";
// The link rows for the unknown printer have no driver package to take a name from. This has to
// match the driver that is installed by default, or those rows would not reach its data.
constexpr wchar_t kDriver[] = L"Norvo Jet 400 Series";

// A call of an export and the result that its header promises.
struct Expected
{
    // Shown when the result is wrong, since all rows are compared on the same line of code.
    const char* call;
    // The call is only stored when the table is built, and ExpectAll makes it later.
    std::function<int()> run;
    int result;
};

// Runs the rows from top to bottom in one process. A wrong result is reported and the next row
// still runs, so a row must not rely on the one before it having passed.
void ExpectAll(const std::vector<Expected>& rows)
{
    for (const auto& row : rows)
        EXPECT_EQ(row.run(), row.result) << row.call;
}

// Room enough for any answer.
struct Buffers
{
    // One set serves all rows of a table. The rows hold a reference to it, so it has to outlive
    // the table.
    BYTE bytes[600]{};
    wchar_t text[300]{};
    // Counts bytes, whereas length counts characters. An export may write either one, and a later
    // row then starts with that value unless it sets its own, so a row that needs a certain size
    // has to assign it first.
    DWORD size = sizeof(bytes);
    DWORD length = std::size(text);
    // This and the url stay null as long as no row is given a block. The tests check that
    // afterwards, because nothing would release a block that a row had left here.
    BYTE* reply = nullptr;
    wchar_t* url = nullptr;
    BYTE kind = 0;
    DWORD number = 0;
    UINT slot = 0;
    GenuineCheckResult check{};
    GenuineCheckDetail detail{};
    DWORD detailSize = sizeof(detail);
};

// The rows pass 1, 2 or 4 as the length, so one array serves for a command that is too short as
// well as for whole ones.
const BYTE kCommand[] = {'z', 'z', 0, 0};

// The same for the exports that take all of a printer's names, before any call has named the process's printer.
std::vector<Expected> WithoutNames(const standin::DriverPackage& driver, Buffers& b)
{
    // The rows keep these pointers and not copies of the names, so the driver package has to live
    // until the rows have run.
    const wchar_t* const name = driver.printerName.c_str();
    const wchar_t* const drv = driver.driverName.c_str();
    const wchar_t* const port = driver.portName.c_str();
    const wchar_t* const model = driver.modelId.c_str();
    return {
        {"PrSetRegDefaultValue, no printer",
         [=] { return KELV(PrSetRegDefaultValue)(nullptr, drv, port, model, nullptr); }, KELV_MONITOR_FAILED},
        {"PrReleaseRegistry, no names", [] { return KELV(PrReleaseRegistry)(nullptr, nullptr, nullptr, nullptr); },
         KELV_MONITOR_FAILED},
        {"PrMonitoringStart, no names",
         [] { return KELV(PrMonitoringStart)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         KELV_MONITOR_FAILED},
        {"PrGetGoNorvoUrl, no printer",
         [=, &b] {
             // This export writes into the caller's text and takes the room in bytes through an
             // int. PrGetGoNorvoUrl2 below hands out a block instead and takes a DWORD.
             int size = sizeof(b.text);
             return KELV(PrGetGoNorvoUrl)(nullptr, drv, port, model, KELV_LINK_SUPPORT, nullptr, &size, b.text);
         },
         KELV_LINK_NO_PRINTER},
        {"PrGetGoNorvoUrl2, no model",
         [=, &b] {
             return KELV(PrGetGoNorvoUrl2)(name, drv, port, nullptr, KELV_LINK_SUPPORT, nullptr, &b.number, &b.url);
         },
         KELV_LINK_NO_PRINTER},
        {"PrFirstPromoDlg, no names", [] { return KELV(PrFirstPromoDlg)(nullptr, nullptr, nullptr, nullptr); },
         KELV_FIRST_PROMOTION_FAILED},
        {"PrPrintNotifyDlg, no names", [] { return KELV(PrPrintNotifyDlg)(nullptr, nullptr, nullptr, nullptr); },
         KELV_NOTICE_FAILED},
        {"PrEntryIconDlg, empty names", [] { return KELV(PrEntryIconDlg)(L"", L"", L"", L""); }, KELV_NOTICE_FAILED},
        {"PrUnclogToolDownloadDlg, no names",
         [] { return KELV(PrUnclogToolDownloadDlg)(nullptr, nullptr, nullptr, nullptr); }, -1},
        {"PrStartView, no names",
         [] {
             // Only the kind of view is given. With all names null the call must return 1 by
             // itself and not wait for a user.
             return KELV(PrStartView)(KELV_VIEW_DETAIL, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, 0);
         },
         1},
        {"PrStartPreference, empty names", [] { return KELV(PrStartPreference)(L"", L"", L"", L"", nullptr, nullptr); },
         KELV_PREFERENCES_CANCELLED},
        {"PrMaintenancePopUp, no names", [] { return KELV(PrMaintenancePopUp)(nullptr, nullptr, nullptr, nullptr); },
         1},
        {"PrMaintenancePopUpFY11, no names",
         [] { return KELV(PrMaintenancePopUpFY11)(nullptr, nullptr, nullptr, nullptr, nullptr); }, 1},
        {"PrTremSameDrvs, no names", [] { return KELV(PrTremSameDrvs)(nullptr, nullptr, nullptr); }, 1},
    };
}

// Every export whose header names a result for a null or empty argument, called with one, for the installed printer.
std::vector<Expected> WithMissingArguments(const standin::DriverPackage& driver, Buffers& b)
{
    // These rows share the process and its stored settings. The row that asks for a stored serial
    // ID expects that there is none, so a row that stores one must not be put before it.
    const wchar_t* const name = driver.printerName.c_str();
    const wchar_t* const drv = driver.driverName.c_str();
    const wchar_t* const port = driver.portName.c_str();
    const wchar_t* const model = driver.modelId.c_str();
    return {
        {"PrSetRegDefaultValue, empty model data file",
         [=] { return KELV(PrSetRegDefaultValue)(name, drv, port, model, L""); }, KELV_MONITOR_OK},
        {"PrMonitoringEnd", [] { return KELV(PrMonitoringEnd)(); }, KELV_MONITOR_OK},
        {"PrCheckModelID, no run", [] { return KELV(PrCheckModelID)(); }, KELV_MODEL_UNKNOWN},
        {"PrGetStatus, no run", [] { return KELV(PrGetStatus)(0, nullptr, nullptr, nullptr, nullptr, nullptr); },
         KELV_POLL_DELIVERED},

        {"PrGetPrinterStatus, no printer", [=, &b] { return KELV(PrGetPrinterStatus)(nullptr, &b.reply); },
         KELV_E_NO_PRINTER_NAME},
        {"PrGetPrinterStatus, empty printer", [=, &b] { return KELV(PrGetPrinterStatus)(L"", &b.reply); },
         KELV_E_NO_PRINTER_NAME},
        {"PrGetPrinterStatus, no reply", [=] { return KELV(PrGetPrinterStatus)(name, nullptr); }, KELV_E_NO_BUFFER},
        {"PrGetPrinterStatus2, empty printer", [=, &b] { return KELV(PrGetPrinterStatus2)(L"", &b.reply, nullptr); },
         KELV_E_NO_PRINTER_NAME},
        {"PrGetPrinterStatus2, no reply", [=] { return KELV(PrGetPrinterStatus2)(name, nullptr, nullptr); },
         KELV_E_NO_BUFFER},
        {"PrGetPrinterStatus3, empty printer",
         [=, &b] { return KELV(PrGetPrinterStatus3)(L"", &b.reply, nullptr, nullptr); }, KELV_E_NO_PRINTER_NAME},
        {"PrGetStatusCode, no printer", [=, &b] { return KELV(PrGetStatusCode)(nullptr, b.bytes); }, FALSE},
        {"PrGetStatusCode, no code", [=] { return KELV(PrGetStatusCode)(name, nullptr); }, FALSE},
        {"PrGetDeviceID, no size", [=, &b] { return KELV(PrGetDeviceID)(name, b.bytes, nullptr); }, FALSE},
        {"PrGetDeviceID, no printer", [=, &b] { return KELV(PrGetDeviceID)(nullptr, b.bytes, &b.size); }, FALSE},
        {"PrGetDeviceID, no buffer", [=, &b] { return KELV(PrGetDeviceID)(name, nullptr, &b.size); }, TRUE},
        {"PrGetModelIdByComminication, no size",
         [=, &b] { return KELV(PrGetModelIdByComminication)(name, b.text, nullptr); }, FALSE},
        {"PrGetModelIdByComminication, no buffer",
         [=, &b] { return KELV(PrGetModelIdByComminication)(name, nullptr, &b.length); }, FALSE},
        {"PrGetModelIdByComminication, no printer",
         [=, &b] { return KELV(PrGetModelIdByComminication)(nullptr, b.text, &b.length); }, FALSE},
        {"PrGetFirmwareVersion, no size", [=, &b] { return KELV(PrGetFirmwareVersion)(name, b.bytes, nullptr); },
         FALSE},
        {"PrGetFirmwareVersion, no buffer", [=, &b] { return KELV(PrGetFirmwareVersion)(name, nullptr, &b.size); },
         TRUE},
        {"PrGetFirmwareVersion, no printer", [=, &b] { return KELV(PrGetFirmwareVersion)(nullptr, b.bytes, &b.size); },
         FALSE},
        {"PrGetFirmwareVersion2, no buffer", [=, &b] { return KELV(PrGetFirmwareVersion2)(name, nullptr, &b.size); },
         KELV_E_BUFFER_TOO_SMALL},
        {"PrGetFirmwareVersion2, no printer",
         [=, &b] { return KELV(PrGetFirmwareVersion2)(nullptr, b.bytes, &b.size); }, KELV_E_NO_PRINTER_NAME},
        // Without a name there is no driver, and so no communication module.
        {"PrGetSerialID, no printer", [=, &b] { return KELV(PrGetSerialID)(nullptr, b.bytes, &b.size, nullptr); },
         KELV_E_NO_DRIVER},
        {"PrGetSerialID, empty printer", [=, &b] { return KELV(PrGetSerialID)(L"", b.bytes, &b.size, nullptr); },
         KELV_E_NO_DRIVER},
        {"PrGetSerialID2, stored, no printer",
         [=, &b] { return KELV(PrGetSerialID2)(nullptr, b.bytes, &b.size, nullptr, TRUE); }, KELV_E_NO_PRINTER_NAME},
        {"PrGetSerialID2, stored, none stored",
         [=, &b] { return KELV(PrGetSerialID2)(name, nullptr, &b.size, nullptr, TRUE); }, KELV_E_NOT_AVAILABLE},
        {"PrGetInkRelatedString, no printer",
         [=, &b] { return KELV(PrGetInkRelatedString)(nullptr, b.text, &b.length); }, KELV_E_FAILED},
        {"PrGetInkRelatedString, no size", [=, &b] { return KELV(PrGetInkRelatedString)(name, b.text, nullptr); },
         KELV_E_FAILED},
        {"PrGetKelvCondition, no printer", [=, &b] { return KELV(PrGetKelvCondition)(nullptr, b.bytes, &b.size); },
         KELV_E_INTERNAL},
        {"PrGetKelvCondition, no size", [=, &b] { return KELV(PrGetKelvCondition)(name, b.bytes, nullptr); },
         KELV_E_INTERNAL},
        {"PrGetKelvCondition, no buffer", [=, &b] { return KELV(PrGetKelvCondition)(name, nullptr, &b.size); },
         KELV_E_BUFFER_TOO_SMALL},
        {"PrGetInkInformation, no driver",
         [=, &b] { return KELV(PrGetInkInformation)(nullptr, nullptr, L"BK", &b.length, b.text); }, KELV_E_FAILED},
        {"PrGetInkInformation, no colour",
         [=, &b] { return KELV(PrGetInkInformation)(drv, nullptr, nullptr, &b.length, b.text); }, KELV_E_FAILED},
        {"PrGetInkInformation, no size",
         [=, &b] { return KELV(PrGetInkInformation)(drv, nullptr, L"BK", nullptr, b.text); }, KELV_E_FAILED},
        {"PrGetREGION, no printer", [=, &b] { return KELV(PrGetREGION)(nullptr, b.text, &b.length); }, KELV_E_FAILED},
        {"PrGetREGION, no size", [=, &b] { return KELV(PrGetREGION)(name, b.text, nullptr); }, 0},

        {"PrSendReceiveD4Command, no command",
         [=, &b] { return KELV(PrSendReceiveD4Command)(name, nullptr, 2, &b.reply, &b.size); }, KELV_E_NO_COMMAND},
        {"PrSendReceiveD4Command, short command",
         [=, &b] { return KELV(PrSendReceiveD4Command)(name, kCommand, 1, &b.reply, &b.size); },
         KELV_E_COMMAND_TOO_SHORT},
        {"PrSendReceiveD4Command, no reply size",
         [=, &b] { return KELV(PrSendReceiveD4Command)(name, kCommand, 2, &b.reply, nullptr); }, KELV_E_NO_REPLY_SIZE},
        {"PrSendReceiveD4Command, no reply",
         [=, &b] { return KELV(PrSendReceiveD4Command)(name, kCommand, 2, nullptr, &b.size); }, KELV_E_NO_BUFFER},
        {"PrSendReceiveD4Command, no printer",
         [=, &b] { return KELV(PrSendReceiveD4Command)(nullptr, kCommand, 2, &b.reply, &b.size); }, 0},
        {"PrSendReceiveRemoteCommand, empty printer",
         [=, &b] { return KELV(PrSendReceiveRemoteCommand)(L"", kCommand, 2, &b.reply, &b.size); }, 0},
        {"PrGetD4CommandResponse, no reply wanted",
         [=] { return KELV(PrGetD4CommandResponse)(name, kCommand, 4, nullptr, nullptr); }, TRUE},
        {"PrGetD4CommandResponse, no printer",
         [=] { return KELV(PrGetD4CommandResponse)(nullptr, kCommand, 4, nullptr, nullptr); }, FALSE},
        {"PrD4ReplyFree, null",
         [] {
             // The release exports give nothing back, so the row supplies the 0 itself. It checks
             // that the call comes through with a null pointer, and so do the three release rows
             // after it.
             KELV(PrD4ReplyFree)(nullptr);
             return 0;
         },
         0},
        {"PrRemoteReplyFree, null",
         [] {
             KELV(PrRemoteReplyFree)(nullptr);
             return 0;
         },
         0},
        {"PrReleasePrinterStatus, null",
         [] {
             KELV(PrReleasePrinterStatus)(nullptr);
             return 0;
         },
         0},
        {"PrGoNorvoUrlFreeForDriver, null",
         [] {
             KELV(PrGoNorvoUrlFreeForDriver)(nullptr);
             return 0;
         },
         0},

        {"PrGetKelvMonitorTimer, no printer",
         [=, &b] { return KELV(PrGetKelvMonitorTimer)(nullptr, &b.number, &b.number); }, KELV_INK_E_NULL_ARGUMENT},
        {"PrGetKelvMonitorTimer, empty printer",
         [=, &b] { return KELV(PrGetKelvMonitorTimer)(L"", &b.number, &b.number); }, KELV_INK_E_EMPTY_NAME},
        {"PrGetKelvMonitorTimer, no period", [=, &b] { return KELV(PrGetKelvMonitorTimer)(name, &b.number, nullptr); },
         KELV_INK_E_NULL_ARGUMENT},
        {"PrGetInkName, no printer", [=, &b] { return KELV(PrGetInkName)(nullptr, 1, b.text, &b.length); },
         KELV_INK_E_NULL_ARGUMENT},
        {"PrGetInkName, empty printer", [=, &b] { return KELV(PrGetInkName)(L"", 1, b.text, &b.length); },
         KELV_INK_E_EMPTY_NAME},
        {"PrGetInkName, no size", [=, &b] { return KELV(PrGetInkName)(name, 1, b.text, nullptr); },
         KELV_INK_E_NULL_ARGUMENT},
        {"PrGetGenuineCartridge, no status", [=, &b] { return KELV(PrGetGenuineCartridge)(name, nullptr, &b.number); },
         0},
        {"PrGetGenuineCartridge, no printer",
         [=, &b] { return KELV(PrGetGenuineCartridge)(nullptr, &b.reply, &b.number); }, 0},
        {"PrCheckGenuineCartridgeW, no printer",
         [=, &b] { return KELV(PrCheckGenuineCartridgeW)(nullptr, &b.check, &b.detail, &b.detailSize); },
         KELV_CHECK_E_NO_PRINTER_NAME},
        {"PrCheckGenuineCartridgeA, empty printer",
         [=, &b] { return KELV(PrCheckGenuineCartridgeA)("", &b.check, &b.detail, &b.detailSize); },
         KELV_CHECK_E_NO_PRINTER_NAME},
        {"PrCheckGenuineCartridge2W, no size",
         [=, &b] { return KELV(PrCheckGenuineCartridge2W)(name, &b.check, &b.detail, nullptr); }, KELV_CHECK_E_NO_SIZE},
        {"PrCheckGenuineCartridge2A, no result",
         [=, &b] { return KELV(PrCheckGenuineCartridge2A)("Norvo Jet 400", nullptr, &b.detail, &b.detailSize); },
         CSIC_ERR_BUFFSIZE},
        {"PrCheckGenuineCartridgeW, no detail",
         [=, &b] { return KELV(PrCheckGenuineCartridgeW)(name, &b.check, nullptr, &b.detailSize); }, CSIC_ERR_BUFFSIZE},
        {"PrGetBRSInfo, no printer", [=] { return KELV(PrGetBRSInfo)(nullptr, drv, L""); }, KELV_BRS_NOT_STARTED},
        {"PrGetBRSInfo, no qualifier", [=] { return KELV(PrGetBRSInfo)(name, drv, nullptr); }, KELV_BRS_NOT_STARTED},

        {"PrGetGoNorvoUrlForDriver, no printer",
         [=, &b] { return KELV(PrGetGoNorvoUrlForDriver)(nullptr, KELV_LINK_SUPPORT, 0, &b.number, &b.url); },
         KELV_LINK_NO_PRINTER},
        {"PrSetSerialData, null", [] { return KELV(PrSetSerialData)(nullptr); }, FALSE},
        {"PrSetSerialData, empty", [] { return KELV(PrSetSerialData)(L""); }, FALSE},
        {"GetInkSelectNumber, null", [] { return KELV(GetInkSelectNumber)(nullptr, nullptr); }, TRUE},
        {"GetPrinterModel", [] { return KELV(GetPrinterModel)(); }, 0},

        {"PrIsAcceptPromotion, no printer", [] { return KELV(PrIsAcceptPromotion)(nullptr); }, FALSE},
        {"PrIsAcceptPromotion2, no printer", [] { return KELV(PrIsAcceptPromotion2)(nullptr, KELV_SETTLE_ALWAYS); },
         FALSE},
        {"PrIsRetryPromotion, no printer", [] { return KELV(PrIsRetryPromotion)(nullptr); }, FALSE},
        {"PrResetPromotionCondition, empty printer", [] { return KELV(PrResetPromotionCondition)(L""); }, FALSE},
        {"PrQoPromoMsgDlg, no printer", [] { return KELV(PrQoPromoMsgDlg)(nullptr, nullptr); }, IDCANCEL},
        {"PrQoPromoMsgDlg2, empty printer", [] { return KELV(PrQoPromoMsgDlg2)(nullptr, nullptr, L""); }, IDCANCEL},
        {"PrBuyInkMsgDlg, no module", [=] { return KELV(PrBuyInkMsgDlg)(nullptr, name); }, IDOK},
        {"PrBuyInkMsgDlg2, no module", [=] { return KELV(PrBuyInkMsgDlg2)(nullptr, nullptr, name); }, IDOK},
        {"PrBuyInkMsgDlgEx, no module", [=] { return KELV(PrBuyInkMsgDlgEx)(nullptr, name, 1); }, IDOK},
        {"PrBuyInkMsgDlg2Ex, no printer", [] { return KELV(PrBuyInkMsgDlg2Ex)(nullptr, nullptr, nullptr, 0); }, IDOK},

        {"PrPrintNotifyGeneric, no kind", [=] { return KELV(PrPrintNotifyGeneric)(name, drv, port, model, 0, 1); },
         KELV_NOTICE_FAILED},
        {"PrPrintNotifyGeneric, no flags",
         [=] { return KELV(PrPrintNotifyGeneric)(name, drv, port, model, KELV_NOTIFY_GENERIC, 0); },
         KELV_NOTICE_FAILED},
        {"PrDisplaySpoolJob, no printer", [] { return KELV(PrDisplaySpoolJob)(nullptr, nullptr); }, -1},
        {"PrDisplaySpoolJob, empty printer", [] { return KELV(PrDisplaySpoolJob)(L"", nullptr); }, -1},
        {"PrDocumentProperties, no printer", [] { return KELV(PrDocumentProperties)(nullptr); }, 1},
        {"PrIconInstall, no names", [] { return KELV(PrIconInstall)(nullptr, nullptr, nullptr); }, 1},

        {"PrSmrtTremaxPopUp, no parameters", [=] { return KELV(PrSmrtTremaxPopUp)(name, drv, port, model, nullptr); },
         1},
        {"PrSmrtTremaxPopUp, no mode",
         [=] {
             // All members are zero, so the pointer is valid but no mode is set. The export has to
             // treat that like a null pointer, with a result of 1.
             const IoParamInfo2 none{};
             return KELV(PrSmrtTremaxPopUp)(name, drv, port, model, &none);
         },
         1},
        {"PrTremaxPopUp", [] { return KELV(PrTremaxPopUp)(); }, 1},
    };
}

TEST(MissingArguments, GiveTheDocumentedResults)
{
    const ReachablePrinter jet;
    // The row that sends a command without wanting the reply expects TRUE, for which the printer
    // needs an answer to give.
    printer::ScriptAnswer("zz", "zz:OK;\f");
    Buffers buffers;
    // This table has to run first. Its rows expect that no printer has been named in the process
    // yet, and the second table passes the real names.
    ExpectAll(WithoutNames(jet, buffers));
    ExpectAll(WithMissingArguments(jet, buffers));
    // No row may have been given a block: the calls that succeed are those that ask for a size or
    // want no reply.
    EXPECT_EQ(buffers.reply, nullptr);
    EXPECT_EQ(buffers.url, nullptr);
    // Refused and successful calls alike must have closed the channels and printer handles that
    // they opened on the way.
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

TEST(MissingArguments, LeaveARunThatIsPolledWithoutOutputsWorking)
{
    const ReachablePrinter jet;
    ASSERT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    StartRun(jet);
    // All outputs are null. The poll still counts as delivered, and it must do its work without
    // writing through any of them.
    EXPECT_EQ(KELV(PrGetStatus)(0, nullptr, nullptr, nullptr, nullptr, nullptr), KELV_POLL_DELIVERED);
    // Without an output, the timer query still has to find a period, as the run has been started.
    EXPECT_NE(KELV(PrGetTimerValue)(0, nullptr), KELV_NO_PERIOD);
    EXPECT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_OK);
    // An ordinary poll after the empty ones shows that they neither ended the run nor spoiled what
    // it keeps between polls.
    EXPECT_EQ(Poll().simple, DWORD{KELV_STATUS_READY});
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
}

// Each export that takes a printer's name, for one that is not installed.
std::vector<Expected> ForUnknownPrinter(Buffers& b)
{
    // The rows reach the buffers by reference. The two names are constants of the file and need no
    // capture, so the table depends on nothing but the buffers.
    return {
        {"PrGetPrinterStatus", [&] { return KELV(PrGetPrinterStatus)(kUnknown, &b.reply); }, KELV_E_NO_MODULE},
        {"PrGetPrinterStatus2", [&] { return KELV(PrGetPrinterStatus2)(kUnknown, &b.reply, &b.kind); },
         KELV_E_NO_MODULE},
        {"PrGetPrinterStatus3", [&] { return KELV(PrGetPrinterStatus3)(kUnknown, &b.reply, &b.kind, nullptr); },
         KELV_E_NO_MODULE},
        {"PrGetStatusCode", [&] { return KELV(PrGetStatusCode)(kUnknown, &b.kind); }, FALSE},
        {"PrGetDeviceID", [&] { return KELV(PrGetDeviceID)(kUnknown, b.bytes, &b.size); }, FALSE},
        {"PrGetModelIdByComminication", [&] { return KELV(PrGetModelIdByComminication)(kUnknown, b.text, &b.length); },
         FALSE},
        {"PrGetFirmwareVersion", [&] { return KELV(PrGetFirmwareVersion)(kUnknown, b.bytes, &b.size); }, FALSE},
        {"PrGetFirmwareVersion2", [&] { return KELV(PrGetFirmwareVersion2)(kUnknown, b.bytes, &b.size); },
         KELV_E_NO_DRIVER},
        {"PrGetSerialID", [&] { return KELV(PrGetSerialID)(kUnknown, b.bytes, &b.size, &b.kind); }, KELV_E_NO_DRIVER},
        {"PrGetSerialID2", [&] { return KELV(PrGetSerialID2)(kUnknown, b.bytes, &b.size, &b.kind, TRUE); },
         KELV_E_NO_DRIVER},
        {"PrGetInkRelatedString", [&] { return KELV(PrGetInkRelatedString)(kUnknown, b.text, &b.length); },
         KELV_E_NO_INK_ERROR},
        {"PrGetKelvCondition",
         [&] {
             // Earlier rows may have left a smaller size. With the full 600 bytes the call gets
             // past the check of the size and fails for the missing setting, which is the result
             // wanted here.
             b.size = sizeof(b.bytes);
             return KELV(PrGetKelvCondition)(kUnknown, b.bytes, &b.size);
         },
         KELV_E_NO_BANNER_SETTING},
        {"PrGetInkInformation",
         [&] { return KELV(PrGetInkInformation)(L"No such driver", nullptr, L"BK", &b.length, b.text); },
         KELV_E_FAILED},
        {"PrGetREGION", [&] { return KELV(PrGetREGION)(kUnknown, b.text, &b.length); }, KELV_E_FAILED},
        {"PrSendReceiveD4Command",
         [&] { return KELV(PrSendReceiveD4Command)(kUnknown, kCommand, 4, &b.reply, &b.size); }, 0},
        {"PrSendReceiveRemoteCommand",
         [&] { return KELV(PrSendReceiveRemoteCommand)(kUnknown, kCommand, 4, &b.reply, &b.size); }, 0},
        {"PrGetD4CommandResponse",
         [&] { return KELV(PrGetD4CommandResponse)(kUnknown, kCommand, 4, &b.reply, &b.size); }, FALSE},
        {"PrCheckCurrentChannel", [] { return KELV(PrCheckCurrentChannel)(kUnknown); }, KELV_CHANNEL_D4},
        {"PrCheckCurrentChannel2", [] { return KELV(PrCheckCurrentChannel2)(kUnknown); }, KELV_CHANNEL_D4},
        {"PrGetKelvSpec",
         [&] {
             // Passes exactly the size of the structure, so that the size cannot be the reason for
             // the refusal. The three ink rows below pass the whole buffer instead.
             b.size = sizeof(KelvSpecInfo);
             return KELV(PrGetKelvSpec)(kUnknown, 1, nullptr, b.bytes, &b.size);
         },
         KELV_INK_E_NO_DRIVER_SETTINGS},
        {"PrGetStaticInkInfo",
         [&] {
             b.size = sizeof(b.bytes);
             return KELV(PrGetStaticInkInfo)(kUnknown, 1, nullptr, b.bytes, &b.size);
         },
         KELV_INK_E_FAILED},
        {"PrGetInkStatus",
         [&] {
             b.size = sizeof(b.bytes);
             return KELV(PrGetInkStatus)(kUnknown, 1, nullptr, b.bytes, &b.size);
         },
         KELV_INK_E_NO_DRIVER_SETTINGS},
        {"PrGetInkStatusEx",
         [&] {
             b.size = sizeof(b.bytes);
             return KELV(PrGetInkStatusEx)(kUnknown, 1, nullptr, b.bytes, &b.size);
         },
         KELV_INK_E_NO_DRIVER_SETTINGS},
        {"PrGetKelvMonitorTimer", [&] { return KELV(PrGetKelvMonitorTimer)(kUnknown, &b.number, &b.number); },
         KELV_INK_E_NO_DRIVER_SETTINGS},
        {"PrGetInkName", [&] { return KELV(PrGetInkName)(kUnknown, 1, b.text, &b.length); },
         KELV_INK_E_NO_DRIVER_SETTINGS},
        {"PrGetGenuineCartridge", [&] { return KELV(PrGetGenuineCartridge)(kUnknown, &b.reply, &b.number); }, 0},
        {"PrCheckGenuineCartridgeW",
         [&] { return KELV(PrCheckGenuineCartridgeW)(kUnknown, &b.check, &b.detail, &b.detailSize); },
         KELV_CHECK_E_REFUSED},
        {"PrCheckGenuineCartridge2A",
         [&] { return KELV(PrCheckGenuineCartridge2A)("No such printer", &b.check, &b.detail, &b.detailSize); },
         KELV_CHECK_E_REFUSED},
        {"PrGetBRSInfo", [] { return KELV(PrGetBRSInfo)(kUnknown, L"No such driver", L""); }, KELV_BRS_NOT_STARTED},
        {"PrGetGoNorvoUrlForDriver",
         [&] { return KELV(PrGetGoNorvoUrlForDriver)(kUnknown, KELV_LINK_SUPPORT, 0, &b.number, &b.url); },
         KELV_LINK_NO_PRINTER},
        {"PrIsAcceptPromotion", [] { return KELV(PrIsAcceptPromotion)(kUnknown); }, FALSE},
        {"PrIsRetryPromotion", [] { return KELV(PrIsRetryPromotion)(kUnknown); }, FALSE},
        {"PrBuyInkMsgDlg", [] { return KELV(PrBuyInkMsgDlg)(GetModuleHandleW(nullptr), kUnknown); }, IDOK},
        {"PrDocumentProperties", [] { return KELV(PrDocumentProperties)(kUnknown); }, 1},
        {"PrIconInstall", [] { return KELV(PrIconInstall)(kUnknown, nullptr, nullptr); }, 1},
        // Given the driver's name, a link query looks the link up in that driver, which has none. As the first of the
        // process to read the model's data, it must leave them to the installed printer's polls below.
        {"PrGetGoNorvoUrl",
         [&] {
             // The size is in bytes, 600 for the 300 characters of the text, and is set anew
             // because the export may change it.
             int size = sizeof(b.text);
             return KELV(PrGetGoNorvoUrl)(kUnknown, kDriver, L"USB001", L"Jet 400", KELV_LINK_SUPPORT, nullptr, &size,
                                          b.text);
         },
         KELV_LINK_NONE},
        {"PrGetGoNorvoUrl2",
         [&] {
             return KELV(PrGetGoNorvoUrl2)(kUnknown, kDriver, L"USB001", L"Jet 400", KELV_LINK_SUPPORT, nullptr,
                                           &b.number, &b.url);
         },
         KELV_LINK_NONE},
    };
}

// Each export that takes a printer's name, for one that is not installed; then the installed one still answers.
TEST(UnknownPrinter, GetsTheDocumentedResultsAndSpoilsNothing)
{
    const ReachablePrinter jet;
    Buffers b;
    // Runs before any call for the installed printer, so that what the failing calls leave in the
    // process is what the good calls below start with.
    ExpectAll(ForUnknownPrinter(b));
    EXPECT_EQ(b.reply, nullptr);
    EXPECT_EQ(b.url, nullptr);

    EXPECT_GT(KELV(PrGetPrinterStatus)(jet.Name(), &b.reply), 0);
    // The exchange sets the pointer to null in the same step that hands the block over for
    // release, so no pointer to freed memory stays behind.
    KELV(PrReleasePrinterStatus)(std::exchange(b.reply, nullptr));
    // A whole run follows, from the defaults through a poll to the end, because it uses more of
    // the state kept in the process than a single query does.
    EXPECT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    StartRun(jet);
    const Polled polled = Poll();
    EXPECT_EQ(polled.simple, DWORD{KELV_STATUS_READY}) << testing::PrintToString(polled);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

// A dialog export called where the header says that it shows nothing. One that waits for a user anyway is a fault; its
// windows are closed so that the case goes on.
int WithoutAUser(const std::function<int()>& call)
{
    LoadKelv();
    // The call runs on a thread of its own, so that this one is free to watch for windows while
    // the call may be blocked by a dialog.
    Background<int> background(call);
    // Ends as soon as the call has returned or a window is there. If neither happens before the
    // wait runs out, the first failure below is reported.
    if (!WaitUntil([&] { return background.IsDone() || !TopLevelWindows().empty(); })) {
        ADD_FAILURE() << "the call neither returned nor showed a window";
    } else if (!background.IsDone()) {
        // The windows are described before they are closed, or the message would have nothing left
        // to name.
        ADD_FAILURE() << "the call waits for a user: " << DescribeWindows();
        // The message goes to the windows again in each round, as closing one may bring up
        // another. It is posted and not sent, so this thread never waits for a window's thread.
        EXPECT_TRUE(WaitUntil([&] {
            for (const HWND window : TopLevelWindows())
                PostMessageW(window, WM_CLOSE, 0, 0);
            return background.IsDone();
        }));
    }
    // The result is handed on even after a failure was reported, so the caller still compares it
    // with the one it expects.
    return background.Join();
}

TEST(UnknownPrinter, GetsNoStatusWindowEvenWithTheDriversFiles)
{
    const ReachablePrinter jet;
    // All names but the printer's are those of the installed driver, so the files and the model
    // data can be found. The printer's name alone has to make the export return 1.
    EXPECT_EQ(WithoutAUser([&] {
                  return KELV(PrStartView)(KELV_VIEW_DETAIL, kUnknown, jet.driverName.c_str(), jet.portName.c_str(),
                                           jet.modelId.c_str(), jet.modelDataFile.c_str(), jet.resourceModule.c_str(),
                                           nullptr, nullptr, nullptr, 0);
              }),
              1);
    // The same question is asked again after the installed printer's settings were released, since
    // a refusal must not depend on those settings being there.
    ASSERT_EQ(KELV(PrReleaseRegistry)(jet.Name(), jet.driverName.c_str(), jet.portName.c_str(), jet.modelId.c_str()),
              KELV_MONITOR_OK);
    EXPECT_EQ(WithoutAUser([&] {
                  return KELV(PrStartView)(KELV_VIEW_DETAIL, kUnknown, jet.driverName.c_str(), jet.portName.c_str(),
                                           jet.modelId.c_str(), jet.modelDataFile.c_str(), jet.resourceModule.c_str(),
                                           nullptr, nullptr, nullptr, 0);
              }),
              1);
}

// A file of the driver that is gone, and what the export that needs it then gives.
struct MissingFile
{
    // The name of the file as the driver package knows it, which RemoveFile takes.
    const wchar_t* file;
    const char* call;
    // Takes the driver as an argument because the table is built before any test has set one up.
    std::function<int(const standin::DriverPackage&)> run;
    int result;
};

// GoogleTest finds this function by the type of its argument and uses it to describe the row, for
// which it would otherwise print raw bytes. The file's name is wide and the stream is not, hence
// the conversion.
void PrintTo(const MissingFile& row, std::ostream* out)
{
    *out << kelv::ToNarrow(row.file, CP_UTF8) << ", " << row.call;
}

// Offers room for four cartridges and one maintenance box. The result is 0 when all could be read
// and negative otherwise, and the test of the misbehaving printer relies on that.
int ReadInks(const standin::DriverPackage& driver)
{
    IcStatus inks[4]{};
    MaintenanceTankStatus box{};
    InkStatusInfo block{
        .dwIcStatusSize = sizeof(inks), .lpIcStatus = inks, .dwMaintenanceSize = sizeof(box), .lpMaintenance = &box};
    DWORD size = sizeof(block);
    return KELV(PrGetInkStatus)(driver.printerName.c_str(), 1, nullptr, &block, &size);
}

int ReadSpec(const standin::DriverPackage& driver)
{
    KelvSpecInfo spec{};
    DWORD size = sizeof(spec);
    return KELV(PrGetKelvSpec)(driver.printerName.c_str(), 1, nullptr, &spec, &size);
}

// Releases the reply whatever the result, as a failed call leaves the pointer null or hands out a
// block that still has to be freed.
int ReadStatus(const standin::DriverPackage& driver)
{
    BYTE* reply = nullptr;
    const int result = KELV(PrGetPrinterStatus)(driver.printerName.c_str(), &reply);
    KELV(PrReleasePrinterStatus)(reply);
    return result;
}

// Makes a complete run with a single poll. A delivered poll gives its status and any other gives
// the poll's own result, so one column of the table can hold KELV_STATUS_READY as well as
// KELV_POLL_FAILED.
int PollOnce(const standin::DriverPackage& driver)
{
    StartMonitoring(driver);
    KELV(PrGetChannel)(nullptr);
    const Polled polled = Poll();
    // The run is ended before the outcome is looked at, so that a failed poll leaves no open
    // channel for the test to find.
    KELV(PrMonitoringEnd)();
    return polled.result == KELV_POLL_DELIVERED ? static_cast<int>(polled.simple) : polled.result;
}

// Goes through WithoutAUser because a notice that appears against expectation would otherwise
// block the test.
int NotifyInk(const standin::DriverPackage& driver)
{
    return WithoutAUser([&] {
        return KELV(PrPrintNotifyDlg)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                      driver.modelId.c_str());
    });
}

// The window may not appear when one of its files is gone. Should it appear after all,
// WithoutAUser reports and closes it.
int ShowStatusWindow(const standin::DriverPackage& driver)
{
    return WithoutAUser([&] { return StartView(driver); });
}

int CheckCartridges(const standin::DriverPackage& driver)
{
    GenuineCheckResult result{};
    GenuineCheckDetail detail{};
    DWORD size = sizeof(detail);
    return KELV(PrCheckGenuineCartridgeW)(driver.printerName.c_str(), &result, &detail, &size);
}

// The room of 8 characters is ample for a region, so a size that is too small cannot be the reason
// for the result.
int AskRegion(const standin::DriverPackage& driver)
{
    wchar_t region[8] = L"?";
    DWORD size = std::size(region);
    return KELV(PrGetREGION)(driver.printerName.c_str(), region, &size);
}

int ReadBrs(const standin::DriverPackage& driver)
{
    return KELV(PrGetBRSInfo)(driver.printerName.c_str(), driver.driverName.c_str(), L"");
}

// A file can have several rows, because its loss does not hit all exports alike. Without the
// resource module the notice fails, while a poll still reports the printer as ready; without the
// cabinet file the poll itself fails.
const MissingFile kMissingFiles[] = {
    {printer::kModuleFile, "PrGetPrinterStatus", ReadStatus, KELV_E_NO_MODULE},
    {standin::kRegistryAccessModule, "PrGetBRSInfo", ReadBrs, KELV_BRS_NOT_STARTED},
    {standin::contents::kStringsFile, "PrPrintNotifyDlg", NotifyInk, KELV_NOTICE_NO_STRINGS},
    {standin::contents::kStringsFile, "PrStartView", ShowStatusWindow, 1},
    {standin::contents::kResourceModule, "PrPrintNotifyDlg", NotifyInk, KELV_NOTICE_FAILED},
    {standin::contents::kResourceModule, "PrStartView", ShowStatusWindow, 1},
    {standin::contents::kResourceModule, "PrGetStatus", PollOnce, KELV_STATUS_READY},
    {standin::utility::kModule, "PrCheckGenuineCartridgeW", CheckCartridges, KELV_CHECK_E_NO_MODULE},
    {standin::language::kModule, "PrGetREGION", AskRegion, 0},
    {standin::contents::kModelDataFile, "PrGetKelvSpec", ReadSpec, KELV_INK_E_NO_PROFILE},
    {standin::kCabinetFile, "PrGetInkStatus", ReadInks, KELV_INK_E_NO_MODEL_DATA},
    {standin::kCabinetFile, "PrGetStatus", PollOnce, KELV_POLL_FAILED},
};

// Carries no state of its own. Each row of the table becomes a test with a driver package set up
// afresh.
class WithoutAFile : public testing::TestWithParam<MissingFile>
{
};

TEST_P(WithoutAFile, TheExportThatNeedsItGivesItsDocumentedResult)
{
    const ReachablePrinter jet;
    // The file has to go before the first export is called. Model data stay in memory once they
    // are parsed, so a later removal could go unnoticed.
    jet.RemoveFile(GetParam().file);
    EXPECT_EQ(GetParam().run(jet), GetParam().result);
    // An export that gives up halfway must still close what it had opened before it found the file
    // gone.
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Driver, WithoutAFile, testing::ValuesIn(kMissingFiles));

// Every value of a key of the user's, by name.
std::map<std::wstring, kelv::Bytes> ValuesOf(const wchar_t* key)
{
    std::map<std::wstring, kelv::Bytes> values;
    HKEY opened = nullptr;
    // A key that does not exist gives an empty map, the same as a key without values. A caller
    // that needs values has to check for that.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return values;
    // There is no count to go by: the loop runs until the system reports no further value for the
    // index.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Both lengths are set again in each round, because the call replaces them with those of
        // the value it found. Otherwise a short name would leave too little room for a longer one
        // after it.
        DWORD nameLength = std::size(name);
        BYTE data[4096];
        DWORD size = sizeof(data);
        if (RegEnumValueW(opened, index, name, &nameLength, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = kelv::Bytes(data, data + size);
    }
    RegCloseKey(opened);
    return values;
}

// The user's settings for the printer, without what each poll writes afresh.
std::map<std::wstring, kelv::Bytes> StoredSettings()
{
    auto settings = ValuesOf(kTargetKey);
    // These values change with the printer's state, so they would differ after a misbehaviour even
    // if no setting was lost.
    std::erase_if(settings, [](const auto& value) {
        return value.first == L"Status" || value.first == L"Channel" || value.first.starts_with(L"ComStatus");
    });
    // The prefix keeps a value of this key apart from one with the same name in the other key, so
    // neither can hide a change of the other.
    for (const auto& [name, value] : ValuesOf(kNotifyKey))
        settings[L"Notify\\" + name] = value;
    return settings;
}

// What a printer that misbehaves does to a run and to the one-shot queries, and that the run recovers once it behaves.
struct Misbehaviour
{
    // Put into the trace of the test, so a failed check tells which row it belongs to.
    const char* what;
    std::function<void()> begin;
    // Has to undo only what the test does not: the test itself sets the device ID and the status
    // back after every row.
    std::function<void()> end;
    // False for a row that leaves the status readable. The poll may then still report the printer
    // as ready, and the ink query need not fail.
    bool spoilsTheStatus = true;
};

// Rows that replace the status or the device ID have an empty end. An injected fault or an
// unplugged printer would outlast the row and needs a real one. In the row with the overrunning
// field, 0xF0 claims 240 bytes of data where a single one follows.
const Misbehaviour kMisbehaviours[] = {
    {"answers text", [] { printer::SetStatus(kelv::AsBytes("not a status")); }, [] {}},
    {"answers a binary reply whose field overruns it",
     [] { printer::SetStatus(printer::BinaryReply({0x01, 0xF0, 0x03})); }, [] {}},
    {"answers an empty binary reply", [] { printer::SetStatus(printer::BinaryReply({})); }, [] {}},
    {"answers bytes of every value",
     [] {
         // The step of 37 is odd, so 256 indexes in a row give each byte value once, beginning
         // with 11, 48 and 85. With 300 bytes all values occur and the first 44 come again.
         kelv::Bytes noise(300);
         for (std::size_t index = 0; index < noise.size(); ++index)
             noise[index] = static_cast<std::uint8_t>(index * 37 + 11);
         printer::SetStatus(noise);
     },
     [] {}},
    {"gives a device ID without a model", [] { printer::SetDeviceId("MFG:;CMD:;MDL:\x01;"); }, [] {}, false},
    {"claims a huge reply",
     [] { printer::Inject(Call::GetStatus, {.result = kelv::QBER_BUFFERSIZE, .size = INT_MAX}); },
     [] { printer::ClearFault(Call::GetStatus); }},
    {"crashes in its module", [] { printer::Inject(Call::GetStatus, {.raise = printer::Raise::AccessViolation}); },
     [] { printer::ClearFault(Call::GetStatus); }},
    {"throws in its module", [] { printer::Inject(Call::GetStatus, {.raise = printer::Raise::CppException}); },
     [] { printer::ClearFault(Call::GetStatus); }},
    {"vanishes", [] { printer::Unplug(); }, [] { printer::PlugIn(); }},
};

TEST(MisbehavingPrinter, LosesNoSettingAndIsReadAgainWhenItBehaves)
{
    const ReachablePrinter jet;
    ASSERT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    StartRun(jet);
    ASSERT_EQ(Poll().simple, DWORD{KELV_STATUS_READY});
    // Taken after the first good poll, so that whatever a first poll stores for good is already
    // part of the comparison.
    const auto settings = StoredSettings();
    // Without this check, two empty maps would count as equal below and the test would prove
    // nothing.
    ASSERT_FALSE(settings.empty());
    // Kept before the loop, because one of the rows replaces it.
    const std::string deviceId = printer::DeviceId();
    BYTE serial[32];

    for (const auto& row : kMisbehaviours) {
        SCOPED_TRACE(row.what);
        row.begin();
        // Polls once with each value of the flag, as the fault has to be withstood in both ways of
        // polling.
        for (int quiet : {0, 1}) {
            const Polled polled = Poll(quiet);
            // The result must have been set by the poll. With a crash or an exception in the
            // printer's module, this shows that the fault did not get past the export.
            EXPECT_NE(polled.result, Polled::kUntouched);
            if (row.spoilsTheStatus)
                EXPECT_NE(polled.simple, DWORD{KELV_STATUS_READY}) << testing::PrintToString(polled);
        }
        // Which result comes is left open, since it depends on the row: the text reply can be
        // handed on with its length, while a printer that vanished can give only an error.
        EXPECT_NE(ReadStatus(jet), Polled::kUntouched);
        if (row.spoilsTheStatus)
            EXPECT_LT(ReadInks(jet), 0);
        // Set in each round, since the query writes its own size into it.
        DWORD size = sizeof(serial);
        // 10 is the length of the ID. Where the status cannot be read, the ID has to come from the
        // copy kept in the settings.
        EXPECT_EQ(KELV(PrGetSerialID)(jet.Name(), serial, &size, nullptr), 10) << "the stored one";
        // Compared while the fault still lasts, so a setting that is lost now and restored on
        // recovery would be noticed too.
        EXPECT_EQ(StoredSettings(), settings);

        // The fault goes first, since a status set while the fault lasts would not reach the
        // export. The device ID and the ready status follow for every row, whether or not it had
        // changed them.
        row.end();
        printer::SetDeviceId(deviceId);
        jet.Report(Condition::Ready);
        // The first poll after the recovery already has to see the printer as ready. The next row
        // also needs this, as it starts from a run that works.
        EXPECT_EQ(Poll().simple, DWORD{KELV_STATUS_READY});
        EXPECT_EQ(ReadInks(jet), 0);
    }
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    // Looked at once more because ending the run must not take any of the settings with it.
    EXPECT_EQ(StoredSettings(), settings);
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

} // namespace
