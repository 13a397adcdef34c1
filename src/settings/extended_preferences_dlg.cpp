#include "settings/extended_preferences_dlg.h"

#include "app/application.h"
#include "app/language_control.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "links/order_switches.h"
#include "links/promotion_switches.h"
#include "links/registered_links.h"
#include "links/shop_settings.h"
#include "links/subscription.h"
#include "ordering/marketing_consent.h"
#include "ordering/promotion.h"
#include "settings/dialog_controls.h"
#include "settings/resource_ids.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr wchar_t kOrderPopupValue[] = L"IoEnablePopup";

// Whether the model's offers are on from its first start.
bool HasNoticePromotion()
{
    CK_RTxxxxApp& app = GetApp();
    app.ReadProfileValue(app.baseInfo.modelId, app.baseInfo.profileName);
    return IsEnablePromotionDlg(app.baseInfo.modelId, app.baseInfo.profileName) == kNoticePromotion;
}

DWORD DefaultOrderPopup(const CString& driverName)
{
    constexpr wchar_t kValue[] = L"EnablePopup";
    const CString path = OrderingLinksKey(driverName);
    if (const CRegistry key(HKEY_LOCAL_MACHINE, path); key.IsOpen())
        return key.QueryDWORDValue(kValue, 0);
    return QOAUDFRegistry(HKEY_LOCAL_MACHINE, path).QueryDWORDValue(kValue, 0);
}

} // namespace

CKelvEnvDlg2::CKelvEnvDlg2(const PreferencesRequest& request) : CKelvEnvDlg(request, IDD_EXTENDED_PREFERENCES) {}

INT_PTR CKelvEnvDlg2::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP)
        PreferenceCounters().Increment(PreferenceCounter::ContextHelp);
    return CKelvEnvDlg::WindowProc(dialog, message, wParam, lParam);
}

void CKelvEnvDlg2::OnInitDialog()
{
    const CNestLog log(L"CKelvEnvDlg2::OnInitDialog");
    LabelControls(m_hWnd, {{IDC_PREF_NOTIFY_FRAME, L"IDS_ITEMGROUP"},
                           {IDC_PREF_SIMPLE_STATUS, L"IDS_SIMPLEST_CHK"},
                           {IDC_PREF_DEFAULTS, L"IDS_DEFAULT_BTN"},
                           {IDC_PREF_TRAY_FRAME, L"IDS_ICONGROUP"},
                           {IDC_PREF_TRAY, L"IDS_MONICON_CHK"},
                           {IDC_PREF_TRAY_NOTE, L"IDS_EXPTEXT2"},
                           {IDC_PREF_SHARED, L"IDS_SHARED"},
                           {IDC_PREF_ORDER_POPUP, L"IDS_IO_CHECK_BTN"},
                           {IDC_PREF_OFFERS, L"IDS_PROMOCHK"},
                           {IDC_PREF_USAGE, L"IDS_STATISTICS"},
                           {IDC_PREF_MARKETING, L"IDS_MARKETING_BUTTON_PERMISSION"},
                           {IDOK, L"IDS_OK"},
                           {IDCANCEL, L"IDS_CANCEL_MONITOR"},
                           {IDHELP, L"IDS_HELP"}});
    InitOrderingBoxes(log);
    if (HasShopCheck()) {
        log.Write(L"Fy07 package popup\n");
        SetDlgItemTextW(m_hWnd, IDC_PREF_SHOP_CHECK, LoadResModuleString(IDS_PREF_SHOP_CHECK, m_hInstance));
        EnableControl(m_hWnd, IDC_PREF_SHOP_CHECK, true);
    }
    InitMarketingButton();

    CKelvEnvDlg::OnInitDialog();
    EnableControl(m_hWnd, IDC_PREF_OFFERS, m_offers.isMade);
    EnableControl(m_hWnd, IDC_PREF_USAGE, m_usage.isMade);
}

void CKelvEnvDlg2::InitOrderingBoxes(const CNestLog& log)
{
    const CString& driverName = m_request.names.driverName;
    const CString path = OrderingLinksKey(driverName);
    const CRegistry key(HKEY_LOCAL_MACHINE, path);
    m_hasOrderingKey = key.IsOpen() || QOAUDFRegistry(HKEY_LOCAL_MACHINE, path).IsOpen();
    log.Write(m_hasOrderingKey ? L"IO_URL open success\n" : L"IO_URL open error\n");

    if (key.QueryStringValue(kOrderLinkValue).IsEmpty())
        HideControls(m_hWnd, {IDC_PREF_ORDER_POPUP});
    else
        EnableControl(m_hWnd, IDC_PREF_ORDER_POPUP, IsEnableInkOrder() && GetSubscContractState() == 0);
    if (!GetInkSmartURL(driverName))
        HideControls(m_hWnd, {IDC_PREF_OFFERS});
    if (!m_hasOrderingKey)
        HideControls(m_hWnd, {IDC_PREF_USAGE});
}

void CKelvEnvDlg2::InitMarketingButton() const
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const CString rid = CMultiLangCtrl(printer.Names()).GetRID().value_or(CString());
    if (rid.GetLength() == 2 && rid.StartsWith(L"4"))
        EnableControl(m_hWnd, IDC_PREF_MARKETING, SettlePromotion(printer.printerName));
    else
        HideControls(m_hWnd, {IDC_PREF_MARKETING});
}

bool CKelvEnvDlg2::HasShopCheck() const
{
    return GetDlgItem(m_hWnd, IDC_PREF_SHOP_CHECK) != nullptr;
}

bool CKelvEnvDlg2::OnCommand(int id)
{
    switch (id) {
    case IDC_PREF_OFFERS:
        UpdateControls(Transfer::ToFields);
        EnableControl(m_hWnd, IDC_PREF_MARKETING, m_offers.isOn);
        return true;
    case IDC_PREF_MARKETING: {
        const CNestLog log(L"CKelvEnvDlg2::OnMarketingAndDataBtn");
        AskMarketingConsent(m_hWnd, GetApp().baseInfo.printerName);
        return true;
    }
    default:
        return CKelvEnvDlg::OnCommand(id);
    }
}

void CKelvEnvDlg2::UpdateControls(Transfer transfer)
{
    CKelvEnvDlg::UpdateControls(transfer);
    Exchange(transfer, IDC_PREF_ORDER_POPUP, m_orderPopup);
    Exchange(transfer, IDC_PREF_OFFERS, m_offers.isOn);
    Exchange(transfer, IDC_PREF_USAGE, m_usage.isOn);
    Exchange(transfer, IDC_PREF_SHOP_CHECK, m_shopCheck);
}

HelpMap CKelvEnvDlg2::MakeHelpMap() const
{
    const bool hasOtherTopics = ModelNumber(L"MonitorPreference") != 0;
    const HelpTopic order = hasOtherTopics ? kOtherOrderPopupTopic : kOrderPopupTopic;
    const HelpTopic usage = hasOtherTopics ? kOtherUsageTopic : kUsageTopic;

    HelpMap map = CKelvEnvDlg::MakeHelpMap();
    map.dialogName = L"CKelvEnvDlg2";
    map.topics.insert(map.topics.end(), {{IDC_PREF_ORDER_POPUP, order},
                                         {IDC_PREF_SHOP_CHECK, order},
                                         {IDC_PREF_OFFERS, kOffersTopic},
                                         {IDC_PREF_USAGE, usage}});
    map.popUps = map.topics;
    for (ControlTopic& popUp : map.popUps) {
        if (popUp.control == IDC_PREF_SIMPLE_STATUS)
            popUp.topic = kNotificationTopic;
    }
    // A click on a disabled box goes to the dialog.
    map.areas.insert(map.areas.end(), {{IDC_PREF_OFFERS, kOffersTopic}, {IDC_PREF_USAGE, usage}});
    return map;
}

void CKelvEnvDlg2::GetFromReg(CRegistry& key)
{
    const CNestLog log(L"CKelvEnvDlg2::GetFromReg");
    CKelvEnvDlg::GetFromReg(key);
    m_orderPopup = m_hasOrderingKey && ReadOrderPopup(key);

    const bool hasNotice = HasNoticePromotion();
    ReadOffers(key, hasNotice, log);
    if (m_hasOrderingKey)
        ReadUsage(key, hasNotice, log);
    if (hasNotice && SwitchOffersOnOnce(key)) {
        log.Write(L"VRU Fast Monitoring!\n");
        PrepareUsageConsent(log);
        m_offers = {.isMade = true, .isOn = true};
        m_usage = {.isMade = true, .isOn = ReadUsageConsent() == 1};
    }

    if (HasShopCheck()) {
        const UserShopSettings shop = CheckIniFlagIC_JP(m_request.names.driverName);
        m_shopCheck = shop.origin == UserShopSettings::Origin::Unavailable || shop.envCheck == 1;
    }
}

bool CKelvEnvDlg2::ReadOrderPopup(CRegistry& key) const
{
    DWORD value = key.QueryDWORDValue(kOrderPopupValue);
    if (value == CRegistry::kNoValue) {
        value = DefaultOrderPopup(m_request.names.driverName);
        key.SetDWORDValue(kOrderPopupValue, value);
    }
    return value == 1;
}

void CKelvEnvDlg2::ReadOffers(CRegistry& key, bool hasNotice, const CNestLog& log)
{
    if (const DWORD value = key.QueryDWORDValue(kGetBannerValue); value <= 1) {
        log.Write(L"SO_GetBanner value is ok\n");
        m_offers = {.isMade = true, .isOn = value == 1};
        return;
    }
    log.Write(L"SO_GetBanner not found or illegal value\n");
    if (hasNotice && IsShowPromotionDlg(m_request.names.printerName) == PromotionState::NotDue) {
        key.SetDWORDValue(kFirstStartValue, 1);
        key.SetDWORDValue(kGetBannerValue, 1);
        m_offers = {.isMade = true, .isOn = true};
    }
}

void CKelvEnvDlg2::ReadUsage(CRegistry& key, bool hasNotice, const CNestLog& log)
{
    log.Write(L"FALSE == m_bIoStatHide\n");
    const DWORD value = ReadUsageConsent();
    log.Write(L"dwRetAccept = %d\n", value);
    if (value <= 1) {
        m_usage = {.isMade = true, .isOn = value == 1};
    } else if (hasNotice && IsShowPromotionDlg(m_request.names.printerName) == PromotionState::NotDue) {
        key.SetDWORDValue(kFirstStartValue, 1);
        PrepareUsageConsent(log);
        m_usage = {.isMade = true, .isOn = false};
    }
}

void CKelvEnvDlg2::SetToReg(CRegistry& key)
{
    const CNestLog log(L"CKelvEnvDlg2::SetToReg");
    CKelvEnvDlg::SetToReg(key);
    if (m_hasOrderingKey) {
        key.SetDWORDValue(kOrderPopupValue, m_orderPopup);
        PreferenceCounters().SetValue(PreferenceCounter::OrderPopup, m_orderPopup);
    }
    if (m_offers.isMade) {
        log.Write(L"FALSE != m_bIoPromoChkEnable\n");
        WriteOffers(key);
    }
    if (m_hasOrderingKey && m_usage.isMade) {
        log.Write(L"FALSE != m_bIoStatChkEnable\n");
        SetUsageConsent(m_usage.isOn);
        PreferenceCounters().SetValue(PreferenceCounter::UsageConsent, m_usage.isOn);
    }
    if (HasShopCheck()) {
        CRegistry(HKEY_CURRENT_USER, m_targetKey + L"\\IC_JP", CRegistry::Mode::Open, KEY_ALL_ACCESS)
            .SetDWORDValue(L"EnvCheck", m_shopCheck);
    }
}

void CKelvEnvDlg2::WriteOffers(CRegistry& key) const
{
    key.SetDWORDValue(kGetBannerValue, m_offers.isOn);
    PreferenceCounters().SetValue(PreferenceCounter::Offers, m_offers.isOn);

    // An answer that was given for good stays.
    const DWORD answered = key.QueryDWORDValue(kPromotionAnsweredValue);
    if (answered == 1)
        return;
    if (!m_offers.isOn)
        key.DeleteValue(kPromotionAnsweredValue);
    else if (answered != CRegistry::kNoValue || !HasNoticePromotion())
        key.SetDWORDValue(kPromotionAnsweredValue, 0);
}

} // namespace kelv
