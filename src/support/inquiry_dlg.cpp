#include "support/inquiry_dlg.h"

#include "app/texts.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "support/dialog_frame.h"
#include "support/resource_ids.h"

namespace kelv {
namespace {

void PaintQuestionMark(HWND dialog)
{
    constexpr int kMargin = 15;
    constexpr int kSize = 35;
    const PaintDC dc(dialog);
    DrawIconEx(dc.Get(), kMargin, kMargin, LoadIconW(nullptr, IDI_QUESTION), kSize, kSize, 0, nullptr, DI_NORMAL);
}

} // namespace

CinquireInternetAccess::CinquireInternetAccess(HWND owner) : CBaseDlg(IDD_SUPPORT_INQUIRY, owner) {}

INT_PTR CinquireInternetAccess::DoModal(InquireMode mode, const CString& printerName)
{
    m_mode = mode;
    m_printerName = printerName;
    return DoModal();
}

INT_PTR CinquireInternetAccess::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        if (message == WM_INITDIALOG)
            OnInitDialog();
        else if (message == WM_PAINT)
            PaintQuestionMark(dialog);
        return message == WM_PAINT || (message == WM_COMMAND && OnCommand(LOWORD(wParam)));
    });
}

// Any mode but the video's and the support page's offers the manual.
bool CinquireInternetAccess::OffersManual() const
{
    return m_mode != INQUIRE_VIDEO && m_mode != INQUIRE_SUPPORTPAGE;
}

void CinquireInternetAccess::OnInitDialog() const
{
    const bool offersManual = OffersManual();
    SetPrinterTitle(m_hWnd, m_printerName);
    if (m_mode == INQUIRE_VIDEO)
        SetDlgItemLocalizedText(m_hWnd, L"IDS_SHOW_VIDEO", IDC_INQUIRY_VIDEO);
    else
        ShowWindow(GetDlgItem(m_hWnd, IDC_INQUIRY_VIDEO), SW_HIDE);
    SetDlgItemLocalizedText(m_hWnd, offersManual ? L"ERR_MSG_22" : L"IDS_SHOW_SUPPORTPAGE", IDC_INQUIRY_OPEN);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_SUPPORT_NO", IDC_INQUIRY_NO);
    SetDlgItemLocalizedText(m_hWnd, offersManual ? L"IDS_SHOW_MANUAL" : L"IDS_ELINK_CONNECT_MSG", IDC_INQUIRY_MESSAGE);
    ComeForwardBehindPromotion(m_hWnd, m_printerName);
}

// Esc and the close box are no answer.
bool CinquireInternetAccess::OnCommand(int id) const
{
    switch (id) {
    case IDC_INQUIRY_VIDEO:
        return EndDialog(m_hWnd, INQUIRE_VIDEO);
    case IDC_INQUIRY_OPEN:
        return EndDialog(m_hWnd, OffersManual() ? INQUIRE_MANUAL : INQUIRE_SUPPORTPAGE);
    case IDC_INQUIRY_NO:
        return EndDialog(m_hWnd, IDCANCEL);
    default:
        return false;
    }
}

} // namespace kelv
