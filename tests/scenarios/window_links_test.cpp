/*
 * Runs the status window against a played browser, desktop shell and printer and checks which
 * addresses it opens and which ordering controls it offers. The links and profile values are
 * written before the window opens, because it reads them as it starts; the support link is looked
 * up again at the press of its button. The opened addresses, the trace log and the user's registry
 * values serve as evidence. As the window works on its own thread, the cases wait for a visible
 * sign before they check that something is absent or unchanged.
 */
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/browser.h"
#include "statuswindow/panes/supply_ids.h"
#include "statuswindow/resource_ids.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/window.h"

namespace {

using standin::printer::Condition;

// The supply notes may have no text in these layouts, so the review must not take their empty
// controls for a mistake.
const rig::LayoutExceptions kSupplyNotes{.mayBeEmpty = {IDC_CSIC_TEXT, IDC_BOX_NON_GENUINE}};

// A value that is missing differs from a stored 0, so comparing with 0u also shows that the value
// exists.
std::optional<DWORD> OrderingIsOff()
{
    return rig::UserNumber(rig::kTargetKey, L"InkOrderDisable");
}

TEST(WindowLinks, TheSupportButtonOpensTheServicesAddress)
{
    const auto driver = standin::InstallDriver();
    standin::browser::Register();
    // Plays a shell that fails at no step, so the address takes the way through the user's
    // desktop.
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    standin::SetSupportLink(driver, standin::kAskUrlService);
    rig::StatusWindow window(driver);
    rig::Press(window.Handle(), IDC_SUPPORT_BTN);
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    // The printer's name goes into the query with its spaces as plus signs.
    EXPECT_EQ(standin::browser::OpenedAddresses().front(),
              L"https://support.norvo.example/go?kind=6&printer=Norvo+Jet+400");
}

// An elevated host opens no address itself: the user's own classes, which the user's other programs may write, would
// choose what runs as an administrator.
TEST(WindowLinks, WithoutTheUsersDesktopShellAnElevatedHostOpensNothingAndSaysSo)
{
    rig::EnableTraceLog();
    const auto driver = standin::InstallDriver();
    standin::browser::Register();
    const rig::PlayedElevation elevated(rig::LoadKelv(), true);
    // The shell fails at the search for the desktop, the first of its steps that the trace can
    // name. The text expected below names that same call.
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::FindDesktop, true);
    standin::SetSupportLink(driver, standin::kAskUrlService);
    rig::StatusWindow window(driver);
    rig::Press(window.Handle(), IDC_SUPPORT_BTN);
    // The message also marks the end of the attempt, so the empty list of addresses below is not
    // merely read too early.
    rig::Close(rig::WaitForWindowShowing(L"The page could not be opened"));
    EXPECT_THAT(rig::TraceLogText(),
                rig::HasText(L"No desktop shell of the user's to open the address: FindWindowSW(SWC_DESKTOP)"));
    EXPECT_THAT(standin::browser::OpenedAddresses(), testing::IsEmpty());
}

TEST(WindowLinks, TheSupportLinkIsTracedWithoutTheSerialId)
{
    rig::EnableTraceLog();
    const auto driver = standin::InstallDriver();
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    // The window looks its link up before it reads the printer: then only the serial ID's parameters show it.
    standin::SetSupportLink(driver, L"https://help.example/?psn=NJ40012345&q=a%26SN%3Dnj40012345");
    rig::StatusWindow window(driver);
    // The printer has been read once this shows, so the serial ID is known from here on.
    ASSERT_TRUE(window.Shows(L"Ready to print"));

    // The button looks it up anew, and by then the serial ID is known in every form.
    const kelv::CString link =
        L"https://help.example/?id=nj40012345&e=%4e%4a%34%30%30%31%32%33%34%35&h=4E4A3430303132333435";
    standin::SetSupportLink(driver, link);
    rig::Press(window.Handle(), IDC_SUPPORT_BTN);
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    // The browser gets the link whole; the masking is for the trace alone.
    EXPECT_EQ(standin::browser::OpenedAddresses().front(), link);
    const kelv::CString trace = rig::TraceLogText();
    // The last four characters of the ID stay readable in whatever form it has. Of NJ40012345 six
    // characters are hidden: as six stars in plain text, as 18 where each character is written as
    // a percent sign and two digits, and as 12 in plain hexadecimal. Small letters are matched as
    // well.
    EXPECT_THAT(trace, testing::AllOf(rig::HasText(L"GetELinkURL Support Url : https://help.example/?psn=******2345&q=a"
                                                   L"%26SN%3D******2345\n"),
                                      rig::HasText(L"OnSupportBtn::URL(GoNorvo Export ver.2) = "
                                                   L"https://help.example/?id=******2345&e=******************"
                                                   L"%32%33%34%35&h=************32333435")));
    // Goes over the whole trace, so a line other than the two above cannot give the ID away.
    rig::ExpectNoSerialId(trace);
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
    // Starts as 1, so the 0 found at the end has to come from the window.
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
    // The poll has to ask for a pop-up first, as it would before a host opens this view.
    ASSERT_TRUE(rig::Poll().popUp);
    rig::SetUserNumber(rig::kTargetKey, L"InkOrderDisable", 1);

    rig::StatusWindow window(driver, KELV_VIEW_POPUP);
    ASSERT_TRUE(window.Shows(L"The cover is open"));
    // The cause is gone, and the window has to end without a click.
    standin::printer::SetStatus(standin::printer::SampleStatus(driver.model, Condition::Ready).Binary());
    EXPECT_EQ(window.Join(), 0);
    // No ordering link is set in this case, so the 1 from above has to be left as it was.
    EXPECT_EQ(OrderingIsOff(), 1u);
}

TEST(WindowLinks, ASubscriptionSwitchesOrderingOffAndShowsItsLogo)
{
    const auto driver = standin::InstallDriver();
    // The shop is set up here too, so the missing button below is due to the subscription and not
    // to a missing link.
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.example");
    driver.SetImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType", L"4");
    driver.SetProfileKey(L"ShowPlenvoLogo", 1);
    driver.ReplaceInXml(L"CommonInfo.xml", "<SubscriptionType>0", "<SubscriptionType>1");
    auto reply = standin::printer::SampleStatus(driver.model);
    reply.fields[0x54] = {0, 0, 1, 0, 0, 0, 0, 0};
    standin::printer::SetStatus(reply.Binary());

    rig::StatusWindow window(driver);
    // The case does not write this value itself, so the 1 comes from the window.
    ASSERT_TRUE(rig::WaitUntil([] { return OrderingIsOff() == 1u; }));
    ASSERT_TRUE(window.Shows(L"S401"));
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::IsShown(window.Handle(), IDC_SUBSCRIPTION_LOGO); }));
    // Looked at after the logo has appeared, when the window has already acted on the
    // subscription.
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_BUYNOW_BTN));
    rig::Review(window.Handle(), L"status_window_subscription", kSupplyNotes);
}

} // namespace
