#include "app/texts.h"
#include "common/registry.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "platform/module.h"
#include "platform/private_folder.h"
#include "printer/target_list.h"
#include "settings/about_versions.h"
#include "settings/agent_wait_dlg.h"
#include "settings/dialog_controls.h"
#include "settings/document_properties.h"
#include "settings/preferences_dlg.h"
#include "settings/preferences_help.h"
#include "settings/resource_ids.h"
#include "settings/status_service.h"
#include "settings/target_printer.h"
#include "settings/tray_launch.h"
#include "settings/user_setup.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "standins/services/status_agent.h"
#include "standins/spooler/spooler.h"
#include "support/background.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/shell_folders.h"
#include "support/window.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <filesystem>
#include <regex>
#include <utility>

using namespace kelv;
namespace programs = standin::programs;
namespace spooler = standin::spooler;

namespace {

class Settings : public testing::Test
{
protected:
    const standin::DriverPackage driver = standin::InstallDriver();
    const PrinterNames names{driver.driverName, driver.modelId, driver.printerName};
};

TEST_F(Settings, PrinterNamesAreCleanedAndResolved)
{
    EXPECT_EQ(SplitPrinterFriendlyName(L"Office  ,Ne00:"), L"Office ");
    EXPECT_EQ(SplitPrinterFriendlyName(L",Ne00:"), L"");

    spooler::InstallPrinter({.name = L"\\\\host\\share", .driver = driver.driverName, .alias = L"\\\\CSR|host\\{1}"});
    spooler::SetDataText(L"\\\\host\\share", L"printerName", L"Office", L"DsSpooler");
    EXPECT_EQ(GetRealFriendlyName(L"\\\\CSR|host\\{1}"), L"\\\\host\\Office");
    EXPECT_EQ(GetRealFriendlyName(L"\\\\this\\NORVO JET 400"), L"Norvo Jet 400");
    EXPECT_EQ(GetRealFriendlyName(L"Nobody"), L"");
}

TEST_F(Settings, AKeyTakesTheFirstNumberThatIsFreeOrItsOwn)
{
    const auto key = [](int number) { return NumberedTargetKey(TargetList::Local, number); };
    EXPECT_EQ(CreateMonitoringReg(L"a"), key(0));
    EXPECT_EQ(CreateMonitoringReg(L"b"), key(1));
    EXPECT_EQ(CreateMonitoringReg(L"B"), key(1));
    EXPECT_EQ(FindTargetPrinterSubkey(L"B"), CString(L"P0000000000000001"));
    EXPECT_EQ(FindTargetPrinterSubkey(L"b"), std::nullopt);
    DeleteTargetPrinter(key(0));
    EXPECT_EQ(CreateMonitoringReg(L"B"), key(0));
}

// Each key above the list is named by its path before the list's keys are tried, whether the list is new or not.
TEST_F(Settings, MakingAKeyTracesTheLevelsAboveTheList)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    ASSERT_FALSE(CRegistry(HKEY_CURRENT_USER, kLocalTargetList).IsOpen());
    ASSERT_TRUE(CreateMonitoringReg(L"a"));
    ASSERT_TRUE(CreateMonitoringReg(L"b"));

    const CString trace = rig::TraceLogText();
    int at = 0;
    for (const wchar_t* printer : {L"a", L"b"}) {
        SCOPED_TRACE(printer);
        const CString lines[] = {
            FormatText(L"lpPrinterName = %s, lpRegBuff = , dwRegBuffSize = 260\n", printer),
            L"szLayerKey = Software continue\n",
            L"szLayerKey = Software\\NORVO continue\n",
            L"szLayerKey = Software\\NORVO\\KELV3 continue\n",
            L"szLayerKey = Software\\NORVO\\KELV3\\KELVData continue\n",
            L"szSubKey = P0000000000000000\n",
        };
        for (bool first = true; const CString& line : lines) {
            const int found = trace.Find(line, at);
            ASSERT_GE(found, at) << line;
            // After the first, each follows the one before, with only its head between them.
            static const std::wregex kHead(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; *");
            if (!std::exchange(first, false))
                EXPECT_TRUE(std::regex_match(std::wstring(trace.Mid(at, found - at).GetString()), kHead)) << line;
            at = found + line.GetLength();
        }
    }
    int layers = 0;
    for (int found = trace.Find(L"szLayerKey"); found >= 0; found = trace.Find(L"szLayerKey", found + 1))
        ++layers;
    EXPECT_EQ(layers, 8);
}

TEST_F(Settings, APrinterWithoutAKeyLeavesTheUnnamedRunValueAlone)
{
    driver.InstallFile(programs::kRecorder, L"TRAY.EXE");
    driver.SetDriverSetting(L"K_RBOL", L"DRIVERDIR\\TRAY.EXE");
    CRegistry run(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Create);
    run.SetStringValue(L"", L"other");
    RegStartupEntry(names, L"USB001");
    for (const bool on : {true, false}) {
        UpdateTrayIconRunEntry(on, names, L"USB001");
        UpdateTrayIconRunEntry(on, {}, {});
    }
    EXPECT_EQ(run.QueryStringValue(L""), L"other");
}

TEST_F(Settings, WithoutAnOptionFileNothingIsStarted)
{
    std::optional<rig::PlayedElevation> elevation(std::in_place, GetModuleHandleW(nullptr), false);
    driver.InstallFile(programs::kRecorder, L"K_R67ZA9.EXE");
    ASSERT_TRUE(StartTrayIconProgram(false, names, L"USB001"));
    ASSERT_TRUE(rig::WaitUntil([] { return programs::Runs(L"K_R67ZA9.EXE").size() == 1; }));

    SetEnvironmentVariableW(L"TMP", L"C:\\no\\such\\folder");
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        EXPECT_FALSE(StartTrayIconProgram(on, names, L"USB001"));
    }
    EXPECT_EQ(programs::Runs(L"K_R67ZA9.EXE").size(), 1u);

    // An elevated host needs no temporary folder of the user's, and names its own file by its full path.
    elevation.reset();
    elevation.emplace(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(StartTrayIconProgram(false, names, L"USB001"));
    ASSERT_TRUE(rig::WaitUntil([] { return programs::Runs(L"K_R67ZA9.EXE").size() == 2; }));
    const programs::Run run = programs::Runs(L"K_R67ZA9.EXE")[1];
    EXPECT_TRUE(LiesInside(run.optionFile, PrivateFolderParent(true))) << run.optionFile;
    EXPECT_EQ(run.options, L"/P \"" + names.printerName + L"\"\n/O \"USB001\"\n/M \"" + names.modelId + L"\"\n/R\n");
}

TEST_F(Settings, AFirstTrayIconStartLeavesNoOptionFileWithoutItsProgram)
{
    const auto anyOptionFile = [] {
        WIN32_FIND_DATAW found;
        return static_cast<bool>(UniqueFind(FindFirstFileW(TempFolder() + L"K_R*", &found)));
    };
    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_FALSE(ExecuteIcon(names, 1));
    EXPECT_THAT(rig::TraceLogText(), testing::HasSubstr(L"can't get icon path."));
    EXPECT_FALSE(anyOptionFile());

    driver.SetDriverSetting(L"K_RBOL", L"DRIVERDIR\\TRAY.EXE");
    EXPECT_FALSE(ExecuteIcon(names, 1)) << "the program is not there";
    EXPECT_FALSE(anyOptionFile());

    driver.InstallFile(programs::kRecorder, L"TRAY.EXE");
    ASSERT_TRUE(ExecuteIcon(names, 0));
    ASSERT_TRUE(ExecuteIcon(names, 0xFFFFFFFE));
    ASSERT_TRUE(rig::WaitUntil([] { return programs::Runs(L"TRAY.EXE").size() == 2; }));
    const CString lines = L"/P" + FormatText(L"%d", names.printerName.GetLength()) + L" \"" + names.printerName +
                          L"\"\n/M" + FormatText(L"%d", names.modelId.GetLength()) + L" \"" + names.modelId + L"\"\n";
    EXPECT_THAT(programs::Runs(L"TRAY.EXE"),
                testing::UnorderedElementsAre(testing::Field(&programs::Run::options, lines + L"/R\n/I\n"),
                                              testing::Field(&programs::Run::options, lines + L"/I\n")));
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, testing::HasSubstr(L"dwIconInfo : 0\n"));
    EXPECT_THAT(trace, testing::HasSubstr(L"dwIconInfo : -2\n")) << "as the setting holds it";
    EXPECT_THAT(trace, testing::HasSubstr(L"Execute - \""));
    EXPECT_THAT(trace, testing::HasSubstr(L"success execute."));
}

bool IsRunning(const wchar_t* image)
{
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof(PROCESSENTRY32W)};
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, image) == 0)
            return true;
    }
    return false;
}

using SleepFunction = void(WINAPI*)(DWORD);
SleepFunction g_sleep = nullptr;

// The refresh gives the program that removes the service ten waits of half a second to end and free its copy, which a
// busy machine can outlast under emulation: each of its waits ends here only once that program has ended.
void WINAPI SleepUntilTheServiceProgramHasEnded(DWORD milliseconds)
{
    g_sleep(milliseconds);
    (void)rig::WaitUntil([] { return !IsRunning(L"K_R83FL5.EXE"); });
}

TEST_F(Settings, AServiceIsRefreshedByWriteTimeAndNotInstalledWithoutItsCopy)
{
    const CString folder = SpecialFolder(CSIDL_PROGRAM_FILES_COMMON) + L"\\NORVO\\VUD!3 ERER";
    const std::filesystem::path copy((folder + L"\\K_R83FL5.EXE").View());
    std::filesystem::remove_all(folder.View());
    const StatusService service(StatusService::Kind::PrintMonitor, names);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_FALSE(service.Install());
    const CString unreadable = rig::TraceLogText();
    EXPECT_THAT(unreadable, testing::HasSubstr(L"Source ServiceName : "));
    EXPECT_THAT(unreadable, testing::Not(testing::HasSubstr(L"Destination ServiceName")))
        << "the program cannot be read";
    EXPECT_THAT(unreadable, testing::Not(testing::HasSubstr(L"StatusService"))) << "no scope of its own";

    driver.InstallFile(programs::kRecorder, L"K_R83FL5.EXE");
    CreateFolders(folder);
    std::filesystem::copy_file(driver.PathOf(L"K_R83FL5.EXE"), copy);
    const auto written = std::filesystem::last_write_time(driver.PathOf(L"K_R83FL5.EXE"));
    std::filesystem::last_write_time(copy, written + std::chrono::hours(1));
    EXPECT_FALSE(service.IsUpdateNeeded());
    std::filesystem::last_write_time(copy, written - std::chrono::hours(1));
    {
        const rig::ScopedImportPatch sleep(GetModuleHandleW(nullptr), "Sleep",
                                           reinterpret_cast<void*>(&SleepUntilTheServiceProgramHasEnded));
        ASSERT_NE(sleep.Former(), nullptr);
        g_sleep = reinterpret_cast<SleepFunction>(sleep.Former());
        EXPECT_TRUE(service.Update());
    }
    ASSERT_TRUE(rig::WaitUntil([] { return programs::Runs(L"K_R83FL5.EXE").size() == 2; }));
    EXPECT_THAT(programs::Runs(L"K_R83FL5.EXE"),
                testing::UnorderedElementsAre(testing::Field(&programs::Run::arguments, L"/R"),
                                              testing::Field(&programs::Run::arguments, L"/IS")));
    EXPECT_FALSE(service.IsUpdateNeeded());
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"Destination ServiceName : " + CString(copy.c_str())));

    const UniqueHandle inUse(
        CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(service.IsUpdateNeeded()) << "a copy in use is read all the same";
    EXPECT_FALSE(service.Install());
}

// Each user may set CommonProgramFiles for every process of theirs, an elevated one too, and Windows' shell names the
// folder by it (played: Wine's reads the registry): the service's program is copied into, and started from, the
// common program-files folder that the machine's registry names, in a host of either kind.
TEST_F(Settings, AServicesCopyGoesWhereTheMachineAndNotTheUsersEnvironmentSays)
{
    // Wine's shell answers as the machine's registry has it.
    const CString machines = SpecialFolder(CSIDL_PROGRAM_FILES_COMMON) + L"\\NORVO\\VUD!3 ERER\\K_R83FL5.EXE";
    const CString users = rig::ScratchPath(L"users common files");
    ASSERT_TRUE(CreateFolders(users));
    ASSERT_TRUE(SetEnvironmentVariableW(L"CommonProgramFiles", users));
    driver.InstallFile(programs::kRecorder, L"K_R83FL5.EXE");
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ShellFoldersFromEnvironment shell(self);
    const rig::PlayedElevation played(self, true);
    ASSERT_TRUE(shell.IsPlayed() && played.IsPlayed());
    ASSERT_EQ(SpecialFolder(CSIDL_PROGRAM_FILES_COMMON), users);
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        // A program that runs cannot be replaced.
        ASSERT_TRUE(rig::WaitUntil([] { return !IsRunning(L"K_R83FL5.EXE"); }));
        DeleteFileW(machines);
        const StatusService service(StatusService::Kind::PrintMonitor, names);
        EXPECT_TRUE(service.Install());
        EXPECT_TRUE(FileExists(machines));
        EXPECT_FALSE(PathIsListed(JoinPath(users, L"NORVO")));
        const size_t runs = isElevated ? 1 : 2;
        ASSERT_TRUE(rig::WaitUntil([&] { return programs::Runs(L"K_R83FL5.EXE").size() == runs; }));
        EXPECT_THAT(programs::Runs(L"K_R83FL5.EXE").back().commandLine, rig::HasText(machines));
    }
}

TEST_F(Settings, TheDriverMayStoreTheUsersDefaultItself)
{
    EXPECT_FALSE(ShowDefaultDocumentProperties(nullptr, names.printerName));
    spooler::AnswerPropertiesDialog(5);
    EXPECT_TRUE(ShowDefaultDocumentProperties(nullptr, names.printerName));
    EXPECT_EQ(spooler::FindPrinter(driver.printerName)->copies, 5);

    MakeDefaultPrinter(L"Office", L"winspool", L"Ne00:");
    wchar_t device[MAX_PATH] = {};
    GetProfileStringW(L"windows", L"device", L"", device, MAX_PATH);
    WriteProfileStringW(L"windows", L"device", nullptr);
    EXPECT_STREQ(device, L"Office,winspool,Ne00:");
}

TEST_F(Settings, TheCommunicationVersionDependsOnTheGeneration)
{
    EXPECT_EQ(ReadAboutVersions(names).communication, std::nullopt);
    standin::SetMachineText(kQbapiInfoKey, L"QBAPI2Version", L"2.10");
    standin::SetMachineText(kQbapiInfoKey, L"QBAPI4Version", L"1.5");
    const struct
    {
        int declared;
        const wchar_t *module, *network, *base;
        int agentType;
        std::optional<CString> shown;
    } kCases[] = {
        {0, L"qbapi3.dll", L"", L"4.00", 0, std::nullopt},
        {1, L"QBAPI4.DLL", L"NET", L"4.00", 1, L"4.00"},
        {2, L"X.DLL", L"NET", L"4.00", 1, L"2.10 / 4.00"},
        {0, L"QBAPI2.DLL", L"", L"4.00", 1, L"2.10"},
        {7, L"X.DLL", L"NET", L"", 0, L"1.5"},
        {4, L"X.DLL", L"", L"4.00", 1, std::nullopt},
        {4, L"X.DLL", L"NET", L"", 1, std::nullopt},
        {4, L"X.DLL", L"NET", L"4.00", 1, L"1.5 / 4.00"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        driver.SetDriverSetting(L"QBAPI_VERSION", row.declared);
        driver.SetDriverSetting(L"QBAPI32", row.module);
        driver.SetDriverSetting(L"ADDNETWORK_NAME", row.network);
        driver.SetDriverSetting(L"SAgentType", row.agentType);
        standin::SetMachineText(kQbapiInfoKey, L"Version", row.base);
        const AboutVersions versions = ReadAboutVersions(names);
        EXPECT_EQ(versions.communication, row.shown);
        EXPECT_EQ(versions.install.has_value(), &row != kCases);
    }
    driver.SetProfileKey(L"RegistryBaseKELV", 1);
    EXPECT_EQ(ReadAboutVersions(names).communication, CString(L"1.5")) << "the registry names no network extension";
    driver.SetProfileKey(L"QOWVER", L"N/A");
    EXPECT_EQ(ReadAboutVersions(names).product, L"") << "the template says so in words";
}

TEST_F(Settings, TheWaitDialogOnItsOwnModuleSwitchesThroughTheSetUpProgram)
{
    namespace agent = standin::status_agent;
    constexpr UINT kSetupDoneMessage = 0x40A;
    driver.InstallFile(programs::kRecorder, L"qbapiset.exe");
    standin::SetMachineText(L"Software\\NORVO\\QBAPIInfo", L"InstallDir", driver.folder);
    for (const CString& module : {CString(), rig::ScratchPath(L"missing.dll")})
        EXPECT_FALSE(CWaitDlg(module, nullptr).Switch(true)) << module;

    {
        rig::Background switching([&] { return CWaitDlg(driver.resourceModule, nullptr).Switch(true); });
        const HWND wait = rig::WaitForWindowWithControl(IDC_AGENT_WAIT_TEXT);
        ASSERT_TRUE(rig::WaitUntil([] { return programs::Runs(L"qbapiset.exe").size() == 1; }));
        EXPECT_THAT(programs::Runs(L"qbapiset.exe")[0].arguments, rig::HasText(L"  /Agt=On"));
        PostMessageW(wait, kSetupDoneMessage, 0, 0);
        EXPECT_TRUE(switching.Join());
        EXPECT_THAT(agent::Calls(), testing::IsEmpty());
    }

    EXPECT_EQ(CWaitDlg(driver.resourceModule, nullptr).DoModal(2), 0) << "the set-up program knows on and off only";

    // The driver has an agent module, which the other constructor takes in place of the set-up program.
    const UniqueModule resources = LoadModule(driver.resourceModule);
    for (const auto& [mode, calls] :
         {std::pair(1, std::vector<CString>{L"InstallSAgent", L"CheckSAgent", L"StartSAgent"}),
          std::pair(0, std::vector<CString>{L"UninstallSAgent"}),
          std::pair(7, std::vector<CString>{L"InstallSAgent"})}) {
        const std::size_t before = agent::Calls().size();
        rig::Background switching([&] { return CWaitDlg(names, resources.Get(), nullptr).DoModal(mode); });
        EXPECT_EQ(switching.Join(), 1) << mode;
        std::vector<CString> made;
        for (std::size_t call = before; call < agent::Calls().size(); ++call)
            made.push_back(agent::Calls()[call].Left(agent::Calls()[call].Find(L'(')));
        EXPECT_EQ(made, calls) << mode;
    }
    EXPECT_THAT(programs::Runs(L"qbapiset.exe"), testing::SizeIs(1));
}

TEST_F(Settings, AMessageIsShownByItsKey)
{
    SetStringsFilePath(driver.stringsFile);
    EXPECT_FALSE(CKelvEnvDlg::ShowMessageByKey(nullptr, L""));
    GetDesktopWindow(); // Loads Wine's display driver before a second thread runs.
    rig::Background call([] { return CKelvEnvDlg::ShowMessageByKey(nullptr, L"IDS_SETUP_MENU"); });
    const HWND box = rig::WaitForWindowShowing(L"Monitoring Preferences");
    EXPECT_EQ(rig::TextOf(box), L"Norvo Status Monitor");
    rig::Close(box);
    EXPECT_TRUE(call.Join());
}

TEST(DialogControls, AControlsPlaceIsGivenInItsParent)
{
    const Unique<HWND, DestroyWindow> parent(CreateWindowExW(0, L"STATIC", L"",
                                                             WS_POPUP | WS_BORDER | WS_CAPTION | WS_VISIBLE, 100, 80,
                                                             300, 200, nullptr, nullptr, nullptr, nullptr));
    const HWND child = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 12, 34, 56, 20, parent.Get(), nullptr,
                                       nullptr, nullptr);
    EXPECT_THAT(GetWindowRectInParent(child), testing::FieldsAre(12, 34, 68, 54));
}

TEST(HelpWindow, FlipsAtTheScreensEdge)
{
    const RECT rect = FitRectToScreen({900, 100}, {250, 200}, {1000, 800});
    EXPECT_THAT(rect, testing::FieldsAre(650, 100, 900, 300));
    EXPECT_THAT(FitRectToScreen({100, 700}, {250, 200}, {1000, 800}), testing::FieldsAre(100, 500, 350, 700));
}

TEST(HelpWindow, TakesAQuarterOfTheScreenAtTheCursor)
{
    ASSERT_TRUE(SetCursorPos(40, 30));
    const CursorQuarter quarter = GetCursorScreenQuarter(GetDesktopWindow());
    EXPECT_EQ(quarter.cursor.x, 40);
    EXPECT_EQ(quarter.cursor.y, 30);
    EXPECT_EQ(quarter.size.cx, GetSystemMetrics(SM_CXSCREEN) / 4);
    EXPECT_EQ(quarter.size.cy, GetSystemMetrics(SM_CYSCREEN) / 4);
    EXPECT_EQ(quarter.window, WindowFromPoint({40, 30}));
}

} // namespace
