// Every dialog type in every design, for the layout check and the gallery.
#include "pane_host.h"

#include "links/subscription.h"
#include "standins/driver/web_links.h"
#include "statuswindow/resource_ids.h"
#include "support/rig.h"
#include "support/window.h"
#include "ui/base_wnd.h"

namespace kelv {
namespace {

using standin::printer::Condition;
using standin::printer::SampleStatus;

struct Look
{
    const wchar_t* name;
    bool flat = true;
    bool pictureDesign = false;
    bool rightToLeft = false;
    standin::Model model = standin::Model::Desktop;
};

class PaneLooks : public testing::TestWithParam<Look>
{
};

TEST_P(PaneLooks, EveryDialogTypeIsTidy)
{
    const Look look = GetParam();
    const auto driver = standin::InstallDriver({.model = look.model});
    driver.SetProfileKey(L"KELV_MODE", look.pictureDesign ? 2 : 0);
    driver.SetProfileKey(L"ConsumablesViewCtrl", look.flat ? 1 : 0);
    if (!look.flat)
        driver.ReplaceInXml(L"CommonInfo.xml", "<FlatUI>1", "<FlatUI>0");
    PaneHost host(driver, look.rightToLeft);
    host.View().m_SupportView.supportAvailable = host.View().m_SupportView.supportEnabled = true;
    const auto review = [&](DialogType type, Condition condition, const wchar_t* name) {
        host.ChangeType(type);
        host.Show(SampleStatus(driver.model, condition));
        host.Review(FormatText(L"panes_%s_%s", look.name, name));
    };

    review(KELV_DLGTYPE_DETAIL, Condition::Ready, L"detail");
    review(KELV_DLGTYPE_SIMPLE, Condition::PaperJam, L"simple");
    host.Show(ProgressJobInfo{.dwJobId = 7,
                              .dwParam = 1,
                              .szDocument = L"Quarterly report.pdf",
                              .stProperty = {1, 1, 1},
                              .szMediaType = L"Plain paper",
                              .szPaperSize = L"A4",
                              .sheets = {3, 12},
                              .progress = {25, 100},
                              .secondsLeft = 150});
    review(KELV_DLGTYPE_POPUP, Condition::InkOut, L"popup");
    review(KELV_DLGTYPE_PROGRESS, Condition::Printing, L"progress");
    host.View().SetDisplayTips(true);
    host.View().ToggleInkTankViewState();
    review(KELV_DLGTYPE_PROGRESS, Condition::Printing, L"progress_tips");
    review(KELV_DLGTYPE_DETAIL, Condition::InkLow, L"detail_switched_off");
    // Last, since a window never leaves this type.
    review(KELV_DLGTYPE_ZMODE, Condition::InkLow, L"supplies_only");
}

INSTANTIATE_TEST_SUITE_P(Designs, PaneLooks,
                         testing::Values(Look{.name = L"flat"}, Look{.name = L"classic", .flat = false},
                                         Look{.name = L"pictures", .pictureDesign = true},
                                         Look{.name = L"rtl", .rightToLeft = true},
                                         Look{.name = L"large", .model = standin::Model::LargeFormat}));

TEST(InkOfferLooks, TheSubscriptionLogoReplacesTheBuyNowButton)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"ShowPlenvoLogo", 1);
    driver.ReplaceInXml(L"CommonInfo.xml", "<SubscriptionType>0", "<SubscriptionType>1");
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.norvo.example/");
    PaneHost host(driver);
    const auto shown = [&](int id) { return rig::IsShown(host.Window(), id); };
    host.View().OfferBuyNow(true);

    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    EXPECT_TRUE(shown(IDC_PROGRESS_BUYNOW_BTN));
    EXPECT_FALSE(shown(IDC_BUYNOW_BTN));
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.Show(SampleStatus(driver.model, Condition::InkLow));
    EXPECT_TRUE(shown(IDC_BUYNOW_BTN));
    EXPECT_FALSE(shown(IDC_PROGRESS_BUYNOW_BTN) || shown(IDC_SUBSCRIPTION_LOGO));
    host.Review(L"panes_buy_now");

    SetSubscContractState(1);
    host.Show(SampleStatus(driver.model));
    EXPECT_TRUE(shown(IDC_SUBSCRIPTION_LOGO));
    EXPECT_FALSE(shown(IDC_BUYNOW_BTN));
    host.Review(L"panes_subscription");

    // Without the row there is no offer of its own, whatever the status. The progress pane's logo stands where its
    // buy-now button would, also once the band has moved. This type keeps the window itself hidden.
    const auto marked = [&](int id) {
        return (GetWindowLongW(GetDlgItem(host.Window(), id), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    host.ChangeType(KELV_DLGTYPE_HIDEPROGRESS);
    host.Show(SampleStatus(driver.model, Condition::InkLow));
    EXPECT_TRUE(marked(IDC_PROGRESS_SUBSCRIPTION_LOGO));
    EXPECT_EQ(RectInParent(GetDlgItem(host.Window(), IDC_PROGRESS_SUBSCRIPTION_LOGO)).top,
              RectInParent(GetDlgItem(host.Window(), IDC_PROGRESS_BUYNOW_BTN)).top);
    EXPECT_FALSE(marked(IDC_BUYNOW_BTN) || marked(IDC_SUBSCRIPTION_LOGO));
}

} // namespace
} // namespace kelv
