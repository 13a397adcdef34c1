#include "platform/handles.h"
#include "scenarios/preferences_dialog.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "standins/services/status_agent.h"
#include "support/clock.h"
#include "support/layout.h"

#include <shlobj.h>
#include <winsvc.h>

#include <filesystem>

using namespace rig;
using namespace std::chrono_literals;
using testing::ElementsAre;
namespace agent = standin::status_agent;
namespace programs = standin::programs;

namespace {

constexpr wchar_t kServiceProgram[] = L"K_R83FL5.EXE";
constexpr wchar_t kServiceName[] = L"KelvTestPrintMonitor";

// The arguments of each run, once there have been that many.
std::vector<CString> AwaitRuns(const wchar_t* program, std::size_t count)
{
    EXPECT_TRUE(WaitUntil([&] { return programs::Runs(program).size() >= count; })) << CString(program);
    std::vector<CString> arguments;
    for (const programs::Run& run : programs::Runs(program))
        arguments.push_back(run.arguments);
    return arguments;
}

class SharedMonitoring : public testing::Test
{
protected:
    SharedMonitoring()
    {
        RemoveCopies();
        driver.SetProfileKey(L"ShowSharedChk", 1);
        driver.SetDriverSetting(L"KELVSRV_INTERNALNAME", kServiceName);
    }
    ~SharedMonitoring() override { RemoveCopies(); }

    void RemoveCopies() const
    {
        std::error_code ignored;
        std::filesystem::remove_all(kelv::FolderOf(copy).View(), ignored);
    }

    static void ProvideSharing4() { standin::SetMachineText(L"Software\\NORVO\\QBPrinter4\\SHARE4", L"Name", L""); }

    int Switch() const
    {
        PreferencesDialog dialog(driver);
        Press(dialog, IDC_PREF_SHARED);
        return dialog.End(IDOK);
    }

    const ReachablePrinter driver;
    const CString copy = kelv::SpecialFolder(CSIDL_PROGRAM_FILES_COMMON) + L"\\NORVO\\VUD!3 ERER\\" + kServiceProgram;
};

TEST_F(SharedMonitoring, TheBoxIsDisabledWhereNothingCanBeShared)
{
    EXPECT_FALSE(PreferencesDialog(driver).IsEnabled(IDC_PREF_SHARED)) << "no provider";
    ProvideSharing4();
    driver.SetDriverSetting(L"SAgentType", 0);
    EXPECT_TRUE(PreferencesDialog(driver).IsEnabled(IDC_PREF_SHARED));
    driver.SetDriverSetting(L"QBAPI_VERSION", 3);
    standin::SetMachineText(L"Software\\NORVO\\QBPrinter\\QBRequestRouter", L"QBP01", L"SHARE");
    EXPECT_FALSE(PreferencesDialog(driver).IsEnabled(IDC_PREF_SHARED)) << "the third generation shares nothing";
    driver.SetDriverSetting(L"QBAPI_VERSION", 4);
    driver.SetProfileKey(L"QOWTYPE", L"smart");
    EXPECT_FALSE(PreferencesDialog(driver).IsEnabled(IDC_PREF_SHARED));
}

TEST_F(SharedMonitoring, Version4GoesThroughTheAgentModuleAndTheServiceFollows)
{
    ProvideSharing4();
    driver.InstallFile(programs::kRecorder, kServiceProgram);
    PreferencesDialog(driver).End(IDOK);
    EXPECT_EQ(agent::State(), 0);
    EXPECT_FALSE(kelv::FileExists(copy));

    EXPECT_EQ(Switch(), KELV_PREFERENCES_CONFIRMED);
    EXPECT_EQ(agent::State(), 1);
    EXPECT_THAT(AwaitRuns(kServiceProgram, 1), ElementsAre(L"/IS"));
    EXPECT_EQ(programs::Runs(kServiceProgram).at(0).commandLine, L"\"" + copy + L"\" /IS");

    const kelv::UniqueService manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const kelv::UniqueService service(
        CreateServiceW(manager.Get(), kServiceName, nullptr, DELETE, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                       SERVICE_ERROR_IGNORE, copy, nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(service);
    const kelv::ScopeExit uninstall([&] { DeleteService(service.Get()); });
    Switch();
    EXPECT_EQ(agent::State(), 0);
    EXPECT_THAT(AwaitRuns(kServiceProgram, 2), ElementsAre(L"/IS", L"/R")) << "an up-to-date copy is left alone";
}

TEST_F(SharedMonitoring, OlderVersionsWaitForTheSetUpProgram)
{
    driver.RemoveVifKey(L"CommonDrvInfo", L"QBPShareDLL");
    driver.InstallFile(programs::kRecorder, L"qbapiset.exe");
    standin::SetMachineText(L"Software\\NORVO\\QBPrinter\\QBRequestRouter", L"QBP01", L"SHARE");
    driver.SetDriverSetting(L"QBAPI_VERSION", 2);
    EXPECT_EQ(Switch(), KELV_PREFERENCES_CONFIRMED) << "with no program to wait for";

    standin::SetMachineText(L"Software\\NORVO\\QBAPIInfo", L"InstallDir", driver.folder + L"\\");
    standin::SetMachineText(L"Software\\NORVO\\QBPrinter\\SAgent", L"Name", L""); // Version 1's agent runs.
    // The wait gives the program ten seconds to answer, which the case holds back.
    const rig::HeldTimers patience(rig::LoadKelv(), 10s);
    std::size_t runs = 0;
    for (const auto& [version, option] : {std::pair(2, L"On"), std::pair(1, L"Off")}) {
        driver.SetDriverSetting(L"QBAPI_VERSION", version);
        PreferencesDialog dialog(driver);
        Press(dialog, IDC_PREF_SHARED);
        Press(dialog, IDOK);
        const HWND wait = WaitForWindow([&](HWND window) { return GetWindow(window, GW_OWNER) == dialog; });
        EXPECT_THAT(AwaitRuns(L"qbapiset.exe", ++runs),
                    testing::Contains(
                        kelv::FormatText(L"/Act=Ch /QBP=A:NC /Ret=WM:%x;40a  /Agt=%s", HandleToULong(wait), option)));
        ASSERT_TRUE(WaitUntil([&] { return patience.Set().size() == 1; }));
        EXPECT_EQ(patience.Set().front().window, wait);
        SendMessageW(wait, WM_COMMAND, IDCANCEL, 0);
        Review(wait, L"preferences_wait");
        PostMessageW(wait, 0x40A, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(wait); }));
        EXPECT_EQ(dialog.Join(), KELV_PREFERENCES_CONFIRMED);
    }
}

TEST_F(SharedMonitoring, Version7AsksAboutTheFirewallAndStartsTheDriversProgram)
{
    constexpr wchar_t kProgram[] = L"AGENT.EXE";
    driver.SetDriverSetting(L"QBAPI_VERSION", 7);
    driver.InstallFile(programs::kRecorder, kProgram);
    driver.SetDriverSetting(L"K_RMAF", L"DRIVERDIR\\AGENT.EXE");
    agent::SetOnAllowList(false);

    std::size_t runs = 0;
    for (const int answer : {IDYES, IDNO}) {
        PreferencesDialog dialog(driver);
        Press(dialog, IDC_PREF_SHARED);
        Press(dialog, IDOK);
        Press(WaitForWindowShowing(L"firewall"), answer);
        dialog.Join();
        AwaitRuns(kProgram, ++runs);
    }
    agent::SetState(1);
    Switch();
    const CString names = L" /P:\"Norvo Jet 400\" /D:\"Norvo Jet 400 Series\"";
    EXPECT_THAT(AwaitRuns(kProgram, 3), ElementsAre(L"/SS" + names, L"/SI" + names, L"/SU" + names));
}

} // namespace
