#include "ordering/marketing_consent.h"

#include "app/application.h"
#include "app/resource_module.h"
#include "app/texts.h"
#include "common/nation.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "links/smart_order_query.h"
#include "links/status_snapshot.h"
#include "links/web_address.h"
#include "ordering/promotion.h"
#include "ordering/resource_ids.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "ui/base_dlg.h"
#include "ui/foreground.h"

#include <richedit.h>

namespace kelv {
namespace {

constexpr wchar_t kDialogMutex[] = L"MARKETING_AND_DATA_PREF_DLG_MUOBJNAME";

template <typename Record>
LPARAM AddressOf(const Record& record)
{
    return reinterpret_cast<LPARAM>(&record);
}

// Fills a rich-edit control so that it looks like a label, with the first `phrase` of the text as a link.
void SetTextWithLink(HWND control, CString text, const CString& phrase)
{
    constexpr UINT kUtf16CodePage = 1200;
    SendMessageW(control, EM_SETLANGOPTIONS, 0, SendMessageW(control, EM_GETLANGOPTIONS, 0, 0) & ~IMF_AUTOFONT);
    SendMessageW(control, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    // The control counts a line end as one character.
    text.Replace(L"\r\n", L"\r");
    SendMessageW(control, EM_SETTEXTEX, AddressOf(SETTEXTEX{ST_DEFAULT, kUtf16CodePage}),
                 reinterpret_cast<LPARAM>(text.GetString()));

    const int start = text.Find(phrase);
    if (start < 0 || phrase.IsEmpty())
        return;
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_LINK;
    format.dwEffects = CFE_LINK;
    SendMessageW(control, EM_EXSETSEL, 0, AddressOf(CHARRANGE{start, start + phrase.GetLength()}));
    SendMessageW(control, EM_SETCHARFORMAT, SCF_SELECTION, AddressOf(format));
    SendMessageW(control, EM_EXSETSEL, 0, AddressOf(CHARRANGE{0, 0}));
    SendMessageW(control, EM_SETEVENTMASK, 0, SendMessageW(control, EM_GETEVENTMASK, 0, 0) | ENM_LINK);
}

bool IsLinkClick(const NMHDR& notification)
{
    return notification.code == EN_LINK && reinterpret_cast<const ENLINK&>(notification).msg == WM_LBUTTONDOWN;
}

// The consent dialog. Escape and the close box do nothing: the user has to answer.
class CQoMarketingPermissionDlg : public CBaseDlg
{
public:
    CQoMarketingPermissionDlg(HINSTANCE module, HWND owner, const CString& printerName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    bool OnCommand(int id);
    void OnCheckBoxChange() const;
    void OnLink() const;
    bool WasAccepted() const;
    void SetAccept(DWORD value) const;

    CString m_printerName;
    std::optional<CString> m_answerKey; // Without a usable serial ID, no answer is stored.
    UniqueModule m_richEdit = LoadSystemModule(L"RichEd32.Dll");
};

CQoMarketingPermissionDlg::CQoMarketingPermissionDlg(HINSTANCE module, HWND owner, const CString& printerName)
    : CBaseDlg(IDD_MARKETING_CONSENT, owner), m_printerName(printerName)
{
    const CNestLog log(L"CQoMarketingPermissionDlg::CQoMarketingPermissionDlg");
    m_hInstance = module;
    const CBaseInfo& printer = GetApp().baseInfo;
    SelectStringsFile(printer.Names());
    if (const auto snapshot = ReadStatusSnapshot(printer.printerName))
        m_answerKey = SerialIdKey(snapshot->SerialId());
}

INT_PTR CQoMarketingPermissionDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_NOTIFY:
        if (wParam == IDC_CONSENT_PRIVACY && IsLinkClick(*reinterpret_cast<const NMHDR*>(lParam)))
            OnLink();
        return FALSE;
    default:
        return FALSE;
    }
}

void CQoMarketingPermissionDlg::OnInitDialog()
{
    const CNestLog log(L"CQoMarketingPermissionDlg::OnInitDialog");
    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_GRAYED);
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_MARKETING_PERMISSION_TITLE"));
    SetDlgItemLocalizedText(m_hWnd, L"IDS_MARKETING_NOTE", IDC_CONSENT_NOTE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_MARKETING_PERMISSION_TEXT_1", IDC_CONSENT_TERMS);
    if (const HWND privacy = GetDlgItem(m_hWnd, IDC_CONSENT_PRIVACY))
        SetTextWithLink(privacy, GetLocalizedString(L"IDS_MARKETING_PERMISSION_TEXT_2"),
                        GetLocalizedString(L"IDS_MARKETING_PERMISSION_TEXT_2_LINK"));
    SetDlgItemLocalizedText(m_hWnd, L"IDS_MARKETING_BUTTON_AGREE", IDC_OFFER_ACCEPT);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_MARKETING_BUTTON_DISAGREE", IDC_OFFER_DECLINE);

    const bool wasAccepted = WasAccepted();
    if (wasAccepted) {
        CheckDlgButton(m_hWnd, IDC_CONSENT_FIRST_CHECK, BST_CHECKED);
        CheckDlgButton(m_hWnd, IDC_CONSENT_SECOND_CHECK, BST_CHECKED);
    }
    EnableWindow(GetDlgItem(m_hWnd, IDC_OFFER_ACCEPT), wasAccepted);
    ShowInFront(m_hWnd);
}

bool CQoMarketingPermissionDlg::OnCommand(int id)
{
    if (id == IDC_CONSENT_FIRST_CHECK || id == IDC_CONSENT_SECOND_CHECK)
        OnCheckBoxChange();
    const bool agrees = id == IDC_OFFER_ACCEPT && IsWindowEnabled(GetDlgItem(m_hWnd, IDC_OFFER_ACCEPT));
    if (!agrees && id != IDC_OFFER_DECLINE)
        return false;

    const CNestLog log(agrees ? L"CQoMarketingPermissionDlg::OnAccept" : L"CQoMarketingPermissionDlg::OnDecline");
    SetAccept(agrees);
    EndDialog(m_hWnd, id);
    return true;
}

void CQoMarketingPermissionDlg::OnCheckBoxChange() const
{
    const CNestLog log(L"CQoMarketingPermissionDlg::OnCheckBoxChange");
    EnableWindow(GetDlgItem(m_hWnd, IDC_OFFER_ACCEPT),
                 IsDlgButtonChecked(m_hWnd, IDC_CONSENT_FIRST_CHECK) == BST_CHECKED &&
                     IsDlgButtonChecked(m_hWnd, IDC_CONSENT_SECOND_CHECK) == BST_CHECKED);
}

void CQoMarketingPermissionDlg::OnLink() const
{
    const CNestLog log(L"CQoMarketingPermissionDlg::OnLink");
    if (const GEOID nation = CRegionHelper::GetUserNationGeoId(); nation != 0)
        OpenWebAddress(m_hWnd, CPrivacyPageUrl::GetPrivacyPageUrl(nation), kOpenTextLink);
}

bool CQoMarketingPermissionDlg::WasAccepted() const
{
    if (!m_answerKey)
        return false;
    const ScopedRedirection redirection(RedirectBy::PrinterName, m_printerName);
    return !redirection.Failed() &&
           QOAUDFRegistry(HKEY_LOCAL_MACHINE, *m_answerKey).QueryDWORDValue(kAcceptValue, 0) != 0;
}

void CQoMarketingPermissionDlg::SetAccept(DWORD value) const
{
    const CNestLog log(L"CQoMarketingPermissionDlg::SetAccept");
    if (!m_answerKey)
        return;
    const ScopedRedirection redirection(RedirectBy::PrinterName, m_printerName);
    if (!redirection.Failed())
        QOAUDFRegistry(HKEY_LOCAL_MACHINE, *m_answerKey, CRegistry::Mode::Create, KEY_WRITE)
            .SetDWORDValue(kAcceptValue, value);
}

// Without redirection there is nowhere to keep an answer, so the question counts as settled.
bool IsUnanswered(const CString& printerName, const CString& serialId)
{
    const auto path = SerialIdKey(serialId);
    if (!path)
        return false;
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    return !redirection.Failed() && !QOAUDFRegistry(HKEY_LOCAL_MACHINE, *path).IsOpen();
}

} // namespace

namespace {

// The link builder asks even when its own load of the resource module fails: the dialog then takes the application's.
enum class WithoutOwnModule { GiveUp, UseTheApplications };

void ShowConsentDialog(HWND owner, const CString& printerName, WithoutOwnModule withoutModule)
{
    const CNestLog log(L"CQoMarketingPermissionDlg::DoModal");
    log.Write(L"Mutex name = %s\n", kDialogMutex);
    const InstanceMarker instance(kDialogMutex);
    if (!instance.IsFirst()) {
        log.Write(L"Error CreateMutex(muiti execute error)\n");
        return;
    }
    const ScopedResourceModule resources(GetApp().baseInfo.resourceName);
    if (!resources && withoutModule == WithoutOwnModule::GiveUp)
        return;
    CQoMarketingPermissionDlg(resources.Get(), owner, printerName).DoModal();
}

} // namespace

void AskMarketingConsent(HWND owner, const CString& printerName)
{
    ShowConsentDialog(owner, printerName, WithoutOwnModule::GiveUp);
}

void AskMarketingConsentOnce(const CString& printerName, const CString& serialId)
{
    if (IsUnanswered(printerName, serialId) && IsShowQoMaketingPermissionDlg())
        ShowConsentDialog(nullptr, printerName, WithoutOwnModule::UseTheApplications);
}

bool IsShowQoMaketingPermissionDlg()
{
    const CNestLog log(L"Global Proc IsShowQoMaketingPermissionDlg() start\r\n");
    if (!IsConsentRegion()) {
        log.Write(L"RID = %s", GetApp().m_strRID);
        return false;
    }
    if (!SettlePromotion(GetApp().baseInfo.printerName))
        return false;
    log.Write(L"bRet = %d\r\n", 1);
    return true;
}

} // namespace kelv
