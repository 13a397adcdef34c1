/*
 * Fills the dialog template with localized labels and the versions from ReadAboutVersions, then
 * fits the layout to what applies. All of this happens once, on WM_INITDIALOG; afterwards the
 * procedure waits for OK or WM_CLOSE. A row whose version does not apply is hidden, and the box
 * shrinks when there is no notice.
 */
#include "settings/about_box.h"

#include "app/application.h"
#include "settings/about_versions.h"
#include "settings/dialog_controls.h"
#include "settings/resource_ids.h"
#include "ui/base_wnd.h"

namespace kelv {

CAboutBox::CAboutBox(HWND owner) : CBaseLoopDlg(IDD_ABOUT, owner) {}

INT_PTR CAboutBox::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    // Escape arrives as WM_COMMAND with IDCANCEL, which no branch takes, so it falls through to
    // FALSE.
    if (message == WM_INITDIALOG)
        OnInitDialog();
    else if (message == WM_CLOSE)
        EndDialog(IDCANCEL);
    else if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        EndDialog(IDOK);
    else
        return FALSE;
    return TRUE;
}

void CAboutBox::OnInitDialog()
{
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_ABOUTBOX"));
    LabelControls(m_hWnd, {{IDOK, L"IDS_OK"},
                           {IDC_ABOUT_PRODUCT_LABEL, L"IDS_PRODUCT_VER_TITLE"},
                           {IDC_ABOUT_COMMON_LABEL, L"IDS_COMMON_VER_TITLE"},
                           {IDC_ABOUT_LIBRARY_LABEL, L"IDS_PRINTER_VER_TITLE"},
                           {IDC_ABOUT_COMM_LABEL, L"IDS_QBAPI_VER_STATIC"},
                           {IDC_ABOUT_INSTALL_LABEL, L"IDS_INSTALL_VER_STATIC"}});

    const AboutVersions versions = ReadAboutVersions(GetApp().baseInfo.Names());
    ShowVersion(IDC_ABOUT_PRODUCT_LABEL, IDC_ABOUT_PRODUCT, versions.product);
    ShowVersion(IDC_ABOUT_COMMON_LABEL, IDC_ABOUT_COMMON, versions.common);
    ShowVersion(IDC_ABOUT_LIBRARY_LABEL, IDC_ABOUT_LIBRARY, versions.library);
    ShowVersion(IDC_ABOUT_COMM_LABEL, IDC_ABOUT_COMM, versions.communication);
    ShowVersion(IDC_ABOUT_INSTALL_LABEL, IDC_ABOUT_INSTALL, versions.install);
    for (const int id : {IDC_ABOUT_NOTICE_TITLE, IDC_ABOUT_NOTICE})
        ShowWindow(GetDlgItem(m_hWnd, id), versions.hasOldestModule ? SW_SHOW : SW_HIDE);
    if (!versions.hasOldestModule)
        CloseNoticeGap();
    // Comes last, after the texts, the hidden rows and the final size are settled.
    ShowWindow(m_hWnd, SW_SHOW);
}

// Without the notice, the button takes its place and the box stays centred where it was.
void CAboutBox::CloseNoticeGap() const
{
    const HWND notice = GetDlgItem(m_hWnd, IDC_ABOUT_NOTICE_TITLE);
    const HWND button = GetDlgItem(m_hWnd, IDOK);
    if (!notice || !button)
        return;
    const RECT noticeRect = RectInParent(notice);
    const RECT buttonRect = RectInParent(button);
    const int gap = buttonRect.top - noticeRect.top;
    // A button level with the notice or above it leaves no gap to close.
    if (gap <= 0)
        return;
    constexpr UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(button, nullptr, buttonRect.left, noticeRect.top, 0, 0, SWP_NOSIZE | kKeepOrder);
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    // Moving down by half the gap keeps the centre. With a gap of 40, a box at top 100 and 300
    // high goes to top 120 and 260 high, and its middle stays at 250.
    SetWindowPos(m_hWnd, nullptr, frame.left, frame.top + gap / 2, frame.right - frame.left,
                 frame.bottom - frame.top - gap, kKeepOrder);
}

// An unknown version keeps the template's text.
void CAboutBox::ShowVersion(int label, int value, const std::optional<CString>& version) const
{
    // No value at all means that the row does not apply, so the label goes with it.
    if (!version)
        HideControls(m_hWnd, {label, value});
    else if (!version->IsEmpty())
        SetDlgItemTextW(m_hWnd, value, L"Ver. " + *version);
}

} // namespace kelv
