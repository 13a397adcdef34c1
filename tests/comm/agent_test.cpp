#include "comm/agent_control.h"
#include "comm/check_bid.h"
#include "comm/layer_fixture.h"
#include "common/registry.h"
#include "standins/services/status_agent.h"

using namespace kelv;
namespace agent = standin::status_agent;

namespace {

class Agent : public testing::Test
{
protected:
    CCheckBid BidOfVersion(int version) const
    {
        driver.SetDriverSetting(L"QBAPI_VERSION", version);
        return {driver.driverName, driver.printerName};
    }

    static CRegistry MachineKey(const CString& path)
    {
        return {HKEY_LOCAL_MACHINE, L"Software\\NORVO\\" + path, CRegistry::Mode::Create};
    }

    bool Load() { return control.LoadAgentModule(driver.driverName, driver.printerName); }

    const standin::DriverPackage driver = standin::InstallDriver();
    CAgentCtrl control;
};

TEST_F(Agent, JudgesTheModuleKindByVersionThenByFileName)
{
    for (const auto& [version, kind] : {std::pair(1, 1), {2, 2}, {3, 3}, {4, 4}, {6, 4}, {7, 5}, {8, 4}})
        EXPECT_EQ(static_cast<int>(BidOfVersion(version).Kind()), kind) << version;
    for (const auto& [file, kind] : {std::pair(L"QBAPI.DLL", 1), {L"QBAPI2.DLL", 2}, {L"QBAPI4_QBAPI7.DLL", 5}}) {
        driver.SetDriverSetting(L"QBAPI32", file);
        EXPECT_EQ(static_cast<int>(BidOfVersion(0).Kind()), kind) << CString(file);
    }
    EXPECT_EQ(CCheckBid(driver.driverName, {}).Kind(), BidModuleKind::Qbapi);
    EXPECT_EQ(BidOfVersion(4).GetBiDirectionalModulePath(), CString(driver.folder));
}

TEST_F(Agent, FindsAShareProviderWhereEachKindKeepsIt)
{
    CRegistry router = MachineKey(L"QBPrinter\\QBRequestRouter");
    for (const wchar_t* name : {L"QBP1", L"XQBP01", L"QBP0A"})
        router.SetStringValue(name, L"SHARE");
    router.SetStringValue(L"QBP01", L"LOCAL");
    EXPECT_FALSE(BidOfVersion(2).IsEntryShareProvider());
    router.SetStringValue(L"QBP02", L"share");
    EXPECT_TRUE(BidOfVersion(2).IsEntryShareProvider());
    EXPECT_FALSE(BidOfVersion(3).IsEntryShareProvider());
    EXPECT_TRUE(BidOfVersion(7).IsEntryShareProvider());
    EXPECT_FALSE(BidOfVersion(4).IsEntryShareProvider());
    MachineKey(L"QBPrinter4\\SHARE4");
    EXPECT_TRUE(BidOfVersion(4).IsEntryShareProvider());
}

TEST_F(Agent, AsksTheModuleOrTheRegistryWhetherItRuns)
{
    const auto running = [&] {
        std::vector<int> versions;
        for (const int version : {1, 2, 3, 4, 7}) {
            if (BidOfVersion(version).IsRunningAgent())
                versions.push_back(version);
        }
        return versions;
    };
    MachineKey(L"QBPrinter\\SAgent2");
    MachineKey(L"QBPrinter4\\SAgent4").SetDWORDValue(L"AllowMonitoring", 1);
    EXPECT_THAT(running(), testing::IsEmpty());
    agent::SetState(2);
    EXPECT_THAT(running(), testing::ElementsAre(4, 7));
    agent::SetState(3);
    EXPECT_THAT(running(), testing::ElementsAre(7));

    driver.RemoveVifKey(L"CommonDrvInfo", L"QBPShareDLL");
    MachineKey(L"QBPrinter\\SAgent");
    MachineKey(L"QBPrinter\\SAgent2").SetDWORDValue(L"AllowMonitoring", 1);
    EXPECT_THAT(running(), testing::ElementsAre(1, 2, 4));
}

TEST_F(Agent, RunsTheStepsOfEachCommand)
{
    const auto run = [&](AgentCommand command, int result) {
        const auto before = agent::Calls().size();
        EXPECT_EQ(control.ExecCommand(command), result);
        CString steps;
        const auto calls = agent::Calls();
        for (const CString& call : std::span(calls).subspan(before))
            steps += call.Left(3);
        return steps;
    };
    ASSERT_TRUE(Load());
    EXPECT_EQ(control.IsAddedAllowList(), false);
    EXPECT_EQ(run(AgentCommand::Install, 0), L"Ins");
    EXPECT_EQ(agent::Calls().back(), L"InstallSAgent(" + CString(driver.driverName) + L")");
    EXPECT_EQ(run(AgentCommand::InstallAndStart, 0), L"InsCheSta");
    EXPECT_EQ(run(AgentCommand::InstallStartAndAllow, 0), L"InsCheAdd");
    EXPECT_EQ(control.IsAddedAllowList(), true);
    EXPECT_EQ(run(AgentCommand::Uninstall, 0), L"Uni");
    agent::InjectResult(L"StartSAgent", 5);
    EXPECT_EQ(run(AgentCommand::InstallStartAndAllow, 5), L"InsCheStaAdd");
    agent::InjectResult(L"CheckSAgent", 1);
    EXPECT_EQ(run(AgentCommand::InstallStartAndAllow, 0), L"InsChe");
}

TEST_F(Agent, NeedsACompleteModuleAndReportsToAWindow)
{
    rig::Mailbox owner;
    driver.SetVifKey(L"CommonDrvInfo", L"QBPShareDLL", standin::printer::kModuleFile);
    EXPECT_FALSE(Load());
    EXPECT_FALSE(rig::IsPrinterModuleLoaded());
    EXPECT_EQ(control.ExecCommand(AgentCommand::Uninstall), -1);
    EXPECT_EQ(control.ExecCommandAsync(AgentCommand::Install, owner.Window(), WM_USER),
              CAgentCtrl::Dispatch::NotLoaded);

    driver.RemoveVifKey(L"CommonDrvInfo", L"QBPShareDLL");
    driver.SetVifKey(L"User Mode Printer Driver Information", L"QBPShareDLL", agent::kModuleFile);
    ASSERT_TRUE(Load());
    agent::InjectResult(L"UninstallSAgent", -3);
    EXPECT_EQ(control.ExecCommandAsync(AgentCommand::Uninstall, owner.Window(), WM_USER),
              CAgentCtrl::Dispatch::OnWorker);
    EXPECT_EQ(owner.Next(), (rig::Mailbox::Letter{WM_USER, 3, -3}));
}

} // namespace
