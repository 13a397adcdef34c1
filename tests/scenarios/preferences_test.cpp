#include "ordering/resource_ids.h"
#include "scenarios/preferences_dialog.h"
#include "standins/driver/language_module.h"
#include "standins/driver/web_links.h"
#include "standins/spooler/spooler.h"
#include "support/child_process.h"
#include "support/layout.h"
#include "support/screenshot.h"

#include <commctrl.h>
#include <htmlhelp.h>

#include <mutex>

using namespace rig;
using standin::Model;

namespace {

constexpr int kInkLowRow = 2;
const CString kUsageKey = standin::RedirectedKey(L"SOFTWARE\\NORVO\\UsageInformation");

std::optional<DWORD> Setting(const wchar_t* name)
{
    return UserNumber(kTargetKey, name);
}

CString StateOf(HWND dialog, int row)
{
    wchar_t text[16] = {};
    ListView_GetItemText(Control(dialog, IDC_PREF_NOTIFY_LIST), row, 1, text, std::size(text));
    return text;
}

void FlipBySpace(HWND dialog, int row)
{
    const HWND list = Control(dialog, IDC_PREF_NOTIFY_LIST);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
}

void ClickRow(HWND dialog, int row)
{
    const HWND list = Control(dialog, IDC_PREF_NOTIFY_LIST);
    RECT label{};
    ListView_GetItemRect(list, row, &label, LVIR_LABEL);
    const LPARAM point = MAKELPARAM(label.left + 4, label.top + 4);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(list, WM_LBUTTONUP, 0, point);
}

void OfferEverything(const standin::DriverPackage& driver)
{
    driver.SetProfileKey(L"English", L"SOUND", 1);
    for (const wchar_t* key : {L"TrayIconEnable", L"SimpleStatus", L"ShowSharedChk", L"StartPointYear"})
        driver.SetProfileKey(key, 1);
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.norvo.example/");
    standin::SetOrderingLink(driver, L"INK_SmartURL", L"https://smart.norvo.example/");
}

class EitherDialog : public testing::TestWithParam<Model>
{
protected:
    bool IsExtended() const { return GetParam() == Model::LargeFormat; }

    ReachablePrinter driver{{.model = GetParam()}};
};

INSTANTIATE_TEST_SUITE_P(Preferences, EitherDialog, testing::Values(Model::Desktop, Model::LargeFormat));

TEST_P(EitherDialog, AnItemIsStoredOnOkOnlyAndDecidesTheNextPoll)
{
    OfferEverything(driver);
    driver.SetProfileKey(L"PromotionDlg", 1);
    standin::language::SetRid(L"41");
    StartRun(driver);
    driver.Report(standin::printer::Condition::InkLow);
    {
        PreferencesDialog dialog(driver);
        EXPECT_EQ(TextOf(dialog), CString(L"Monitoring Preferences : ") + driver.Name());
        EXPECT_EQ(IsShown(dialog, IDC_PREF_ORDER_POPUP), IsExtended());
        Review(dialog, IsExtended() ? L"preferences_extended" : L"preferences");
        FlipBySpace(dialog, kInkLowRow);
        EXPECT_EQ(StateOf(dialog, kInkLowRow), L"No");
        EXPECT_EQ(dialog.End(IDCANCEL), KELV_PREFERENCES_CANCELLED);
    }
    EXPECT_TRUE(Poll().popUp);

    PreferencesDialog dialog(driver);
    ClickRow(dialog, kInkLowRow);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(dialog, kInkLowRow) == L"No"; }));
    Press(dialog, IDC_PREF_SOUND);
    EXPECT_EQ(dialog.End(IDOK), KELV_PREFERENCES_CONFIRMED);
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 0u);
    EXPECT_EQ(UserNumber(kNotifyKey, L"012"), 1u);
    EXPECT_EQ(Setting(L"SoundNotifyEnable"), 1u);
    EXPECT_FALSE(Poll().popUp);
}

RIG_ROLE(OpenPreferences)
{
    return KELV(PrStartPreference)(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}

TEST(Preferences, ASecondProcessOpensNoSecondDialog)
{
    const ReachablePrinter driver;
    const PreferencesDialog dialog(driver);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto second =
            Process::StartRole(L"OpenPreferences", {driver.printerName, driver.driverName, driver.portName,
                                                    driver.modelId, driver.modelDataFile, driver.resourceModule});
        EXPECT_EQ(second.Wait(), KELV_PREFERENCES_CANCELLED);
    }
    EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST(Preferences, DefaultsAreSeededRestoredAndStandInForNonsense)
{
    const ReachablePrinter driver;
    driver.SetProfileKey(L"SimpleStatus", 1);
    driver.SetProfileKey(L"EnableSimpleStatus", 1);
    driver.SetProfileKey(L"TrayIconEnable", 1);
    driver.SetProfileKey(L"SoundNotifyEnable", 1);
    SetDefaults(driver);
    RegDeleteTreeW(HKEY_CURRENT_USER, kNotifyKey);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kTargetKey, L"EnableSimpleStatus");
    EXPECT_EQ(PreferencesDialog(driver).End(IDCANCEL), KELV_PREFERENCES_CANCELLED);
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 1u);
    EXPECT_EQ(Setting(L"EnableSimpleStatus"), 1u);

    SetUserNumber(kNotifyKey, L"009", 7);
    SetUserNumber(kTargetKey, L"EnableSimpleStatus", 2);
    SetUserNumber(kTargetKey, L"TrayIconSelected", 4);
    SetUserNumber(kTargetKey, L"SoundNotifyEnable", 1);
    PreferencesDialog dialog(driver);
    EXPECT_FALSE(IsShown(dialog, IDC_PREF_SOUND));
    EXPECT_FALSE(IsShown(dialog, IDC_PREF_SHARED));
    EXPECT_FALSE(IsChecked(dialog, IDC_PREF_SIMPLE_STATUS));
    EXPECT_EQ(StateOf(dialog, kInkLowRow), L"No");
    Press(dialog, IDC_PREF_DEFAULTS);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(dialog, kInkLowRow) == L"Yes"; }));
    EXPECT_TRUE(IsChecked(dialog, IDC_PREF_SIMPLE_STATUS));
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 7u);

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const Picture on = Capture(Control(dialog, IDC_PREF_TRAY_PICTURE));
    EXPECT_GT(Capture(Control(dialog, IDC_PREF_TRAY_LIST)).Count(highlight), 300);
    Press(dialog, IDC_PREF_TRAY);
    EXPECT_EQ(Capture(Control(dialog, IDC_PREF_TRAY_LIST)).Count(highlight), 0);
    EXPECT_FALSE(Capture(Control(dialog, IDC_PREF_TRAY_PICTURE)) == on);
    Review(dialog, L"preferences_plain");
    dialog.End(IDOK);
    EXPECT_EQ(Setting(L"TrayIconSelected"), 0u);
    EXPECT_EQ(Setting(L"SoundNotifyEnable"), 0u)
        << "the language has no sound, and the defaults keep the hidden box clear";
}

TEST(Preferences, ATrayPictureOfNoKnownKindShowsTheOffOne)
{
    const ReachablePrinter driver;
    SetDefaults(driver);
    for (const DWORD selected : {2, 3}) {
        SCOPED_TRACE(selected);
        SetUserNumber(kTargetKey, L"TrayIconEnable", 1);
        SetUserNumber(kTargetKey, L"TrayIconSelected", selected);
        PreferencesDialog dialog(driver);
        ASSERT_TRUE(IsChecked(dialog, IDC_PREF_TRAY));
        const Picture shown = Capture(Control(dialog, IDC_PREF_TRAY_PICTURE));
        Press(dialog, IDC_PREF_TRAY);
        EXPECT_TRUE(Capture(Control(dialog, IDC_PREF_TRAY_PICTURE)) == shown);
        Press(dialog, IDC_PREF_TRAY);
        dialog.End(IDOK);
        EXPECT_EQ(Setting(L"TrayIconSelected"), selected);
    }
}

TEST(Preferences, TheDriverDecidesWhichDialogIfAny)
{
    ReachablePrinter driver;
    const auto isExtended = [&] { return Control(PreferencesDialog(driver), IDC_PREF_OFFERS) != nullptr; };
    driver.SetProfileKey(L"TremaxJpSiteNum", L"12");
    EXPECT_FALSE(isExtended());
    standin::SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.norvo.example/");
    EXPECT_TRUE(isExtended());
    driver.SetDriverSetting(L"SMRT_TREMAX", L"DRIVERDIR\\ORDER.DLL");
    EXPECT_FALSE(isExtended());
    driver.SetFile(L"ORDER.DLL", "");
    EXPECT_TRUE(isExtended());

    driver.resourceModule = driver.PathOf(L"kelv.dll");
    EXPECT_EQ(StartPreference(driver), KELV_PREFERENCES_FAILED);
    driver.resourceModule = driver.PathOf(L"missing.dll");
    Background call([&] { return StartPreference(driver); });
    Close(WaitForWindowShowing(L"Cannot link Resource Dll"));
    EXPECT_EQ(call.Join(), KELV_PREFERENCES_NO_RESOURCES);
    standin::spooler::SetDataNumber(driver.printerName, L"KELVSetting", 1);
    EXPECT_EQ(StartPreference(driver), KELV_PREFERENCES_CANCELLED);
}

TEST(ExtendedPreferences, TheFirstStartSwitchesOffersOnAndOkStoresTheChoices)
{
    const ReachablePrinter driver({.model = Model::LargeFormat});
    OfferEverything(driver);
    driver.SetProfileKey(L"PromotionDlg", 1);
    {
        PreferencesDialog dialog(driver);
        EXPECT_EQ(Setting(L"First_time_start"), 1u);
        EXPECT_EQ(UserNumber(kUsageKey, L"Accept"), 0u);
        EXPECT_TRUE(IsChecked(dialog, IDC_PREF_OFFERS));
        EXPECT_FALSE(IsShown(dialog, IDC_PREF_MARKETING));
        const bool popup = IsChecked(dialog, IDC_PREF_ORDER_POPUP);
        SetUserNumber(kTargetKey, L"SO_ShowPromotionDlg", 0);
        for (const int box : {IDC_PREF_ORDER_POPUP, IDC_PREF_OFFERS, IDC_PREF_USAGE})
            Press(dialog, box);
        dialog.End(IDOK);
        EXPECT_EQ(Setting(L"IoEnablePopup"), DWORD{!popup});
        EXPECT_EQ(Setting(L"SO_GetBanner"), 0u);
        EXPECT_EQ(Setting(L"SO_ShowPromotionDlg"), std::nullopt);
        EXPECT_EQ(UserNumber(kUsageKey, L"Accept"), 1u);
    }

    standin::language::SetRid(L"41");
    PreferencesDialog dialog(driver);
    Press(dialog, IDC_PREF_OFFERS);
    Press(dialog, IDC_PREF_MARKETING);
    const HWND consent = WaitForWindowWithControl(IDC_CONSENT_TERMS);
    EXPECT_EQ(GetWindow(consent, GW_OWNER), dialog);
    Press(consent, IDC_OFFER_DECLINE);
    ASSERT_TRUE(WaitUntilClosed(consent));
    Press(dialog, IDC_PREF_OFFERS);
    EXPECT_FALSE(dialog.IsEnabled(IDC_PREF_MARKETING));
}

TEST(ExtendedPreferences, WithoutTheOrderingKeyOnlyTheShopCheckIsStored)
{
    ReachablePrinter driver({.model = Model::LargeFormat});
    driver.SetProfileKey(L"StartPointYear", 1);
    driver.InstallFile(L"resources_classic.dll", L"classic.dll");
    driver.resourceModule = driver.PathOf(L"classic.dll");
    standin::SetMachineText(L"Software\\NORVO\\" + driver.driverName + L" IC_JP", L"Shop", L"");
    PreferencesDialog dialog(driver);
    for (const int box : {IDC_PREF_ORDER_POPUP, IDC_PREF_OFFERS, IDC_PREF_USAGE})
        EXPECT_FALSE(IsShown(dialog, box)) << box;
    EXPECT_TRUE(IsChecked(dialog, IDC_PREF_SHOP_CHECK));
    EXPECT_THAT(LayoutFaults(dialog), testing::IsEmpty());
    Press(dialog, IDC_PREF_SHOP_CHECK);
    dialog.End(IDOK);
    EXPECT_EQ(UserNumber(CString(kTargetKey) + L"\\IC_JP", L"EnvCheck"), 0u);
    EXPECT_EQ(Setting(L"SO_GetBanner"), std::nullopt);
    EXPECT_EQ(UserNumber(kUsageKey, L"Accept"), std::nullopt);
}

// Stands in for both help viewers, and notes what they are asked to show.
struct Viewer
{
    static inline std::mutex lock;
    static inline std::vector<CString> shown;

    static void Note(const CString& text)
    {
        const std::scoped_lock held(lock);
        shown.push_back(text);
    }

    static CString Take()
    {
        CString text;
        EXPECT_TRUE(WaitUntil([&] {
            const std::scoped_lock held(lock);
            for (const CString& line : std::exchange(shown, {}))
                text += line;
            return !text.IsEmpty();
        }));
        return text;
    }

    // The viewer's own record of the help file's window type, which it hands out by its address.
    static constexpr char kCaption[] = "Norvo help";
    static inline const HH_WINTYPE windowType{.cbStruct = sizeof(HH_WINTYPE),
                                              .pszCaption = reinterpret_cast<const wchar_t*>(kCaption)};
    static inline std::vector<std::string> captionsSet;

    static HWND WINAPI Html(HWND, const wchar_t* file, UINT command, DWORD_PTR data)
    {
        if (command == HH_DISPLAY_TOPIC) {
            Note(file);
        } else if (command == HH_TP_HELP_WM_HELP) {
            Note(L"pop-up");
        } else if (command == HH_GET_WIN_TYPE) {
            *reinterpret_cast<const HH_WINTYPE**>(data) = &windowType;
        } else if (command == HH_SET_WIN_TYPE) {
            const auto* caption = reinterpret_cast<const char*>(reinterpret_cast<const HH_WINTYPE*>(data)->pszCaption);
            const std::scoped_lock held(lock);
            captionsSet.emplace_back(caption ? caption : "(none)");
        }
        return nullptr;
    }

    static BOOL WINAPI Classic(HWND, const wchar_t* file, UINT command, ULONG_PTR data)
    {
        const auto* pair = reinterpret_cast<const DWORD*>(data);
        while (command != HELP_CONTEXT && pair[0] != 0 && pair[0] != IDC_PREF_SIMPLE_STATUS)
            pair += 2;
        Note(kelv::FormatText(L"%s %X", kelv::FileNameOf(file), command == HELP_CONTEXT ? data : pair[1]));
        return TRUE;
    }

    static FARPROC WINAPI FindEntry(HMODULE module, const char* name)
    {
        const bool isHtmlHelp = !IS_INTRESOURCE(name) && std::string_view(name) == "HtmlHelpW";
        return isHtmlHelp ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(Html)) : GetProcAddress(module, name);
    }
};

POINT InsideOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(Control(dialog, id), &rect);
    return {rect.left + 2, rect.top + 2};
}

CString HelpOn(HWND dialog, int id)
{
    HELPINFO info{.cbSize = sizeof info, .hItemHandle = Control(dialog, id), .MousePos = InsideOf(dialog, id)};
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return Viewer::Take();
}

TEST_P(EitherDialog, HelpLeadsToEachControlsTopic)
{
    OfferEverything(driver);
    driver.SetProfileKey(L"MonitorPreference", 1);
    ASSERT_TRUE(PatchImport(LoadKelv(), "GetProcAddress", reinterpret_cast<void*>(Viewer::FindEntry)));
    ASSERT_TRUE(PatchImport(LoadKelv(), "WinHelpW", reinterpret_cast<void*>(Viewer::Classic)));
    driver.SetProfileKey(L"English", L"HelpFile", L"guide.hlp");
    {
        const PreferencesDialog dialog(driver);
        Press(dialog, IDHELP);
        EXPECT_EQ(Viewer::Take(), L"guide.hlp 3000");
        EXPECT_EQ(HelpOn(dialog, IDC_PREF_SIMPLE_STATUS), IsExtended() ? L"guide.hlp 3005" : L"guide.hlp 3035");
    }

    driver.SetProfileKey(L"English", L"HelpFile", L"guide.CHM");
    const CString file = driver.PathOf(L"guide.CHM");
    const PreferencesDialog dialog(driver);
    Press(dialog, IDHELP);
    EXPECT_EQ(Viewer::Take(), file + L"::\\HTML\\0X3000.htm");
    EXPECT_EQ(HelpOn(dialog, IDC_PREF_SIMPLE_STATUS), file + L"::HTML\\0X3035.htm>KelvHH_Context");
    EXPECT_EQ(HelpOn(dialog, IDOK), L"pop-up");

    const POINT at = InsideOf(dialog, IsExtended() ? IDC_PREF_USAGE : IDC_PREF_TRAY_FRAME);
    PostMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(HWND{dialog}), MAKELPARAM(at.x, at.y));
    WaitForWindow([](HWND window) { return ClassOf(window) == L"#32768"; });
    PostMessageW(dialog, WM_CHAR, L'w', 0);
    EXPECT_THAT(Viewer::Take(), HasText(IsExtended() ? L"0X3045.htm" : L"0X3010.htm"));

    const std::scoped_lock held(Viewer::lock);
    EXPECT_THAT(Viewer::captionsSet, testing::AllOf(testing::SizeIs(4), testing::Each(std::string(Viewer::kCaption))))
        << "the Help button, F1 on a box and on a button, and the menu each set the window type";
}

} // namespace
