#include "support/unclog_offer_dlg.h"

#include "app/application.h"
#include "app/texts.h"
#include "platform/guard.h"
#include "printer/status_values.h"
#include "support/dialog_frame.h"
#include "support/resource_ids.h"

#include <commctrl.h>

namespace kelv {

SupportAutoExecDlg::SupportAutoExecDlg(HWND owner, Mode mode) : CBaseDlg(IDD_UNCLOG_OFFER, owner), m_mode(mode) {}

INT_PTR SupportAutoExecDlg::DoModal(const CString& printerName)
{
    m_printerName = printerName;
    return DoModal();
}

INT_PTR SupportAutoExecDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        if (message == WM_INITDIALOG)
            OnInitDialog();
        return message == WM_COMMAND && OnCommand(LOWORD(wParam));
    });
}

void SupportAutoExecDlg::OnInitDialog() const
{
    static constexpr struct
    {
        int id;
        const wchar_t* text;
        Mode shownIn;
    } kButtons[] = {
        {IDC_UNCLOG_OFFER_DOWNLOAD, L"IDS_OK", Mode::Download},
        {IDC_UNCLOG_OFFER_CANCEL, L"IDS_CANCEL_MONITOR", Mode::Download},
        {IDC_UNCLOG_OFFER_NEVER, L"IDS_SCRAPE_NOAGAIN", Mode::Download},
        {IDC_UNCLOG_OFFER_START, L"IDS_OK", Mode::Start},
    };
    const bool isInstalled = m_mode == Mode::Start;
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_TITLE"));
    for (const auto& button : kButtons) {
        SetDlgItemLocalizedText(m_hWnd, button.text, button.id);
        ShowWindow(GetDlgItem(m_hWnd, button.id), button.shownIn == m_mode ? SW_SHOW : SW_HIDE);
    }
    SetDlgItemLocalizedText(m_hWnd, isInstalled ? L"IDS_QQB_AUTOEXEC_OK" : L"IDS_QQB_DOWNLOAD_AUTOEXEC",
                            IDC_UNCLOG_OFFER_MESSAGE);
    SendDlgItemMessageW(m_hWnd, isInstalled ? IDC_UNCLOG_OFFER_START : IDC_UNCLOG_OFFER_DOWNLOAD, BCM_SETSHIELD, 0,
                        TRUE);
    ComeForwardBehindPromotion(m_hWnd, m_printerName);
}

// Esc and the close box are no answer.
bool SupportAutoExecDlg::OnCommand(int id) const
{
    if (id != IDC_UNCLOG_OFFER_DOWNLOAD && id != IDC_UNCLOG_OFFER_START && id != IDC_UNCLOG_OFFER_CANCEL)
        return false;
    CloseDialog(id == IDC_UNCLOG_OFFER_CANCEL ? IDCANCEL : IDOK);
    return true;
}

void SupportAutoExecDlg::CloseDialog(int result) const
{
    if (IsNeverChecked())
        SetNotifyRegValue(m_printerName, GetApp().baseInfo.portName, L"SuppAutoPopupNeverOff", 1);
    EndDialog(m_hWnd, result);
}

bool SupportAutoExecDlg::IsNeverChecked() const
{
    return IsDlgButtonChecked(m_hWnd, IDC_UNCLOG_OFFER_NEVER) == BST_CHECKED;
}

} // namespace kelv
