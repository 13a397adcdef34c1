#include "common/connection_checker_list.h"
#include "common/registry.h"
#include "common/shared_section.h"
#include "common/side_logs.h"
#include "common/tray_icon_list.h"
#include "common/window_list.h"
#include "platform/thread.h"
#include "standins/driver/driver_package.h"
#include "support/child_process.h"
#include "support/installation.h"
#include "support/rig.h"
#include "support/window.h"

using namespace kelv;
using testing::ElementsAre;

namespace {

HWND NewWindow(const wchar_t* title = L"")
{
    return CreateWindowW(L"STATIC", title, WS_POPUP | (*title ? WS_VISIBLE : 0), 0, 0, 9, 9, nullptr, nullptr, nullptr,
                         nullptr);
}

WindowRegistration Register(const CString& port, HWND window, AppSel kind = AppSel::StatusWindow)
{
    return MultiExecuteCheck({}, port, kind, window);
}

template <typename T>
T At(HANDLE section, size_t offset)
{
    T value{};
    std::memcpy(&value, &SectionView(section, FILE_MAP_READ).Bytes()[offset], sizeof value);
    return value;
}

RIG_ROLE(OtherHost)
{
    const auto status = Register(L"usb001", NewWindow());
    if (status.result != ExecuteCheck::AlreadyRunning || rig::TextOf(status.existing) != L"Status")
        return 1;
    const HWND window = NewWindow(L"Preferences");
    const auto preferences = Register(L"USB001", window, AppSel::Preferences);
    return rig::WaitUntilClosed(window) ? 0 : 2;
}

TEST(WindowList, TwoProcessesSeeEachOther)
{
    const HWND status = NewWindow(L"Status");
    const auto first = Register(L"USB001", status);
    ASSERT_EQ(first.result, ExecuteCheck::First);

    const auto other = rig::Process::StartRole(L"OtherHost");
    ASSERT_TRUE(rig::WaitUntil([] { return GetWindowFromMapFile({}, L"USB001", AppSel::Preferences) != nullptr; }));
    EXPECT_EQ(rig::TextOf(Register(L"USB001", status, AppSel::Preferences).existing), L"Preferences");

    CloseMapWindowsOfPrinter({}, L"USB002");
    EXPECT_TRUE(IsWindow(status));
    CloseAllMapWindows();
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_FALSE(IsWindow(status));
    // Neither window took itself out.
    EXPECT_EQ(Register(L"USB001", NewWindow(), AppSel::Preferences).result, ExecuteCheck::First);
}

TEST(WindowList, KeepsTheSharedLayoutAndReusesFreedRecords)
{
    constexpr size_t kRecord = 1066;
    const HWND status = NewWindow();
    const HWND preferences = NewWindow();
    const auto held = Register(L"A", status);
    const HANDLE list = held.section.Get();
    EXPECT_EQ(Register(L"A", preferences, AppSel::Preferences).result, ExecuteCheck::First);
    EXPECT_EQ(At<HWND>(list, 1042), status);
    EXPECT_EQ(At<HWND>(list, 1050), preferences);
    EXPECT_EQ(At<wchar_t>(list, kRecord), kEndMarker);
    EXPECT_EQ(Register(L"A", preferences, AppSel::Foreign2).existing, status);
    EXPECT_EQ(Register(L"A", status, AppSel::StackerMode).result, ExecuteCheck::AlreadyRunning);
    EXPECT_EQ(SethWindowSub({}, L"A", status, AppSel::Preferences), StoreWindowResult::Stored);
    EXPECT_EQ(At<HWND>(list, 1050), status);
    EXPECT_EQ(SethWindowSub({}, L"A", status, AppSel::StackerMode), StoreWindowResult::Stored) << "no slot";
    EXPECT_EQ(SethWindowSub({}, L"B", status, AppSel::Preferences), StoreWindowResult::NotListed);

    RemoveWindowFromMapFile(list, {}, L"A", AppSel::StatusWindow);
    EXPECT_EQ(At<wchar_t>(list, 0), L'A');
    RemoveWindowFromMapFile(list, {}, L"A", AppSel::Preferences);
    EXPECT_EQ(Register(L"B", status).result, ExecuteCheck::First);
    EXPECT_EQ(At<wchar_t>(list, 0), L'B');
    EXPECT_EQ(At<wchar_t>(list, kRecord), kEndMarker);
}

TEST(WindowList, HoldsAtMost499Printers)
{
    const HWND window = NewWindow();
    const auto held = Register(L"0", window);
    EXPECT_EQ(Register(CString(L'x', 520), window).result, ExecuteCheck::Failed);
    for (int port = 1; port < 499; ++port)
        ASSERT_EQ(Register(FormatText(L"%d", port), window).result, ExecuteCheck::First);
    const auto refused = Register(L"One more", window);
    EXPECT_EQ(refused.result, ExecuteCheck::Failed);
    EXPECT_FALSE(refused.section);
    EXPECT_EQ(SethWindowSub({}, L"One more", window, AppSel::StatusWindow), StoreWindowResult::NotListed);
    RemoveWindowFromMapFile(held.section.Get(), {}, L"7", AppSel::StatusWindow);
    EXPECT_EQ(Register(L"One more", window).result, ExecuteCheck::First);

    // Another program's list may have no end marker at all.
    const SectionView bytes(held.section.Get(), FILE_MAP_ALL_ACCESS);
    const wchar_t name = L'x';
    std::memcpy(&bytes.Bytes()[499 * 1066], &name, sizeof name);
    EXPECT_EQ(SethWindowSub({}, L"Nobody", window, AppSel::StatusWindow), StoreWindowResult::NotFoundIn500);
}

TEST(WindowList, TheDriverChoosesTheList)
{
    const auto driver = standin::InstallDriver();
    const HWND window = NewWindow();
    driver.SetDriverSetting(L"MapFileName", L"kelvv9mapfile_ink");
    const auto held = MultiExecuteCheck(driver.printerName, {}, AppSel::StackerMode, window);
    const HANDLE list = held.section.Get();
    EXPECT_EQ(At<HWND>(list, 1082), window);
    EXPECT_EQ(At<wchar_t>(list, 1138), kEndMarker);

    std::uint64_t written = 0x1122334455667788;
    std::uint64_t read = 0;
    EXPECT_TRUE(UpdateAndCheckStckModeMapfile(driver.printerName, {}, written, ExchangeMode::Write, list));
    EXPECT_TRUE(UpdateAndCheckStckModeMapfile(driver.printerName, {}, read, ExchangeMode::Read, list));
    EXPECT_EQ(read, written);
    EXPECT_EQ(At<std::uint64_t>(list, 1090), written);
    EXPECT_FALSE(UpdateAndCheckStckModeMapfile({}, L"USB001", read, ExchangeMode::Read, list));

    driver.SetDriverSetting(L"MapFileName", L"Unknown");
    EXPECT_EQ(MultiExecuteCheck(driver.printerName, {}, AppSel::StatusWindow, window).result, ExecuteCheck::Failed);
    EXPECT_EQ(SethWindowSub(driver.printerName, {}, window, AppSel::StatusWindow), StoreWindowResult::NoList);
}

TEST(TrayIconList, LaterStartsHandTheirPrinterToTheFirst)
{
    EXPECT_EQ(GeneralMultiExecuteCheck(AppSel::StatusWindow, L"A").result, ExecuteCheck::Failed);
    auto first = GeneralMultiExecuteCheck(AppSel::TrayIcon, L"A");
    ASSERT_EQ(first.result, ExecuteCheck::First);
    CList<CString> printers;
    EXPECT_FALSE(CheckUpdateTimingFromMap(first.section, printers));

    for (const wchar_t* name : {L"B", L"C", L"B"})
        EXPECT_EQ(GeneralMultiExecuteCheck(AppSel::TrayIcon, name).result, ExecuteCheck::AlreadyRunning);
    EXPECT_TRUE(CheckUpdateTimingFromMap(first.section, printers));
    EXPECT_THAT(printers, ElementsAre(CString(L"B"), CString(L"C"), CString(L"B")));
    EXPECT_EQ(At<wchar_t>(first.section.Get(), 520), kEndMarker);
}

TEST(TrayIconList, AddingReportsItsOwnOutcome)
{
    const auto first = GeneralMultiExecuteCheck(AppSel::TrayIcon, L"A");
    for (int count = 0; count < 29; ++count) {
        SetLastError(ERROR_SHARING_VIOLATION);
        ASSERT_EQ(SetUpdatePrinterList(first.section.Get(), L"B"), TrayListUpdate::Added);
    }
    EXPECT_EQ(SetUpdatePrinterList(first.section.Get(), L"C"), TrayListUpdate::Failed);
    CList<CString> printers;
    CheckUpdateTiming(first.section.Get(), printers);
    EXPECT_EQ(printers.GetCount(), 29);
    EXPECT_EQ(SetUpdatePrinterList(first.section.Get(), L"C"), TrayListUpdate::Added);
    EXPECT_EQ(At<wchar_t>(first.section.Get(), 0), L'C');
}

TEST(TrayIconList, ACollectionFromAListThatCannotBeWrittenGivesNoResultLine)
{
    const CString path = rig::InstalledScratchPath(L"logs\\rpc.log");
    CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create).SetDWORDValue(L"K_RJYTH", 1);
    ASSERT_TRUE(RpcLogInit(path));
    const auto first = GeneralMultiExecuteCheck(AppSel::TrayIcon, L"A");
    ASSERT_EQ(first.result, ExecuteCheck::First);
    const UniqueHandle readOnly(OpenFileMappingW(FILE_MAP_READ, FALSE, L"KelvV10MapFile_Ink_TI"));
    ASSERT_TRUE(readOnly);
    CList<CString> printers;
    EXPECT_FALSE(CheckUpdateTiming(readOnly.Get(), printers));
    EXPECT_FALSE(CheckUpdateTiming(first.section.Get(), printers)) << "nothing to take over";
    const CString log = rig::ReadTextFile(path);
    const CString afterFirst = log.Mid(log.Find(L"CheckUpdateTiming() Start") + 1);
    EXPECT_THAT(afterFirst.Left(afterFirst.Find(L"CheckUpdateTiming() Start")), testing::Not(rig::HasText(L"bRet")));
    EXPECT_THAT(afterFirst, rig::HasText(L"CheckUpdateTiming() bRet : 0"));
}

TEST(TrayIconList, AnAbandonedMutexCountsAsAcquired)
{
    UniqueHandle mutex;
    Thread([&] { mutex.Reset(CreateMutexW(nullptr, TRUE, L"Global\\QOKelvora_TrayIcon")); }).Join();
    EXPECT_EQ(GeneralMultiExecuteCheck(AppSel::TrayIcon, L"A").result, ExecuteCheck::First);
}

TEST(ConnectionCheckerList, AListThatIsNotThereOrDoesNotMapGivesNoResultLines)
{
    using Name = wchar_t[260];
    const CString path = rig::InstalledScratchPath(L"logs\\checker.log");
    CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create).SetDWORDValue(L"K_RJYTH", 1);
    ASSERT_TRUE(RpcLogInit(path));

    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A"));
    CString log = rig::ReadTextFile(path);
    EXPECT_THAT(log, rig::HasText(L"CheckUpdateTiming() Start"));
    EXPECT_THAT(log, testing::Not(rig::HasText(L"bRet"))) << "no list";

    const UniqueHandle section = CreateSharedFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 100 * sizeof(Name),
                                                         L"KelvConnectionChecker_Monitor_MapFile");
    CRegistry settings(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", CRegistry::Mode::Create);
    settings.SetDWORDValue(L"MaxMonitoringPrinters", 1000);
    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A"));
    EXPECT_FALSE(IsPrinterInMonitoringMap(L"A"));
    log = rig::ReadTextFile(path);
    EXPECT_THAT(log, testing::Not(rig::HasText(L"bRet"))) << "more records than the list holds";

    settings.SetDWORDValue(L"MaxMonitoringPrinters", 100);
    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A"));
    log = rig::ReadTextFile(path);
    const int result = log.Find(L"CheckUpdateTiming() bRet : 0");
    ASSERT_GE(result, 0);
    EXPECT_GT(log.Find(L"bRet : 0", result + 1), result) << "and again once the mutex is released";
}

TEST(ConnectionCheckerList, IsReadUpToItsEndOrTheConfiguredSize)
{
    using Name = wchar_t[260];
    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A"));
    const UniqueHandle section = CreateSharedFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 100 * sizeof(Name),
                                                         L"KelvConnectionChecker_Monitor_MapFile");
    const SectionView view(section.Get(), FILE_MAP_WRITE);
    const auto names = view.Records<Name>(4);
    std::ranges::fill(names[0], L'x');
    SetFieldText(names[1], L"A");
    names[2][0] = kEndMarker;
    SetFieldText(names[3], L"B");
    EXPECT_TRUE(IsAlreadyMonitoringConnectionChecker(L"a"));
    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"B"));

    CRegistry settings(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", CRegistry::Mode::Create);
    for (const DWORD count : {1, 1000}) {
        settings.SetDWORDValue(L"MaxMonitoringPrinters", count);
        EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A")) << count;
    }

    // A 32-bit connection checker keeps its setting in the other view.
    settings.Close();
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith"), ERROR_SUCCESS);
    EXPECT_TRUE(IsAlreadyMonitoringConnectionChecker(L"A")) << "100 records without a setting";
    CRegistry other;
    ASSERT_TRUE(other.Create(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", KEY_ALL_ACCESS | KEY_WOW64_32KEY));
    other.SetDWORDValue(L"MaxMonitoringPrinters", 1);
    EXPECT_FALSE(IsAlreadyMonitoringConnectionChecker(L"A"));
    other.Close();
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"software\\NORVO\\Cobrith", KEY_WOW64_32KEY, 0);
}

} // namespace
