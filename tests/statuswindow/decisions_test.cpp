#include "app/installed_printer.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "platform/sync.h"
#include "printer/notify_items.h"
#include "progress/qoma_interface.h"
#include "status/printer_status.h"
#include "statuswindow/consumables_switch.h"
#include "statuswindow/dialog_condition.h"
#include "statuswindow/exclusive_popup.h"
#include "statuswindow/popup_choice.h"
#include "statuswindow/status_kinds.h"
#include "support/rig.h"

#include <sddl.h>

using namespace kelv;
using namespace testing;

namespace {

constexpr DialogType kPopUp = KELV_DLGTYPE_POPUP;
constexpr DialogType kDetail = KELV_DLGTYPE_DETAIL;
constexpr DialogType kProgress = KELV_DLGTYPE_PROGRESS;
constexpr DialogType kHidden = KELV_DLGTYPE_HIDEPROGRESS;

QO_PRINTER_STATUS Record(std::uint8_t error, Bytes warnings = {})
{
    QO_PRINTER_STATUS record;
    record.statusCodes = {error == kNoCode ? status_code::kReady : status_code::kError};
    record.errorCodes = {error};
    record.warningCodes = std::move(warnings);
    return record;
}

CPrinterStatus Status(const std::optional<QO_PRINTER_STATUS>& record, StatusNumber number = StatusNumber::OtherError,
                      NotifyItem item = NotifyItem::InkLow)
{
    StatusClassInfo info;
    info.record = record ? &*record : nullptr;
    info.trouble.statusNo = number;
    info.trouble.notifyItem = item;
    return CPrinterStatus(info);
}

TEST(DialogCondition, ChoosesTheFirstRuleThatApplies)
{
    const std::pair<DialogSituation, DialogType> cases[] = {
        {{.current = kHidden, .popsUp = true, .jobCount = 1, .circumstances = kSameStatusAsBefore}, kHidden},
        {{.current = kHidden, .popsUp = true, .jobCount = 1}, kPopUp},
        {{.current = kProgress, .popsUp = true, .circumstances = kDummyJobOrExclusiveAlert}, KELV_DLGTYPE_SIMPLE},
        {{.current = kProgress, .circumstances = kHiddenByClose}, KELV_DLGTYPE_NONE},
        {{.current = kProgress, .circumstances = kHiddenByClose | kHelpIsOpen}, kHidden},
        {{.current = kProgress, .circumstances = kHelpIsOpen}, kDetail},
        {{.current = kHidden, .followsJob = true, .circumstances = kJobWantsProgress}, kProgress},
        // A job that waits for the user.
        {{.current = kPopUp,
          .followsJob = true,
          .jobCount = 1,
          .waitReason = QOM_WAIT_CSIC,
          .circumstances = kHiddenByClose},
         kPopUp},
        {{.current = kPopUp, .followsJob = true, .waitReason = QOM_WAIT_CSIC}, kDetail},
        {{.current = kProgress,
          .status = StatusNumber::PaperLowWaitFeet,
          .followsJob = true,
          .waitReason = QOM_WAIT_REMAINPAPER},
         kPopUp},
        {{.current = kProgress,
          .status = StatusNumber::PaperLowFeet,
          .followsJob = true,
          .waitReason = QOM_WAIT_REMAINPAPER},
         kHidden},
    };
    for (const auto& row : cases)
        EXPECT_EQ(FindDialogRule(row.first).next, row.second) << "case " << &row - cases;
}

TEST(DialogCondition, HasARuleForEverySituationAndNeverLeavesTheSuppliesView)
{
    for (int type = 0; type <= 9; ++type) {
        for (int bits = 0; bits < 16; ++bits) {
            const DialogRule& rule = FindDialogRule({.current = static_cast<DialogType>(type),
                                                     .popsUp = (bits & 1) != 0,
                                                     .followsJob = (bits & 2) != 0,
                                                     .jobCount = bits & 4,
                                                     .circumstances = bits & 8 ? ~0u : 0u});
            ASSERT_LT(rule.Index(), 39);
            EXPECT_EQ(rule.next == KELV_DLGTYPE_ZMODE, type == KELV_DLGTYPE_ZMODE);
        }
    }
}

TEST(PopUpChoice, FollowsTheUsersSwitchUnlessTheRunningPortalClaimsTheCode)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    const auto popsUp = [&](const std::optional<QO_PRINTER_STATUS>& record) {
        return PopsUp(Status(record), driver.printerName, driver.portName);
    };
    CRegistry items(HKEY_CURRENT_USER, NotifyKeyPath(GetApp().baseInfo.currentUserKey), CRegistry::Mode::Create);
    items.SetDWORDValue(L"009", 0);
    EXPECT_FALSE(popsUp(Record(0x4A)));
    items.SetDWORDValue(L"009", 1);

    CRegistry claims(HKEY_CURRENT_USER,
                     standin::RedirectedKey(L"SOFTWARE\\NORVO\\MyNorvo Portal\\Popup Method\\" + driver.printerName),
                     CRegistry::Mode::Create);
    claims.SetDWORDValue(L"ER4a", 1);
    claims.SetDWORDValue(L"ER04", 2);
    claims.SetDWORDValue(L"WR01", 1);
    EXPECT_TRUE(popsUp(Record(0x4A)));

    {
        // A portal mutex that this user may only wait for is not taken for a running portal.
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
        SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor};
        const UniqueHandle waitOnly(CreateMutexW(&attributes, FALSE, L"Global\\MyNorvo Support"));
        LocalFree(descriptor);
        ASSERT_TRUE(waitOnly);
        ASSERT_TRUE(NamedMutexExists(L"Global\\MyNorvo Support"));
        EXPECT_TRUE(popsUp(Record(0x4A)));
    }
    const InstanceMarker portal(L"Global\\MyNorvo Support");
    EXPECT_FALSE(popsUp(Record(0x4A)));
    EXPECT_FALSE(popsUp(Record(kNoCode, {0x10, 0x01})));
    EXPECT_TRUE(popsUp(Record(0x04, {0x10})));
    EXPECT_TRUE(popsUp(std::nullopt));
    QO_PRINTER_STATUS recovered = Record(0x4A);
    recovered.statusCodes = {status_code::kBusy};
    EXPECT_TRUE(popsUp(recovered));
}

TEST(Consumables, AreShownForWhatConcernsThem)
{
    EXPECT_TRUE(IsAboutConsumables(Record(kNoCode, {0x01, 0x1F}), 1, false));
    EXPECT_FALSE(IsAboutConsumables(Record(error_code::kPaperJam, {0x10}), 1, false));
    EXPECT_TRUE(IsAboutConsumables(Record(error_code::kPaperJam), kConsumablesForEveryStatus, false));
    for (const bool isWanted : {false, true}) {
        EXPECT_EQ(IsAboutConsumables(Record(0x5D), 1, isWanted), isWanted);
        EXPECT_EQ(IsAboutConsumables(Record(kNoCode, {102}), 1, isWanted), isWanted);
        EXPECT_EQ(IsAboutConsumables(Record(0x10), isWanted ? kConsumablesAlsoForFullBox : 1, false), isWanted);
    }

    QO_PRINTER_STATUS record = Record(kNoCode);
    for (const std::uint8_t display : Bytes{2, 3, 0xFF}) {
        record.supplyDisplay = display;
        EXPECT_EQ(PrinterHidesConsumables(Status(record), kDetail), display == 3);
    }
}

TEST(Consumables, StayAfterAnInkErrorUntilTheNextJob)
{
    const CNestLog log(L"test");
    ConsumablesMemory memory;
    const auto after = [&](const CPrinterStatus& status, DialogType type, DialogType previous = kDetail) {
        return ChooseConsumablesChanges(log, status, {.mode = 1, .newType = type, .previousType = previous}, memory);
    };
    const CPrinterStatus jam = Status(Record(error_code::kPaperJam));
    EXPECT_THAT(after(Status(Record(error_code::kInk)), kPopUp), ElementsAre(5, 4));
    EXPECT_THAT(after(jam, kPopUp), ElementsAre(4));
    EXPECT_THAT(after(jam, kProgress), ElementsAre(4));
    EXPECT_THAT(after(jam, kPopUp), ElementsAre(3, 4));

    memory = {.changedForJob = true, .openedByStatus = true};
    EXPECT_THAT(after(jam, kDetail, kProgress), ElementsAre(3, 4, 5));
    EXPECT_THAT(after(jam, kDetail, kProgress), ElementsAre(4));

    const CPrinterStatus silent = Status(std::nullopt, StatusNumber::CommunicationError);
    EXPECT_THAT(after(silent, kPopUp), ElementsAre(2));
    EXPECT_THAT(after(Status(std::nullopt, StatusNumber::PrinterPaused), kPopUp), ElementsAre(2));
    memory.hiddenByError = true;
    EXPECT_THAT(after(silent, kPopUp), IsEmpty());
    EXPECT_THAT(ChooseConsumablesChanges(log, silent, {.newType = kDetail}, memory), IsEmpty());
}

// The window's setters trace each flag that they set, so the choice sets a flag only where it decides it.
TEST(Consumables, SetTheWindowsFlagsOnlyWhereTheyAreDecided)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const CNestLog log(L"test");
    using enum ConsumablesFlag;
    using Settings = std::vector<std::pair<ConsumablesFlag, bool>>;
    const CPrinterStatus ink = Status(Record(error_code::kInk));
    const CPrinterStatus jam = Status(Record(error_code::kPaperJam));
    const CPrinterStatus paused = Status(std::nullopt, StatusNumber::PrinterPaused);
    const struct
    {
        const char* name;
        const CPrinterStatus& status;
        ConsumablesSituation now;
        ConsumablesMemory before;
        Settings settings;
        std::vector<int> changes;
    } cases[] = {
        {"an ink error, each time",
         ink,
         {.mode = 1, .newType = kPopUp},
         {.staysAsItIs = true},
         {{StaysAsItIs, true}},
         {INKTANK_SHOW_TOGGLE_BUTTON}},
        {"a jam in a pop-up", jam, {.mode = 1, .newType = kPopUp}, {}, {}, {3, 4}},
        {"a jam in the details", jam, {.mode = 1, .newType = kDetail}, {}, {}, {4}},
        {"a jam in the details that a status opened",
         jam,
         {.mode = 1, .newType = kDetail},
         {.openedByStatus = true},
         {{OpenedByStatus, false}},
         {3, 4}},
        {"a job, once decided",
         jam,
         {.mode = 1, .newType = kProgress},
         {.staysAsItIs = true},
         {{StaysAsItIs, false}},
         {4}},
        {"a job, undecided", jam, {.mode = 1, .newType = kProgress}, {}, {}, {4}},
        {"a paused printer", paused, {.mode = 1, .newType = kPopUp}, {}, {}, {2}},
        {"a paused printer, every status shown",
         paused,
         {.mode = kConsumablesForEveryStatus, .newType = kPopUp},
         {},
         {},
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConsumablesMemory memory = row.before;
        Settings settings;
        memory.onSet = [&](ConsumablesFlag flag, bool value) { settings.emplace_back(flag, value); };
        const int traced = rig::TraceLogText().GetLength();
        EXPECT_THAT(ChooseConsumablesChanges(log, row.status, row.now, memory), ElementsAreArray(row.changes));
        EXPECT_EQ(settings, row.settings);
        const CString trace = rig::TraceLogText().Mid(traced);
        EXPECT_EQ(trace.Contains(L"m_nConsumablesViewCtrl = 3"), row.now.mode == kConsumablesForEveryStatus);
        EXPECT_FALSE(trace.Contains(L"CDetail::CheckInkTankDisp")) << "the choice writes in the window's scope";
    }
}

TEST(PaperWait, BeginsWithTheStatusAndLastsAsLongAsThePrinterReportsThePaper)
{
    QO_PRINTER_STATUS record = Record(kNoCode);
    EXPECT_EQ(PaperWaitStatus(Status(record, StatusNumber::PaperLowFeet), false), StatusNumber::PaperLowWaitFeet);
    EXPECT_FALSE(PaperWaitStatus(Status(record, StatusNumber::PaperLowFeet), true));
    record.paperRemain = {.reported = true, .unit = PaperRemainUnit::Sheets};
    EXPECT_EQ(PaperWaitStatus(Status(record), true), StatusNumber::PaperLowWaitSheets);
    EXPECT_FALSE(PaperWaitStatus(Status(record), false));
}

} // namespace

TEST(InkPopUpMarks, AreFoundByPrinterNameOnlyWhenTheyOpenWithEveryRight)
{
    const CString printer = L"\\\\server\\Printer";
    EXPECT_FALSE(CheckBPM_APopup(printer));
    {
        const UniqueHandle mark(CreateMutexW(nullptr, FALSE, L"_BPM_APOP_MUTEX___server_Printer"));
        EXPECT_TRUE(CheckBPM_APopup(printer));
        EXPECT_FALSE(CheckInitiallFillPopup(printer));
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor};
    const UniqueHandle waitOnly(CreateMutexW(&attributes, FALSE, L"_INITIAL_FILL_MUTEX___server_Printer"));
    LocalFree(descriptor);
    ASSERT_TRUE(waitOnly);
    EXPECT_FALSE(CheckInitiallFillPopup(printer));
}
