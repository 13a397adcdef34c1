#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/browser.h"
#include "statuswindow/panes/supply_ids.h"
#include "statuswindow/resource_ids.h"
#include "support/layout.h"
#include "support/window.h"

namespace {

using standin::printer::Condition;

const rig::LayoutExceptions kSupplyNotes{.mayBeEmpty = {IDC_CSIC_TEXT, IDC_BOX_NON_GENUINE}};

std::optional<DWORD> OrderingIsOff()
{
    return rig::UserNumber(rig::kTargetKey, L"InkOrderDisable");
}

TEST(WindowLinks, TheSupportButtonOpensTheServicesAddress)
{
    const auto driver = standin::InstallDriver();
    standin::browser::Register();
    standin::SetSupportLink(driver, standin::kAskUrlService);
    rig::StatusWindow window(driver);
    rig::Press(window.Handle(), IDC_SUPPORT_BTN);
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    EXPECT_EQ(standin::browser::OpenedAddresses().front(),
              L"https://support.norvo.example/go?kind=6&printer=Norvo+Jet+400");
}

TEST(WindowLinks, ADriverWithAShopGetsItsButtonAndItsOffers)
{
    const auto driver = standin::InstallDriver();
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.example");
    standin::SetOrderingLink(driver, L"INK_SmartURL", L"https://shop.example");
    standin::SetOrderingLink(driver, L"Custom_BtnWhereToBuy", L"Find a Shop");
    driver.SetProfileKey(L"PromotionDlg", 1);
    driver.SetImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType", L"4");
    rig::SetDefaults(driver);
    rig::SetUserNumber(rig::kTargetKey, L"InkOrderDisable", 1);

    rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"N401"));
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::IsShown(window.Handle(), IDC_BUYNOW_BTN); }));
    rig::Review(window.Handle(), L"status_window_buy_now", kSupplyNotes);
    EXPECT_EQ(OrderingIsOff(), 0u);
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"SO_GetBanner"), 1u);
    EXPECT_EQ(rig::UserNumber(standin::RedirectedKey(L"SOFTWARE\\NORVO\\UsageInformation"), L"Accept"), 0u);
}

TEST(WindowLinks, WithoutInkOrderingAPopUpThatGoesWithItsCauseLeavesTheOrderSwitchAlone)
{
    const auto driver = standin::InstallDriver();
    standin::printer::SetStatus(standin::printer::SampleStatus(driver.model, Condition::CoverOpen).Binary());
    rig::StartRun(driver);
    ASSERT_TRUE(rig::Poll().popUp);
    rig::SetUserNumber(rig::kTargetKey, L"InkOrderDisable", 1);

    rig::StatusWindow window(driver, KELV_VIEW_POPUP);
    ASSERT_TRUE(window.Shows(L"The cover is open"));
    standin::printer::SetStatus(standin::printer::SampleStatus(driver.model, Condition::Ready).Binary());
    EXPECT_EQ(window.Join(), 0);
    EXPECT_EQ(OrderingIsOff(), 1u);
}

TEST(WindowLinks, ASubscriptionSwitchesOrderingOffAndShowsItsLogo)
{
    const auto driver = standin::InstallDriver();
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.example");
    driver.SetImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType", L"4");
    driver.SetProfileKey(L"ShowPlenvoLogo", 1);
    driver.ReplaceInXml(L"CommonInfo.xml", "<SubscriptionType>0", "<SubscriptionType>1");
    auto reply = standin::printer::SampleStatus(driver.model);
    reply.fields[0x54] = {0, 0, 1, 0, 0, 0, 0, 0};
    standin::printer::SetStatus(reply.Binary());

    rig::StatusWindow window(driver);
    ASSERT_TRUE(rig::WaitUntil([] { return OrderingIsOff() == 1u; }));
    ASSERT_TRUE(window.Shows(L"S401"));
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::IsShown(window.Handle(), IDC_SUBSCRIPTION_LOGO); }));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_BUYNOW_BTN));
    rig::Review(window.Handle(), L"status_window_subscription", kSupplyNotes);
}

} // namespace
