#include "ordering/promotion_dlg.h"

#include "app/language_files.h"
#include "app/texts.h"
#include "common/system.h"
#include "links/web_address.h"
#include "ordering/resource_ids.h"
#include "platform/numbers.h"
#include "settings/preferences.h"
#include "ui/foreground.h"
#include "ui/gdi.h"
#include "usage/usage_counters.h"

#include <utility>

namespace kelv {
namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

struct ControlText
{
    int id;
    const wchar_t* key;
};

constexpr ControlText kNoticeTexts[] = {
    {IDC_PROMOTION_HEADING, L"IDS_STRING_PROMOTION"}, {IDC_PROMOTION_NOTES_A, L"IDS_STRING_NOTESA"},
    {IDC_PROMOTION_NOTES_B, L"IDS_STRING_NOTESB"},    {IDC_PROMOTION_NOTES_C, L"IDS_STRING_NOTESC"},
    {IDC_PROMOTION_NOTES_E, L"IDS_STRING_NOTESE"},    {IDC_PROMOTION_PREFERENCES_LINK, L"IDS_STRING_NOTESF"},
    {IDC_OFFER_ACCEPT, L"IDS_STRING_ACCEPT"},
};

constexpr ControlText kOptInTexts[] = {
    {IDC_PROMOTION_HEADING, L"IDS_STRING_PROMOTION2"}, {IDC_PROMOTION_NOTES_A, L"IDS_STRING_NOTESA2"},
    {IDC_PROMOTION_NOTES_B, L"IDS_STRING_NOTESB2"},    {IDC_PROMOTION_NOTES_C, L"IDS_STRING_NOTESC2"},
    {IDC_OFFER_ACCEPT, L"IDS_STRING_ACCEPT2"},         {IDC_OFFER_DECLINE, L"IDS_STRING_DECLINE2"},
    {IDC_PROMOTION_CHECK, L"IDS_STRING_DISPAGAIN2"},
};

void BindLink(CLinkLabel& link, HWND dialog, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    if (!control)
        return;
    link.Subclass(control);
    link.m_commandId = id;
    link.m_nMaxSize = Width(RectInParent(control));
    link.m_textColor = kLinkColour;
    link.m_underline = true;
    link.Apply();
}

void BindHeading(CCtrlFont& heading, HWND dialog, int id, HINSTANCE module)
{
    heading.m_hWnd = GetDlgItem(dialog, id);
    if (const CString points = LoadResModuleString(IDS_PROMOTION_HEADING_POINTS, module); !points.IsEmpty())
        heading.m_pointSize = ParseInt(points);
    heading.m_weight = ParseInt(LoadResModuleString(IDS_PROMOTION_HEADING_WEIGHT, module));
    heading.Apply();
}

} // namespace

PromotionDialog::PromotionDialog(UINT templateId, const wchar_t* property, HINSTANCE module, HWND owner)
    : CBaseDlg(templateId, owner), m_property(property)
{
    m_hInstance = module;
}

INT_PTR PromotionDialog::Run(const wchar_t* titleKey, const CString& printerName, IfOpen ifOpen)
{
    m_strTitle = GetLocalizedString(titleKey) + L" : " + printerName;
    if (const HWND open = FindWindowByProp(m_property, m_strTitle)) {
        BringToFront(open);
        if (ifOpen == IfOpen::Leave)
            return IDCANCEL;
        m_hServerWnd = open;
    }
    return CBaseDlg::DoModal();
}

INT_PTR PromotionDialog::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;
    case WM_WINDOWPOSCHANGING:
        if (lParam)
            KeepVisibility(*reinterpret_cast<WINDOWPOS*>(lParam));
        return FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return TRUE;
    case WM_PROMO_SYNC_SERVER:
        OnSyncPromotionServer(reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_PROMO_SYNC_CLIENT:
        OnSyncPromotionClient(LOWORD(wParam), lParam != 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void PromotionDialog::OnInitDialog()
{
    if (const HWND replaced = std::exchange(m_hServerWnd, nullptr))
        PostMessageW(replaced, WM_CLOSE, 0, 0);
    SetWindowTextW(m_hWnd, m_strTitle);
    SetTexts();
    ShowInFront(m_hWnd);
    SetPropW(m_hWnd, m_property, m_hWnd);
}

// Nobody else can hide the dialog while it waits for an answer.
void PromotionDialog::KeepVisibility(WINDOWPOS& position) const
{
    position.flags &= ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
    position.flags |= m_hServerWnd || m_bHide ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
}

bool PromotionDialog::OnCommand(int id)
{
    if (id != IDC_OFFER_ACCEPT && id != IDC_OFFER_DECLINE)
        return false;
    if (id == IDC_OFFER_ACCEPT)
        PreferenceCounters().Increment(PreferenceCounter::PromotionAccepted);
    m_bMsgChk = IsDlgButtonChecked(m_hWnd, IDC_PROMOTION_CHECK) == BST_CHECKED;
    EndDialog(id);
    return true;
}

void PromotionDialog::OnSyncPromotionServer(HWND partner)
{
    SetForegroundWindow(m_hWnd);
    SetForegroundWindow(GetLastActivePopup(m_hWnd));
    if (IsWindow(partner))
        m_hSyncWnd = partner;
}

void PromotionDialog::OnSyncPromotionClient(int result, bool checked)
{
    m_bMsgChk = checked;
    m_hSyncWnd = nullptr;
    EndDialog(result);
}

void PromotionDialog::EndDialog(int result)
{
    constexpr DWORD kHidingMs = 10;
    RemovePropW(m_hWnd, m_property);
    if (const HWND partner = std::exchange(m_hSyncWnd, nullptr))
        PostMessageW(partner, WM_PROMO_SYNC_CLIENT, LOWORD(result), m_bMsgChk);
    m_bHide = true;
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
    Sleep(kHidingMs);
    ::EndDialog(m_hWnd, result);
}

CQoPromoDlg::CQoPromoDlg(HINSTANCE module)
    : PromotionDialog(IDD_PROMOTION_NOTICE, kNoticePromotionProperty, module, nullptr)
{
}

INT_PTR CQoPromoDlg::DoModal(const PrinterNames& names, const CString& portName)
{
    m_names = names;
    m_strPortName = portName;
    return Run(L"IDS_STRING_TITLE", names.printerName, IfOpen::Leave);
}

void CQoPromoDlg::InitControls(HWND dialog)
{
    BindLink(m_lnkNotesD, dialog, IDC_PROMOTION_WEB_LINK);
    BindLink(m_lnkNotesF, dialog, IDC_PROMOTION_PREFERENCES_LINK);
}

void CQoPromoDlg::SetTexts()
{
    BindHeading(m_ctlPromotion, m_hWnd, IDC_PROMOTION_HEADING, m_hInstance);
    BindHeading(m_ctlNotesB, m_hWnd, IDC_PROMOTION_NOTES_B, m_hInstance);
    for (const auto& [id, key] : kNoticeTexts)
        SetDlgItemLocalizedText(m_hWnd, key, id);
    m_strLinkUrl = GetLocalizedString(L"IDS_STRING_NOTESD");
    SetDlgItemTextW(m_hWnd, IDC_PROMOTION_WEB_LINK, m_strLinkUrl);
}

bool CQoPromoDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_PROMOTION_WEB_LINK:
        if (!OpenWebAddress(nullptr, m_strLinkUrl, kOpenTextLink))
            ShowMessageBox(m_hWnd, L"Can not open brawser.", nullptr, MB_OK);
        return true;
    case IDC_PROMOTION_PREFERENCES_LINK:
        StartPreference({m_names, m_strPortName, GetProfileValue(m_names), GetResPath(m_names)});
        return true;
    case IDC_OFFER_DECLINE:
        PreferenceCounters().Increment(PreferenceCounter::PromotionDeclined);
        [[fallthrough]];
    default:
        return PromotionDialog::OnCommand(id);
    }
}

CQoPromoDlg2::CQoPromoDlg2(HINSTANCE module, HWND owner)
    : PromotionDialog(IDD_PROMOTION_OPT_IN, kOptInPromotionProperty, module, owner)
{
}

INT_PTR CQoPromoDlg2::DoModal(const CString& printerName, bool bCloseIfDuplicate)
{
    return Run(L"IDS_STRING_TITLE2", printerName, bCloseIfDuplicate ? IfOpen::Leave : IfOpen::Replace);
}

void CQoPromoDlg2::SetTexts()
{
    for (const auto& [id, key] : kOptInTexts)
        SetDlgItemLocalizedText(m_hWnd, key, id);
}

} // namespace kelv
