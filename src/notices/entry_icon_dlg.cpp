#include "notices/entry_icon_dlg.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "notices/resource_ids.h"
#include "platform/guard.h"
#include "ui/foreground.h"

#include <shellapi.h>

namespace kelv {
namespace {

constexpr SIZE kPictureSize{105, 80};
constexpr UINT kFrameMs = 1000;

} // namespace

CEntryIconDlg::CEntryIconDlg() : CBaseDlg(IDD_ENTRY_ICON, nullptr) {}

INT_PTR CEntryIconDlg::DoModal(const CString& printerName)
{
    const CNestLog log(L"CEntryIconDlg::DoModal");
    m_printerName = printerName;
    return DoModal();
}

INT_PTR CEntryIconDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        GuardExport([this] { OnInitDialog(); });
    const int id = LOWORD(wParam);
    if (message != WM_COMMAND || (id != IDOK && id != IDCANCEL))
        return FALSE;
    EndDialog(dialog, id);
    return TRUE;
}

void CEntryIconDlg::OnInitDialog()
{
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_TITLE"));
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_YES", IDOK);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_NO", IDCANCEL);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_ENTRYICONMSG", IDC_ENTRY_ICON_TEXT);

    const CString frames[] = {L"TrayOn.png", L"TrayOff.png"};
    m_picture.Subclass(GetDlgItem(m_hWnd, IDC_ENTRY_ICON_PICTURE));
    m_picture.SetFolder(GetApp().GetImageFolder());
    m_picture.m_imageSize = kPictureSize;
    m_picture.m_timerInterval = kFrameMs;
    m_picture.SetAnimation(frames);

    ShowInFront(m_hWnd);
    FindPromoDialogWindow(m_printerName);
}

bool CEntryIconDlg::InvokePrinterCommand(HWND owner, bool isLocal, const wchar_t* printerName)
{
    if (!printerName)
        return false;
    SHInvokePrinterCommandW(owner, isLocal ? PRINTACTION_OPEN : PRINTACTION_OPENNETPRN, printerName, nullptr, TRUE);
    return true;
}

} // namespace kelv
