#include "alerts/delete_job_dlg.h"

#include "alerts/job_dialog_ids.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "platform/guard.h"
#include "printer/suppressed_messages.h"
#include "ui/foreground.h"

namespace kelv {

CDeleteJobDlg::CDeleteJobDlg(const CString& printerName, const CString& driverName)
    : CBaseDlg(IDD_DELETE_JOB, nullptr), m_printerName(printerName), m_driverName(driverName)
{
}

INT_PTR CDeleteJobDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        if (message == WM_INITDIALOG) {
            OnInitDialog();
            return false;
        }
        if (message != WM_COMMAND)
            return false;
        switch (LOWORD(wParam)) {
        case IDC_DELETE_JOB_YES:
            EndDialog(IDYES);
            return true;
        case IDC_DELETE_JOB_NO:
            EndDialog(IDNO);
            return true;
        default:
            return false;
        }
    });
}

void CDeleteJobDlg::OnInitDialog() const
{
    SetWindowTextW(m_hWnd, m_printerName);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_YES", IDC_DELETE_JOB_YES);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_NO", IDC_DELETE_JOB_NO);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_QQB_DELETEJOB", IDC_DELETE_JOB_MESSAGE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_SCRAPE_NOAGAIN", IDC_DELETE_JOB_NOT_AGAIN);
    BringToFront(m_hWnd);
}

void CDeleteJobDlg::EndDialog(int code) const
{
    const CNestLog log(L"CDeleteJobDlg::EndDialog");
    if (IsDlgButtonChecked(m_hWnd, IDC_DELETE_JOB_NOT_AGAIN) == BST_CHECKED)
        SuppressMessage(m_driverName, SuppressibleMessage::DeleteJob, SuppressionKey::OpenElseNewTracingTheTest, &log);
    ::EndDialog(m_hWnd, code);
}

} // namespace kelv
