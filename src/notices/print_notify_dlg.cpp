/*
 * Shows the print notice and supplies the steps that other notices reuse. WindowProc hands each
 * message to a virtual handler, so a derived notice replaces OnInitDialog or OnCommand and keeps
 * the painting and the timer. OnInitDialog fills in the texts, sets the size and then brings the
 * window forward, which also starts the timer for a second attempt. The dialog runs until
 * OnCommand ends it.
 */
#include "notices/print_notify_dlg.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "notices/notice_timing.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "progress/progress_messages.h"
#include "ui/foreground.h"
#include "ui/gdi.h"
#include "ui/picture_ctrl.h"

namespace kelv {
namespace {

constexpr UINT kForegroundDelayMs = 2500;
constexpr int kStretchFromPercent = 110;

// An empty resource string keeps the fallback, so a resource module may leave the number out.
int ResourceNumber(UINT id, int fallback)
{
    const CString text = LoadResModuleString(id);
    return text.IsEmpty() ? fallback : ParseInt(text);
}

} // namespace

INT_PTR CPrintNotifyDlg::DoModal(const CString& printerName)
{
    // Set before the dialog runs, because OnInitDialog and ComeForward read it.
    m_title = printerName;
    return DoModal();
}

INT_PTR CPrintNotifyDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            // False tells Windows to leave the keyboard focus as it is.
            return false;
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam));
        case WM_TIMER:
            OnTimer(wParam);
            return true;
        case WM_PAINT:
            DrawIcon();
            return true;
        case WM_DESTROY:
            m_foregroundTimer.Stop();
            return false;
        default:
            return false;
        }
    });
}

void CPrintNotifyDlg::OnInitDialog()
{
    const CNestLog log(L"CPrintNotifyDlg::OnInitDialog");
    // Stored on opening and not on closing, so the seven days run from the moment the notice
    // appears, however long it stays open.
    if (GetDependInfoExtPtr().PrintNotify == PRINT_NOTIFY_ON)
        SetLastTimeToReg(kPrintNoticePeriod);
    m_iconPosition = LocalizedIconPosition();
    SetWindowTextW(m_hWnd, m_title);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_STRING_CLOSE", IDC_PRINT_NOTICE_CLOSE);

    const MessageKeys keys = MessageKeysOf(L"InkCheckAlert");
    SetDlgItemLocalizedText(m_hWnd, keys.textA, IDC_PRINT_NOTICE_HEADING);
    // The heading gets its own font only if there is a second text below it; a message of one text
    // keeps the look of the template.
    if (const CString text = GetLocalizedString(keys.textB); !text.IsEmpty()) {
        SetControlAttributes(IDC_PRINT_NOTICE_HEADING);
        SetDlgItemTextW(m_hWnd, IDC_PRINT_NOTICE_TEXT, text);
    }
    SetWindowsPos();
    ComeForward();
}

bool CPrintNotifyDlg::OnCommand(int id)
{
    if (id != IDCANCEL && id != IDC_PRINT_NOTICE_CLOSE)
        return false;
    EndDialog(m_hWnd, id == IDCANCEL ? IDCANCEL : IDCLOSE);
    return true;
}

void CPrintNotifyDlg::OnTimer(UINT_PTR id)
{
    if (m_foregroundTimer.Expire(id))
        MinimizeToShowForeground(m_hWnd);
}

void CPrintNotifyDlg::DrawIcon() const
{
    // Created even when there is no icon: painting has to mark the window as drawn, or Windows
    // would go on sending WM_PAINT.
    const PaintDC paint(m_hWnd);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size. The system's
    // icon is shared and must not be destroyed.
    if (m_iconPosition)
        DrawIconEx(paint.Get(), m_iconPosition->x, m_iconPosition->y, LoadIconW(nullptr, IDI_INFORMATION), 0, 0, 0,
                   nullptr, DI_NORMAL);
}

void CPrintNotifyDlg::SetWindowsPos() const
{
    const CNestLog log(L"CPrintNotifyDlg::SetWindowsPos");
    const CBaseInfo& printer = GetApp().baseInfo;
    const CString profile = GetProfileValue(printer.Names());
    // Only the value 1 asks for the full screen; without a profile the template's size stays. The
    // metrics are those of the primary monitor.
    if (profile.IsEmpty() || ReadIniInt(profile, printer.modelId, L"PrintNotifyFullScreen") != 1)
        return;
    if (!SetWindowPos(m_hWnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                      SWP_NOZORDER))
        log.Write(L"SetWindowPos GetLastError()=[%d]\n", GetLastError());
}

MessageKeys CPrintNotifyDlg::MessageKeysOf(const wchar_t* popUp)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml ? xml->GetBeforePrintMessageString(popUp).value_or(MessageKeys{}) : MessageKeys{};
}

POINT CPrintNotifyDlg::LocalizedIconPosition()
{
    const CString text = GetLocalizedString(L"IDS_FY06CSIC_6_ICONPOS");
    if (text.IsEmpty())
        return kDefaultIconPosition;
    // The text is one hexadecimal number with x in the upper 16 bits and y in the lower: 000A0014
    // gives x 10 and y 20.
    const std::uint32_t packed = ParseUnsigned(text, 16);
    return {HIWORD(packed), LOWORD(packed)};
}

void CPrintNotifyDlg::SetControlAttributes(int id)
{
    m_headingFont.m_hWnd = GetDlgItem(m_hWnd, id);
    // The present size and weight are the fallbacks, so a number missing from the resources
    // changes nothing.
    m_headingFont.m_pointSize = ResourceNumber(IDS_NOTIFY_DLG_MSG1_FONTSIZE, m_headingFont.m_pointSize);
    m_headingFont.m_weight = ResourceNumber(IDS_NOTIFY_DLG_MSG1_FONTWEIGHT, m_headingFont.m_weight);
    m_headingFont.Apply();
}

void CPrintNotifyDlg::ShowPicture(CPictureCtrl& picture, int id, const wchar_t* file, SIZE size, int room) const
{
    if (RECT rect{};
        GetWindowRect(GetDlgItem(m_hWnd, room), &rect) && Width(rect) * 100 / size.cx >= kStretchFromPercent)
        picture.m_stretchSize = {Width(rect), Height(rect)};
    picture.m_imageSize = size;
    picture.Subclass(GetDlgItem(m_hWnd, id));
    picture.SetFolder(GetApp().GetImageFolder());
    picture.SetImagePath(file);
    ShowItem(id);
}

void CPrintNotifyDlg::ShowItem(int id, bool show) const
{
    ShowWindow(GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
}

bool CPrintNotifyDlg::IsChecked(int id) const
{
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void CPrintNotifyDlg::ComeForward()
{
    ShowInFront(m_hWnd);
    FindPromoDialogWindow(m_title);
    // OnTimer makes the second attempt, by way of MinimizeToShowForeground. A notice that should
    // stay behind another window has to stop this timer first.
    m_foregroundTimer.Start(m_hWnd, kForegroundDelayMs);
}

} // namespace kelv
