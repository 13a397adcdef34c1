#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "settings/resource_ids.h"
#include "standins/driver/web_links.h"
#include "statuswindow/resource_ids.h"
#include "support/layout.h"
#include "support/window.h"

using namespace rig;

namespace {

TEST(AboutBox, OpensFromTheSystemMenuAndShowsTheFilesVersions)
{
    const ReachablePrinter driver;
    driver.SetDriverSetting(L"SAgentType", 0);
    driver.SetDriverSetting(L"K_RMAF", L"DRIVERDIR\\kelv.dll");
    standin::SetMachineText(L"Software\\NORVO\\QBAPIInfo", L"QBAPI4Version", L"4.10");
    StatusWindow window(driver);
    const HWND owner = window.Handle();
    EXPECT_NE(GetMenuState(GetSystemMenu(owner, FALSE), IDM_ABOUTBOX, MF_BYCOMMAND), UINT(-1));

    PostMessageW(owner, WM_SYSCOMMAND, IDM_ABOUTBOX + 2, 0);
    const HWND about = WaitForWindowShowing(L"About Norvo");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_PRODUCT), L"Ver. 4.00");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_COMMON), L"Ver. 4.0.2.0");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_COMM), L"Ver. 4.10");
    EXPECT_TRUE(TextOf(about, IDC_ABOUT_LIBRARY).StartsWith(L"Ver. "));
    EXPECT_EQ(TextOf(about, IDC_ABOUT_LIBRARY), TextOf(about, IDC_ABOUT_INSTALL));
    EXPECT_FALSE(IsWindowEnabled(owner));
    Review(about, L"about");

    Press(about, IDOK);
    ASSERT_TRUE(WaitUntilClosed(about));
    EXPECT_TRUE(window.Shows(L"Norvo Jet 400"));
    EXPECT_FALSE(window.HasEnded()) << "the box's own loop ends, not the window's";
    window.Close();
}

} // namespace
