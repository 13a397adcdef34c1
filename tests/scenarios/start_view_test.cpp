// Opening the status window, and the statuses that it makes of what it reads.
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "support/child_process.h"
#include "support/library.h"
#include "support/resources.h"
#include "support/window.h"

namespace {

using kelv::CString;
using rig::StatusWindow;
using standin::printer::Call;
using standin::printer::Condition;
namespace printer = standin::printer;
namespace programs = standin::programs;
namespace spooler = standin::spooler;

class StartView : public testing::Test
{
protected:
    // One poll of a host, which leaves its result for a pop-up.
    void PollAsHost() const
    {
        rig::StartRun(m_driver);
        rig::Poll();
        KELV(PrMonitoringEnd)();
    }

    static bool IsResourceModuleLoaded() { return std::ranges::count(rig::LoadedModules(), L"k_res_en.dll") != 0; }

    const standin::DriverPackage m_driver = standin::InstallDriver();
};

TEST_F(StartView, RefusesWhatItCannotShowAndKeepsNoModule)
{
    standin::DriverPackage unknown = m_driver;
    unknown.printerName = L"Nobody";
    EXPECT_EQ(rig::StartView(unknown), 1);

    spooler::SetDataNumber(m_driver.printerName, L"KELVSetting", 1);
    EXPECT_EQ(rig::StartView(m_driver), 1);
    spooler::RemoveData(m_driver.printerName, L"KELVSetting");

    m_driver.RemoveFile(kelv::FileNameOf(m_driver.stringsFile).GetString());
    EXPECT_EQ(rig::StartView(m_driver), 1);
    EXPECT_FALSE(IsResourceModuleLoaded());

    standin::DriverPackage damaged = standin::InstallDriver();
    damaged.resourceModule = damaged.PathOf(L"MISSING.DLL");
    EXPECT_EQ(rig::StartView(damaged), 1);

    StatusWindow window(m_driver, 99);
    EXPECT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_TRUE(IsResourceModuleLoaded());
    EXPECT_EQ(window.Close(), 0);
    EXPECT_FALSE(IsResourceModuleLoaded());
}

TEST_F(StartView, OffersTheTrayIconAsItOpens)
{
    m_driver.InstallFile(programs::kRecorder, programs::kMonitorProgram);
    m_driver.SetProfileKey(L"TrayIconEnable", 1);
    const StatusWindow window(m_driver);
    ASSERT_TRUE(rig::WaitUntil([] { return !programs::Runs(programs::kMonitorProgram).empty(); }));
    EXPECT_THAT(programs::Runs(programs::kMonitorProgram)[0].options, rig::HasText(L"/TD\n/P13 \"Norvo Jet 400\""));
}

TEST_F(StartView, ASecondProcessOpensNoSecondWindow)
{
    const auto startMonitor = [&] {
        return rig::Process(kelv::CommandLine(m_driver.PathOf(programs::kMonitorProgram))
                                .Options(kelv::OptionText().Flag(L"/MON").Value(L"/P", m_driver.printerName)));
    };
    StatusWindow first(m_driver);
    ASSERT_TRUE(first.Shows(L"Ready to print"));
    EXPECT_EQ(startMonitor().Wait(), 0);
    EXPECT_THAT(rig::StatusWindows(), testing::ElementsAre(first.Handle()));
    first.Close();

    const rig::Process second = startMonitor();
    const HWND window = rig::WaitForWindowShowing(L"Ready to print");
    EXPECT_EQ(rig::StartView(m_driver), 0);
    EXPECT_THAT(rig::StatusWindows(), testing::ElementsAre(window));
    rig::Press(window, IDOK);
    EXPECT_EQ(second.Wait(), 0);
}

TEST_F(StartView, APopUpOpensOnWhatTheHostLastRead)
{
    printer::SetStatus(SampleStatus(m_driver.model, Condition::PaperJam).Binary());
    PollAsHost();
    printer::Inject(Call::GetStatus, {.result = kelv::QBER_BUSY});
    const StatusWindow window(m_driver, KELV_VIEW_POPUP);
    EXPECT_TRUE(window.Shows(L"Paper jam"));
}

TEST_F(StartView, APopUpWithNothingToTellEndsByItself)
{
    PollAsHost();
    EXPECT_EQ(StatusWindow(m_driver, KELV_VIEW_POPUP).Join(), 0);
}

TEST_F(StartView, TheQueueAndFailedReadingsGoBeforeTheLastReply)
{
    const StatusWindow window(m_driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));

    printer::Inject(Call::GetStatus, {.result = kelv::QBER_BUSY});
    const int reads = printer::CallCount(Call::GetStatus);
    ASSERT_TRUE(rig::WaitUntil([&] { return printer::CallCount(Call::GetStatus) > reads + 1; }));
    EXPECT_THAT(rig::VisibleText(window.Handle()), rig::HasText(L"Ready to print"));
    printer::ClearFault(Call::GetStatus);

    spooler::SetPaused(m_driver.printerName, true);
    EXPECT_TRUE(window.Shows(L"Printing is paused"));
    spooler::SetPaused(m_driver.printerName, false);

    printer::Unplug();
    EXPECT_TRUE(window.Shows(L"The printer is not responding"));
    spooler::SetOffline(m_driver.printerName, true);
    EXPECT_TRUE(window.Shows(L"The printer is offline"));
    spooler::SetOffline(m_driver.printerName, false);
    printer::PlugIn();
    EXPECT_TRUE(window.Shows(L"Ready to print"));

    const std::uint8_t garbage[] = {'?', '?', '?'};
    printer::SetStatus(garbage);
    EXPECT_TRUE(window.Shows(L"The printer is not responding"));
}

TEST_F(StartView, AModelCanCallAFailedReadingUnconfirmed)
{
    m_driver.SetProfileKey(L"EnableGetStatusErr", 1);
    const StatusWindow window(m_driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    printer::Inject(Call::GetStatus, {.result = kelv::QBER_FAILED});
    EXPECT_TRUE(window.Shows(L"The printer status is not available"));
}

TEST_F(StartView, TellsOfEachReasonToRestartWhenThePrinterCannotBeReached)
{
    const std::wstring key = standin::RedirectedKey(L"Software\\NORVO\\KELV3\\KELVCommon");
    for (const auto& [name, value] : {std::pair(L"RST_FREPLACE", 1), {L"ERR_QBAPIINUSE", 2}, {L"ERR_OTHERS", 1}})
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value));
    printer::Unplug();

    const StatusWindow window(m_driver);
    for (const wchar_t* text : {L"software has been updated", L"could not be set up"}) {
        const HWND box = rig::WaitForWindowShowing(text);
        EXPECT_EQ(GetWindow(box, GW_OWNER), window.Handle());
        rig::Close(box);
        ASSERT_TRUE(rig::WaitUntilClosed(box));
    }
    EXPECT_TRUE(window.Shows(L"The printer is not responding"));
    EXPECT_THAT(rig::TopLevelWindows(), testing::ElementsAre(window.Handle()));
}

} // namespace
