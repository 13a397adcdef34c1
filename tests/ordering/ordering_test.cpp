/*
 * Follows orders for ink, waste pads and maintenance boxes from the stored levels to the options
 * the order program receives. The fixture installs a sample driver with the ordering module and a
 * recorder in place of that program; Serve then makes the printer the application's current one
 * and takes over its registry key. Later steps read the key's values or wait for a recorded run.
 * Open pop-ups are played with named mutexes, some held by another process. Driver changes that
 * are read while the printer is being served must come before Serve.
 */
#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "comm/qb_interface.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "ordering/ink_monitor.h"
#include "ordering/ink_order.h"
#include "ordering/mainte_order.h"
#include "ordering/marketing_consent.h"
#include "ordering/menu_order.h"
#include "ordering/order_popups.h"
#include "ordering/resource_ids.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "standins/driver/ordering_module.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/programs.h"
#include "status/status_info.h"
#include "statuswindow/order_cycle.h"
#include "support/background.h"
#include "support/child_process.h"
#include "support/rig.h"
#include "support/wait.h"
#include "support/window.h"

#include <sddl.h>

#include <list>

namespace kelv {
namespace {

using rig::HasText;
using standin::ordering::kOrderProgram;
using testing::Not;

class Ordering : public testing::Test
{
protected:
    explicit Ordering(standin::Model model = standin::Model::Desktop) : driver(standin::InstallDriver({.model = model}))
    {
        // The order program becomes a recorder that keeps the options of its runs for
        // OptionsOfRun.
        standin::ordering::Install(driver, standin::programs::kRecorder);
    }

    void Serve()
    {
        rig::ServePrinter(driver);
        // Empty until now, so tests that read stored values have to call Serve first.
        key = GetApp().baseInfo.currentUserKey;
    }

    DWORD Stored(const wchar_t* name) const { return CRegistry(HKEY_CURRENT_USER, key).QueryDWORDValue(name); }

    static std::unique_ptr<CPrinterStatus> StatusOf(const standin::printer::StatusReply& reply)
    {
        return CStatusInfo().CreateStatusObject({.channel = QBCH_D4, .reply = reply.Binary()});
    }

    static CString OptionsOfRun(std::size_t number)
    {
        // The program runs in a process of its own and may record its options after the call has
        // returned. Runs are counted from 1.
        EXPECT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(kOrderProgram).size() >= number; }));
        return standin::programs::Runs(kOrderProgram).at(number - 1).options;
    }

    const standin::DriverPackage driver;
    // Built from the driver, which must therefore be declared before it.
    const OrderPrinter printer{driver.printerName, driver.driverName, driver.portName, driver.modelId};
    CString key;
};

class LargeOrdering : public Ordering
{
protected:
    LargeOrdering() : Ordering(standin::Model::LargeFormat) {}
};

TEST(PopupLevel, IsTheThresholdThatWasCrossed)
{
    // The result is the lowest line that the ink has reached: 7 is past 20 and 10 but not 5, which
    // gives 10. An ink still at its order level gives nothing, and an empty one gives 0 even
    // without an order level.
    const struct
    {
        DWORD lowest, orderLevel;
        std::optional<DWORD> due;
    } kCases[] = {{19, 20, 20},           {7, 20, 10},          {3, 20, 5}, {25, 30, 0}, {0, 0, 0}, {20, 20, {}},
                  {1, kNoOrderLevel, {}}, {0, kNoOrderLevel, 0}};
    for (const auto& [lowest, orderLevel, due] : kCases)
        EXPECT_EQ(DuePopupLevel(lowest, orderLevel, kDefaultBorderLines), due) << lowest << " under " << orderLevel;
    EXPECT_EQ(DuePopupLevel(2, 8, {30, 15, 8, 2}), 2u);
}

TEST_F(Ordering, ThresholdsGiveTheOrderLevel)
{
    Serve();
    // The new level is the line after the last one the ink has fallen below: 19 is below 20, so 10
    // is next. With 10,20,5,0 an ink at 15 gets 5, the line after 20. If no line follows, the last
    // stays, 15 for 30,15. A fifth line is ignored, and a piece that is no number counts as 0.
    const struct
    {
        const wchar_t* text;
        DWORD remaining, level;
    } kCases[] = {{L"", 20, 20},     {L"", 19, 10},       {L"", 5, 5},           {L"", 4, 0},
                  {L"30,15", 0, 15}, {L" +30,x,", 29, 0}, {L"10,20,5,0", 15, 5}, {L"9,8,7,6,5", 0, 6}};
    for (const auto& [text, remaining, level] : kCases) {
        // The text is in place before the order object is made, and each row makes a new one.
        standin::SetOrderingLink(driver, L"BorderLine", text);
        CInkOrder order;
        EXPECT_TRUE(order.SetOrderLevel(key, remaining));
        EXPECT_EQ(order.GetOrderLevel(key), level) << CString(text) << " at " << remaining;
    }
}

TEST_F(LargeOrdering, OnlyNineSlotsHaveLevelsAndSeedingKeepsThoseThatExist)
{
    driver.SetProfileKey(L"TremaxShowMBStatus", 1);
    Serve();
    CInkOrder order;
    // Set before the seeding, which must leave this 10 alone while slots without a value get 20.
    WriteOrderValue(key, L"InkOrderLevel_2", 10);
    EXPECT_TRUE(order.InitOrderLevel(key));
    EXPECT_EQ(order.GetOrderLevel(key), 10u);
    EXPECT_EQ(Stored(L"InkOrderLevel_9"), 20u);
    order.SetOrderLevel(key, 0);
    // Setting levels stops at the ninth slot, so the tenth still has no value.
    EXPECT_EQ(Stored(L"InkOrderLevel_10"), CRegistry::kNoValue);

    EXPECT_FALSE(order.InitOrderLevel(key + L"\\Missing"));
    EXPECT_FALSE(order.SetOrderLevel({}, 0));
}

TEST_F(Ordering, ADriverWithoutATankTypeStoresNothing)
{
    Serve();
    // The stored 10 shows that the missing tank type hides even an existing level.
    WriteOrderValue(key, L"InkOrderLevel_1", 10);
    driver.RemoveImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType");
    CInkOrder order;
    EXPECT_EQ(order.GetOrderLevel(key), kNoOrderLevel);
    EXPECT_FALSE(order.InitOrderLevel(key));
    order.SetInkReplaced(key);
    order.SetDisableState(key, 1);
    EXPECT_EQ(Stored(kInkReplacedValue), CRegistry::kNoValue);
    EXPECT_EQ(Stored(L"InkOrderDisable"), CRegistry::kNoValue);
    EXPECT_FALSE(order.CallInkOrder(*StatusOf(standin::printer::SampleStatus(driver.model)), 0));

    // Popups are allowed as long as nothing is stored about them; a stored 2 turns them off, and a
    // new object sees that.
    EXPECT_TRUE(order.IsEnablePopup());
    CInkOrderInfo::WriteIoEnablePopup(2);
    EXPECT_FALSE(CInkOrderInfo(printer).IsEnablePopup());
}

TEST_F(LargeOrdering, CodesAreHexadecimalOnlyInAnOrderForPackedCartridges)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<ICViewType>6", "<ICViewType>2");
    Serve();
    const auto status = StatusOf(standin::printer::SampleStatus(driver.model));
    ASSERT_TRUE(CInkOrder().CallInkOrder(*status, 7));
    EXPECT_THAT(OptionsOfRun(1), HasText(L" /T \"\"\n"));
    // The last two codes are ten and eleven: 0A and 0B in this order, but 10 and 11 in the
    // invitation that follows.
    EXPECT_THAT(OptionsOfRun(1), HasText(L"/N \"0001020304050708\"\n/IC \"0103040506070A0B\"\n"));
    ASSERT_TRUE(CInkOrder().CallInvitation(*status, 1));
    EXPECT_THAT(OptionsOfRun(2), HasText(L"/IC \"0103040506071011\"\n"));

    // The program of those runs may not have ended yet, and a running program's file cannot be removed.
    ASSERT_TRUE(rig::WaitUntil([&] { return DeleteFileW(driver.PathOf(kOrderProgram).c_str()) != FALSE; }));
    // With the program's file gone the order fails, while the invitation still reports success.
    // Once the DepExe setting is removed too, the order succeeds again, until the ordering module
    // itself is missing.
    EXPECT_FALSE(CInkOrder().CallInkOrder(*status, 0));
    EXPECT_TRUE(CInkOrder().CallInvitation(*status, 0));
    driver.RemoveDriverSetting(L"DepExe");
    EXPECT_TRUE(CInkOrder().CallInkOrder(*status, 0));
    driver.RemoveFile(standin::ordering::kModule);
    EXPECT_FALSE(CInkOrder().CallInkOrder(*status, 0));
}

TEST_F(Ordering, APadOrderRepeatsThePrintersCounters)
{
    Serve();
    auto reply = standin::printer::SampleStatus(driver.model);
    reply.fields[0x37] = {2, 0x01, 0xAB, 0x02, 0x00};
    const auto status = StatusOf(reply);
    const auto unknown = CStatusInfo().CreateStatusObject({.number = StatusNumber::Searching});
    const CMainteOrder order;

    ASSERT_TRUE(order.CallMainteOrder(status.get(), MaintenancePart::WastePad));
    // The field is repeated in hexadecimal after its length: five bytes give 05, then 02 01 AB 02
    // 00.
    EXPECT_THAT(OptionsOfRun(1), HasText(L" /O \"USB001\"\n/WPB \"050201AB0200\"\n"));
    ASSERT_TRUE(order.CallMainteOrder(unknown.get(), MaintenancePart::WastePad));
    // A status that was made without a reply has no counters, and zeros are sent for them.
    EXPECT_THAT(OptionsOfRun(2), HasText(L"/WPB \"0000\"\n"));
    ASSERT_TRUE(order.CallMainteOrder(status.get(), MaintenancePart::Box));
    // An order for a box carries no pad counters, though the same status has them.
    EXPECT_THAT(OptionsOfRun(3), testing::AllOf(HasText(L" /MA\n /P"), Not(HasText(L"/WPB"))));

    EXPECT_FALSE(order.CheckMaintePopupState(key));
    const InstanceMarker box(L"/KEY P0000000000000000/MOD K_ORDER.EXE");
    EXPECT_TRUE(order.CheckMaintePopupState(key));
    // Backslashes in the queue's name become underscores, so two of the three in a row stand for
    // the ones before the server.
    const InstanceMarker pad(L"WASTEPAD_FY11___server_queue");
    EXPECT_TRUE(CMainteOrder::CheckPopupStateFY11(L"\\\\server\\queue"));

    // Options are separated by line breaks, so one inside the port name would start an option of
    // its own. The order is refused instead.
    GetApp().baseInfo.portName = L"USB001\n/MON";
    EXPECT_FALSE(order.CallMainteOrder(nullptr, MaintenancePart::Box)) << "a name cannot add an option";
}

TEST_F(Ordering, APopUpCountsOnlyWhereItsMutexOpensWithFullAccess)
{
    Serve();
    const CMainteOrder order;
    const std::pair<const wchar_t*, std::function<bool()>> probes[] = {
        {L"K_R58GIW___server_queue", [] { return CInkOrder::CheckPopupState(L"\\\\server\\queue"); }},
        {L"WASTEPAD_FY11___server_queue", [] { return CMainteOrder::CheckPopupStateFY11(L"\\\\server\\queue"); }},
        {L"/KEY P0000000000000000/MOD K_ORDER.EXE", [&] { return order.CheckMaintePopupState(key); }},
    };
    // Each probe is asked without a mutex, with one that may only be waited on, and with one that
    // opens fully; just the last counts as a pop-up.
    for (const auto& [name, probe] : probes) {
        EXPECT_FALSE(probe()) << CString(name);
        {
            SecurityAttributes waitOnly(L"D:(A;;0x00100000;;;WD)");
            const InstanceMarker shown(name, waitOnly.Get());
            ASSERT_TRUE(shown.IsFirst());
            EXPECT_FALSE(probe()) << CString(name) << " may only be waited on";
        }
        // The marker above is gone by now. Were it still held, this would join the existing mutex
        // with its narrow rights and the probe would fail.
        const InstanceMarker shown(name);
        EXPECT_TRUE(probe()) << CString(name);
    }

    // Nine characters and 261 more make 270, over the limit. The mutex does exist, so it is the
    // length that leads to the refusal.
    const CString longKey = L"Software\\" + CString(L'K', MAX_PATH + 1);
    const InstanceMarker shown(BoxPopupMutexName(longKey, kOrderProgram));
    ASSERT_TRUE(shown.IsFirst());
    EXPECT_FALSE(order.CheckMaintePopupState(longKey)) << "a key's name is 260 characters at most";
}

// A pop-up of another program: its mutexes are made with the default descriptor.
RIG_ROLE(HoldPopUpMutexes)
{
    // A list never moves its elements, so the markers stay where they were built.
    std::list<InstanceMarker> held;
    for (const CString& name : arguments)
        held.emplace_back(name);
    // The mutexes last as long as this process does, so it must not return.
    Sleep(INFINITE);
    return 0;
}

TEST_F(Ordering, APopUpOfAnotherProcessIsSeen)
{
    Serve();
    const CMainteOrder order;
    const auto process =
        rig::Process::StartRole(L"HoldPopUpMutexes", {L"K_R58GIW___server_queue", L"WASTEPAD_FY11___server_queue",
                                                      L"/KEY P0000000000000000/MOD K_ORDER.EXE"});
    // The other process makes them in turn: once the last is there, so are the others.
    EXPECT_TRUE(rig::WaitUntil([&] { return order.CheckMaintePopupState(key); }));
    EXPECT_TRUE(CInkOrder::CheckPopupState(L"\\\\server\\queue"));
    EXPECT_TRUE(CMainteOrder::CheckPopupStateFY11(L"\\\\server\\queue"));
}

TEST_F(Ordering, TheInkMonitorIsHeldBack)
{
    Serve();
    const auto start = [&](const wchar_t* code) { return CInkMonitor::InkMonitorExec(printer, code, 3); };
    // Without the slot's key the check refuses, so the key is created next, with the slot number
    // in two digits.
    EXPECT_FALSE(CInkMonitor::PopupCheck(printer.printerName, L"L", 3)) << "the slot has no key";
    CRegistry slot(HKEY_CURRENT_USER, key + L"\\IC_JP\\PopupInk03", CRegistry::Mode::Create);
    EXPECT_FALSE(start(L"L")) << "there is no program";
    // A refused start must not leave a mark, or a later one would be taken for a repetition.
    EXPECT_EQ(slot.QueryDWORDValue(L"Popup", 0), 0u);

    driver.SetDriverSetting(L"INKMONITOR_NAME", driver.PathOf(kOrderProgram));
    {
        // A monitor that is already running keeps another from starting.
        const InstanceMarker running(L"Norvo Jet 40003");
        EXPECT_FALSE(start(L"L"));
    }
    {
        // A mutex of that name that this user may only wait for is no monitor's.
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
        SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor};
        const UniqueHandle waitOnly(CreateMutexW(&attributes, FALSE, L"Norvo Jet 40003"));
        LocalFree(descriptor);
        ASSERT_TRUE(waitOnly);
        EXPECT_TRUE(start(L"L"));
    }
    EXPECT_TRUE(start(L"E"));
    // After L and E a second E is refused, as are LH and an empty code, while H is still accepted.
    // The calls are chained, so each runs because the one before it returned false.
    EXPECT_FALSE(start(L"E") || start(L"LH") || start(L""));
    EXPECT_TRUE(start(L"H"));
    EXPECT_EQ(slot.QueryDWORDValue(L"Popup"), 3u);
    slot.SetDWORDValue(L"IsPopup", 1);
    EXPECT_FALSE(start(L"H"));
}

TEST_F(Ordering, NoNameAddsAnOptionForTheInkMonitor)
{
    Serve();
    CRegistry slot(HKEY_CURRENT_USER, key + L"\\IC_JP\\PopupInk01", CRegistry::Mode::Create);
    driver.SetDriverSetting(L"INKMONITOR_NAME", driver.PathOf(kOrderProgram));
    OrderPrinter named = printer;
    // A line break would add an option, so nothing is started and the slot's Popup value stays 0.
    named.modelId = L"Jet\n/PS \"E\"";
    EXPECT_FALSE(CInkMonitor::InkMonitorExec(named, L"L", 1));
    EXPECT_EQ(slot.QueryDWORDValue(L"Popup", 0), 0u);

    // Quotes are passed on unchanged: they stay within the line of /m11, and the real /PS follows
    // on a line of its own.
    named.modelId = L"Jet\" /PS \"E";
    ASSERT_TRUE(CInkMonitor::InkMonitorExec(named, L"L", 1));
    EXPECT_THAT(OptionsOfRun(1), HasText(L" /m11 \"Jet\" /PS \"E\"\n /PS \"L\"\n /X \"01\"\n"));
}

TEST_F(LargeOrdering, APopupsContentIsReadFromPairs)
{
    using Kind = CInkOrderInfo::SlotKind;
    standin::SetOrderingLink(driver, L"Custom_Msg05", L"Nearly empty");
    standin::SetOrderingLink(driver, L"002", L"C1");
    standin::SetOrderingLink(driver, L"013", L"M1");
    standin::SetOrderingLink(driver, L"113", L"M2");
    Serve();
    CInkOrderInfo info;
    // Levels are pairs of hexadecimal digits, read up to the first character that is none: 2d is
    // 45, z1 is 0, 4z is 0x40 and the single 5 at the end is 0x50. The pairs na, WE and CI have
    // values of their own, 255, 254 and 253. Among the ink codes a blank before the 3 does no
    // harm, and the ninth pair, 09, is not taken.
    info.ReBuildOrderInfo({.printer = printer,
                           .inkRemain = L"2dnaWECIz14z5",
                           .notifyCodes = L"0201031208",
                           .inkCodes = L"01xx 3040506070809"});

    std::vector<DWORD> levels;
    for (int slot = 0; slot < info.RemainingCount(); ++slot)
        levels.push_back(info.GetInkQuantity(slot, Kind::Any).value());
    EXPECT_THAT(levels, testing::ElementsAre(45, 255, 254, 253, 0, 0x40, 0x50));
    EXPECT_THAT(info.InkCodes().first(9), testing::ElementsAreArray({1, 0, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(info.FindSlotByKind(Kind::First, 2), 4);
    EXPECT_EQ(info.FindSlotByKind(Kind::First, 3), std::nullopt);
    EXPECT_EQ(info.GetInkQuantity(1, Kind::Second), 254u);
    EXPECT_EQ(info.GetNotifyCode(8), CInkOrderInfo::kNoNotifyCode);
    EXPECT_EQ(info.CustomTexts()[6], L"Nearly empty");

    EXPECT_EQ(info.GetCartridgeText(Kind::Any, 1, CInkOrderInfo::Number::First), L"");
    // If the driver has one of the two numbers, the other comes back empty and not as its
    // fallback. The fallbacks a and b serve only when both are missing, as for cartridge 3.
    EXPECT_THAT(info.GetCartridgeNumber(1, {L"a", L"b"}).value(), testing::FieldsAre(L"C1", L""));
    EXPECT_THAT(info.GetCartridgeNumber(2, {L"a", L"b"}).value(), testing::FieldsAre(L"M1", L"M2"));
    EXPECT_THAT(info.GetCartridgeNumber(3, {L"a", L"b"}).value(), testing::FieldsAre(L"a", L"b"));
}

TEST_F(Ordering, TheTraysOrderOnlyTraces)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // Gives just the text added by this call, so the lines of earlier orders do not count.
    const auto traceOf = [&](const TrayOrder& order) {
        const int before = rig::TraceLogText().GetLength();
        CallInkOrder2(printer, order);
        return rig::TraceLogText().Mid(before);
    };

    EXPECT_THAT(traceOf({L"MENU"}), Not(HasText(L"mutex name"))) << "the driver names another program";
    // The order goes ahead once the setting names the running program, which here is the test
    // itself.
    driver.SetDriverSetting(L"DepExe", std::wstring(ModulePath(nullptr).View()));
    EXPECT_THAT(traceOf({L"MENU"}), HasText(L"mutex name : /P /M ")) << "the key had to be made";

    // An automatic order without ink levels ends after its mode has been traced. The next one
    // brings levels, and its mode is accepted in lower case.
    EXPECT_THAT(traceOf({L"AUTO15"}), testing::AllOf(HasText(L"sMode = AUTO15"), Not(HasText(L"iOderFlag"))));
    const CString trace = traceOf({L"auto10", L"0509"});
    for (const wchar_t* line : {L"iOderFlag = 5", L"InkLeft = 0509", L"sInkTankType = 1, length = 1",
                                L"Color notify code:empty", L"After InkOrder DoModal"})
        EXPECT_THAT(trace, HasText(line));

    // The mutex name ends with the program's file name. While another holder has it, the order
    // stops before it traces its mode.
    const InstanceMarker running(L"/P P0000000000000000/M " + FileNameOf(ModulePath(nullptr)));
    EXPECT_THAT(traceOf({L"MENU"}), Not(HasText(L"sMode")));
}

// The printer's information, which is set once, turned the driver's registry module on for the rest of the process:
// the maintenance pop-ups leave it on, and a second one reads the driver's keys through it too.
TEST_F(Ordering, TheMaintenancePopupsLeaveTheDriversKeysRedirected)
{
    const CNestLog log(nullptr);
    // The second round starts with the redirection already on and must work as the first did.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(ShowWastePadPopup(printer, nullptr, log));
        EXPECT_TRUE(QOAUDFRegistry::IsRedirecting());
        EXPECT_TRUE(ShowBoxOrderPopup(printer, log));
        EXPECT_TRUE(QOAUDFRegistry::IsRedirecting());
    }
    // Two rounds of two pop-ups, each recorded as one call into the ordering module.
    EXPECT_EQ(standin::ordering::Calls().size(), 4u);
}

TEST_F(Ordering, ThePreferencesAskForConsentOnlyWithTheirOwnResourceModule)
{
    Serve();
    // The application's own resources are loaded and could supply the dialog, so its absence is
    // due to the missing module named below.
    const ScopedResourceModule application(driver.resourceModule.c_str());
    ASSERT_TRUE(application);
    GetApp().baseInfo.resourceName = driver.PathOf(L"missing.dll").c_str();
    // A dialog would hold up the calling thread, so the call runs in the background while this
    // thread looks for the window. If one appears, it is reported and closed, which lets the call
    // finish.
    rig::Background call([&] {
        AskMarketingConsent(GetDesktopWindow(), driver.printerName);
        return true;
    });
    EXPECT_TRUE(rig::WaitUntil([&] {
        if (const HWND consent = rig::FindWindowWithControl(IDC_CONSENT_TERMS)) {
            ADD_FAILURE() << "the consent dialog was shown";
            PostMessageW(consent, WM_CLOSE, 0, 0);
        }
        return call.IsDone();
    }));
    EXPECT_TRUE(InstanceMarker(L"MARKETING_AND_DATA_PREF_DLG_MUOBJNAME").IsFirst()) << "the mutex was released";
}

} // namespace
} // namespace kelv
