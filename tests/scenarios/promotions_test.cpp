#include "ordering/promotion_dlg.h"
#include "ordering/resource_ids.h"
#include "platform/module.h"
#include "platform/programs.h"
#include "scenarios/host.h"
#include "standins/programs/browser.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "support/background.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/window.h"

using kelv::CString;

namespace {

using Value = std::optional<DWORD>;
constexpr Value kAbsent;

// SO_GetBanner, SO_ShowPromotionDlg and the machine's consent.
using Stored = std::tuple<Value, Value, Value>;

Stored StoredAnswers()
{
    return {rig::UserNumber(rig::kTargetKey, L"SO_GetBanner"), rig::UserNumber(rig::kTargetKey, L"SO_ShowPromotionDlg"),
            rig::UserNumber(standin::RedirectedKey(L"SOFTWARE\\NORVO\\UsageInformation"), L"Accept")};
}

void Store(DWORD banner, DWORD answered)
{
    rig::SetUserNumber(rig::kTargetKey, L"SO_GetBanner", banner);
    rig::SetUserNumber(rig::kTargetKey, L"SO_ShowPromotionDlg", answered);
}

// It is visible a moment before it is complete.
HWND WaitForPromotion(HWND other = nullptr)
{
    return rig::WaitForWindow([&](HWND window) {
        return window != other && (GetPropW(window, L"QOSO_PROMODLG_VRU") || GetPropW(window, L"QOSO_PROMODLG_WW"));
    });
}

class Promotion : public testing::Test
{
protected:
    void SetKind(int kind) const
    {
        driver.SetProfileKey(L"PromotionDlg", kind);
        rig::SetDefaults(driver);
    }

    int First() const
    {
        return KELV(PrFirstPromoDlg)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                     driver.modelId.c_str());
    }

    int Offer() const { return KELV(PrQoPromoMsgDlg)(resources.Get(), driver.Name()); }

    rig::ReachablePrinter driver;
    kelv::UniqueModule resources = kelv::LoadModule(driver.resourceModule);
};

TEST_F(Promotion, QueriesReadTheStoredAnswers)
{
    EXPECT_FALSE(KELV(PrResetPromotionCondition)(driver.Name())) << "there is no key yet";
    SetKind(2);
    EXPECT_TRUE(KELV(PrResetPromotionCondition)(driver.Name()));
    EXPECT_FALSE(KELV(PrIsRetryPromotion)(driver.Name()));
    EXPECT_FALSE(KELV(PrIsAcceptPromotion)(nullptr));
    EXPECT_EQ(Offer(), IDCANCEL);

    const struct
    {
        int kind;
        DWORD banner, answered;
        BOOL accepted, retry;
    } kCases[] = {{2, 1, 0, TRUE, FALSE},
                  {2, 1, 2, FALSE, FALSE},
                  {2, 0, 1, FALSE, TRUE},
                  {1, 0, 0, FALSE, FALSE},
                  {1, 0, 2, FALSE, TRUE}};
    for (const auto& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        driver.SetProfileKey(L"PromotionDlg", row.kind);
        Store(row.banner, row.answered);
        EXPECT_EQ(KELV(PrIsAcceptPromotion)(driver.Name()), row.accepted);
        EXPECT_EQ(KELV(PrIsRetryPromotion)(driver.Name()), row.retry);
        EXPECT_FALSE(KELV(PrResetPromotionCondition)(driver.Name()));
    }
}

TEST_F(Promotion, OnlyANoticeIsSettledWithoutTheUserAndNeverTheConsent)
{
    SetKind(2);
    EXPECT_FALSE(KELV(PrIsAcceptPromotion2)(driver.Name(), KELV_SETTLE_ALWAYS));
    EXPECT_EQ(StoredAnswers(), Stored());

    SetKind(1);
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_DONE);
    EXPECT_TRUE(KELV(PrIsAcceptPromotion2)(driver.Name(), KELV_SETTLE_IF_OFFERS_ARE_OFF));
    EXPECT_EQ(StoredAnswers(), Stored(1, kAbsent, 0));

    Store(0, 0);
    EXPECT_TRUE(KELV(PrIsAcceptPromotion2)(driver.Name(), KELV_SETTLE_ALWAYS));
    EXPECT_EQ(StoredAnswers(), Stored(0, 1, 0)) << "the first start happens once";
}

TEST_F(Promotion, TheFirstStartKeepsAConsentGivenBefore)
{
    SetKind(1);
    rig::SetUserNumber(standin::RedirectedKey(L"SOFTWARE\\NORVO\\UsageInformation"), L"Accept", 1);
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_DONE);
    EXPECT_EQ(StoredAnswers(), Stored(1, kAbsent, 1));
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"First_time_start"), 1u);
}

TEST_F(Promotion, IsLeftOutForAModelWithoutOrWhenTheDriverForbidsIt)
{
    SetKind(0);
    Store(0, 0);
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_FAILED);
    EXPECT_EQ(Offer(), IDCANCEL);
    SetKind(2);
    standin::spooler::SetDataBytes(driver.printerName, L"QO_DISABLE_KELVFUNC", {1, 1, 1, 0, 1, 1, 0xFF, 0xFF, 1, 1});
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_FAILED);
    EXPECT_EQ(Offer(), IDCANCEL);
}

TEST_F(Promotion, TheFirstQuestionComesBackUntilItIsAnsweredForGood)
{
    SetKind(2);
    const auto answer = [&](const std::function<void(HWND)>& user) {
        rig::Background call([&] { return First(); });
        user(WaitForPromotion());
        EXPECT_EQ(call.Join(), KELV_FIRST_PROMOTION_DONE);
        return StoredAnswers();
    };
    EXPECT_EQ(answer([&](HWND dialog) {
                  rig::Review(dialog, L"promotion_opt_in");
                  EXPECT_EQ(rig::TextOf(dialog), L"Special Offers : Norvo Jet 400");
                  EXPECT_EQ(First(), KELV_FIRST_PROMOTION_DONE) << "without a second dialog";
                  rig::Press(dialog, IDC_PROMOTION_CHECK);
                  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                  rig::Close(dialog);
              }),
              Stored());
    EXPECT_EQ(answer([](HWND dialog) { rig::Press(dialog, IDC_OFFER_DECLINE); }), Stored(0, kAbsent, 0));
    EXPECT_EQ(answer([](HWND dialog) {
                  rig::Press(dialog, IDC_PROMOTION_CHECK);
                  rig::Press(dialog, IDC_OFFER_DECLINE);
              }),
              Stored(0, 1, 0));
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_NOT_DUE);
}

TEST_F(Promotion, ALaterQuestionReplacesTheOpenOneAndTellsItsPartner)
{
    SetKind(2);
    Store(0, 0);
    rig::Background older([&] { return Offer(); });
    const HWND first = WaitForPromotion();
    rig::Background newer([&] { return KELV(PrQoPromoMsgDlg2)(nullptr, resources.Get(), driver.Name()); });
    EXPECT_EQ(older.Join(), IDCANCEL);
    EXPECT_EQ(StoredAnswers(), Stored(0, 0, kAbsent));

    const HWND dialog = WaitForPromotion(first);
    const HWND partner = CreateWindowW(L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SendMessageW(dialog, kelv::WM_PROMO_SYNC_SERVER, 0, reinterpret_cast<LPARAM>(partner));
    rig::Press(dialog, IDC_PROMOTION_CHECK);
    SendMessageW(dialog, WM_COMMAND, IDC_OFFER_ACCEPT, 0);
    MSG told{};
    ASSERT_TRUE(PeekMessageW(&told, partner, kelv::WM_PROMO_SYNC_CLIENT, kelv::WM_PROMO_SYNC_CLIENT, PM_REMOVE));
    EXPECT_EQ(told.wParam, WPARAM{IDC_OFFER_ACCEPT});
    EXPECT_EQ(told.lParam, 1);
    EXPECT_EQ(newer.Join(), IDOK);
    EXPECT_EQ(StoredAnswers(), Stored(1, 1, 1));
    EXPECT_EQ(Offer(), IDOK) << "accepted before";
}

TEST_F(Promotion, IsOfferedByTheMonitorProgram)
{
    SetKind(2);
    const kelv::OptionText options = kelv::OptionText().Flag(L"/PR").CountedValue(L"/P", driver.printerName);
    ASSERT_TRUE(StartProgram(kelv::CommandLine(driver.PathOf(standin::programs::kMonitorProgram)).Options(options)));
    rig::Press(WaitForPromotion(), IDC_OFFER_ACCEPT);
    EXPECT_TRUE(rig::WaitUntil([] { return StoredAnswers() == Stored(1, 1, 1); }));
    EXPECT_EQ(First(), KELV_FIRST_PROMOTION_DONE) << "without a dialog";
}

TEST_F(Promotion, TakesItsPartnersAnswer)
{
    SetKind(2);
    Store(0, 0);
    rig::Background call([&] { return Offer(); });
    PostMessageW(WaitForPromotion(), kelv::WM_PROMO_SYNC_CLIENT, MAKEWPARAM(IDC_OFFER_DECLINE, 1), 5);
    EXPECT_EQ(call.Join(), IDCANCEL);
    EXPECT_EQ(StoredAnswers(), Stored(0, 1, 0));
}

TEST_F(Promotion, TheNoticeOpensItsLinkAndGivesConsentOnlyWhenAccepted)
{
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    SetKind(1);
    Store(0, 2);
    {
        rig::Background call([&] { return Offer(); });
        const HWND dialog = WaitForPromotion();
        rig::Review(dialog, L"promotion_notice");
        EXPECT_EQ(StoredAnswers(), Stored(1, 2, 0));
        PostMessageW(rig::Control(dialog, IDC_PROMOTION_WEB_LINK), WM_LBUTTONUP, 0, 0);
        ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
        EXPECT_EQ(standin::browser::OpenedAddresses().front(), L"https://offers.norvo.example/terms");
        rig::Press(dialog, IDC_OFFER_DECLINE);
        EXPECT_EQ(call.Join(), IDCANCEL);
        EXPECT_EQ(StoredAnswers(), Stored(1, 2, 0));
    }
    Store(0, 2);
    rig::Background call([&] { return Offer(); });
    const HWND dialog = WaitForPromotion();
    EXPECT_EQ(Offer(), IDCANCEL) << "without a second dialog";
    PostMessageW(rig::Control(dialog, IDC_PROMOTION_PREFERENCES_LINK), WM_LBUTTONUP, 0, 0);
    const HWND preferences = rig::WaitForWindowShowing(L"Monitoring Preferences : ");
    rig::Press(preferences, IDCANCEL);
    ASSERT_TRUE(rig::WaitUntilClosed(preferences));
    rig::Press(dialog, IDC_OFFER_ACCEPT);
    EXPECT_EQ(call.Join(), IDOK);
    EXPECT_EQ(StoredAnswers(), Stored(1, 1, 1));
}

TEST_F(Promotion, BuyingInkIsConfirmedInTheModelsWording)
{
    SetKind(1);
    ASSERT_EQ(First(), KELV_FIRST_PROMOTION_DONE); // Chooses the strings file.
    const HINSTANCE module = resources.Get();
    const auto ask = [&](const std::function<int()>& call, const CString& text, const CString& caption, int button) {
        rig::Background background(call);
        const HWND box = rig::WaitForWindowShowing(text);
        CString name = L"buy_ink_" + text + (caption.IsEmpty() ? L"" : L"_titled");
        name.Replace(L' ', L'_');
        rig::Review(box, name);
        EXPECT_EQ(rig::TextOf(box), caption);
        rig::Press(box, button);
        EXPECT_EQ(background.Join(), button);
    };
    ask([&] { return KELV(PrBuyInkMsgDlg)(module, driver.Name()); }, L"ink shop", L"Buy Ink Online", IDCANCEL);
    driver.SetProfileKey(driver.modelId + L":A", L"Language", 4);
    ask([&] { return KELV(PrBuyInkMsgDlg2)(nullptr, module, driver.Name()); }, L"retailers", L"Buy Ink Online", IDOK);
    ask([&] { return KELV(PrBuyInkMsgDlgEx)(module, driver.Name(), 1); }, L"phone", L"Send to Mobile Phone", IDCANCEL);
    ask([&] { return KELV(PrBuyInkMsgDlg2Ex)(nullptr, module, driver.Name(), 2); }, L"phone", L"", IDOK);

    EXPECT_EQ(KELV(PrBuyInkMsgDlg)(nullptr, driver.Name()), IDOK);
    EXPECT_EQ(KELV(PrBuyInkMsgDlg)(module, L"No such printer"), IDOK);
    driver.SetProfileKey(L"BuyInkMsgDlg", 0);
    EXPECT_EQ(KELV(PrBuyInkMsgDlg)(module, driver.Name()), IDOK);
}

} // namespace
