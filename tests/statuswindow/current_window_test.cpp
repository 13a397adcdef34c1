// The process's record of its open status window, which the watchdog's emergency procedure reads.
#include "app/application.h"
#include "common/trace_log.h"
#include "standins/driver/driver_package.h"
#include "statuswindow/detail.h"
#include "statuswindow/start_view.h"
#include "support/background.h"
#include "support/rig.h"
#include "support/window.h"

namespace kelv {
namespace {

TEST(CurrentWindow, IsKnownWhileTheWindowRunsAndForgottenAfter)
{
    const auto driver = standin::InstallDriver();
    EXPECT_EQ(g_pCurrentDetail.load(), nullptr);

    rig::Background call([&] {
        return RunStatusWindow({2, driver.printerName, driver.driverName, driver.portName, driver.modelId,
                                driver.modelDataFile, driver.resourceModule},
                               CNestLog(L"test"));
    });
    const HWND window = rig::WaitForWindowShowing(L"Norvo Jet 400");
    EXPECT_NE(g_pCurrentDetail.load(), nullptr);
    PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_TRUE(call.Join());
    EXPECT_EQ(g_pCurrentDetail.load(), nullptr);
}

// The printer information may already name the files, but the window opens only with the module that the host names.
TEST(CurrentWindow, NeedsTheResourceModuleThatTheHostNames)
{
    const auto driver = standin::InstallDriver();
    GetApp().baseInfo.SetPrinterInformation(driver.printerName, driver.driverName, driver.portName, driver.modelId,
                                            driver.modelDataFile, driver.resourceModule);
    EXPECT_FALSE(RunStatusWindow(
        {2, driver.printerName, driver.driverName, driver.portName, driver.modelId, driver.modelDataFile, {}},
        CNestLog(L"test")));
    EXPECT_FALSE(RunStatusWindow({2, driver.printerName, driver.driverName, driver.portName, driver.modelId,
                                  driver.modelDataFile, L"missing.dll"},
                                 CNestLog(L"test")));
    EXPECT_EQ(g_pCurrentDetail.load(), nullptr);
}

} // namespace
} // namespace kelv
