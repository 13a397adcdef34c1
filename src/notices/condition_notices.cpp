#include "notices/condition_notices.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "printer/suppressed_messages.h"
#include "ui/foreground.h"

namespace kelv {

struct AdviceNotice::Kind
{
    UINT templateId;
    const wchar_t* popUp;
    int heading;
    int text;
    int noMore;
    int close;
    int offset; // Up and left from the centre, where the status window is.
    SuppressibleMessage message;
};

namespace {

constexpr AdviceNotice::Kind kPaperJamNotice{
    .templateId = IDD_JAM_NOTICE,
    .popUp = L"PaperJamAlert",
    .heading = IDC_JAM_NOTICE_HEADING,
    .text = IDC_JAM_NOTICE_TEXT,
    .noMore = IDC_JAM_NOTICE_NO_MORE,
    .close = IDC_JAM_NOTICE_CLOSE,
    .offset = 60,
    .message = SuppressibleMessage::PaperJam,
};

constexpr AdviceNotice::Kind kDcInkNotice{
    .templateId = IDD_DC_INK_NOTICE,
    .popUp = L"DCInkAlert",
    .heading = IDC_DC_INK_HEADING,
    .text = IDC_DC_INK_TEXT,
    .noMore = IDC_DC_INK_NO_MORE,
    .close = IDC_DC_INK_CLOSE,
    .offset = 70,
    .message = SuppressibleMessage::DcInk,
};

constexpr SIZE kJamPictureSize{210, 180};

constexpr UINT kInkEndDelayMs = 5000;
constexpr POINT kInkEndIconPosition{20, 15};
constexpr int kInkEndHeadingPoints = 16;
constexpr int kInkEndTextPoints = 12;

void MoveUpAndLeft(HWND window, int by)
{
    if (RECT rect{}; GetWindowRect(window, &rect))
        SetWindowPos(window, nullptr, rect.left - by, rect.top - by, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

AdviceNotice::AdviceNotice(const Kind& kind) : CPrintNotifyDlg(kind.templateId), m_kind(kind) {}

void AdviceNotice::OnInitDialog()
{
    if (const CString noMore = GetLocalizedString(L"IDS_STRING_DISPAGAIN2"); !noMore.IsEmpty()) {
        SetDlgItemTextW(m_hWnd, m_kind.noMore, noMore);
        ShowItem(m_kind.noMore);
    }
    const MessageKeys keys = MessageKeysOf(m_kind.popUp);
    if (keys.textA.IsEmpty() || keys.textB.IsEmpty())
        return;

    Decorate();
    for (const auto& [id, key] : {std::pair{m_kind.heading, keys.textA}, {m_kind.text, keys.textB}}) {
        SetDlgItemLocalizedText(m_hWnd, key, id);
        ShowItem(id);
    }
    SetWindowTextW(m_hWnd, m_title);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_STRING_CLOSE", m_kind.close);
    MoveUpAndLeft(m_hWnd, m_kind.offset);
    ComeForward();
}

bool AdviceNotice::OnCommand(int id)
{
    if (id != IDCANCEL && id != m_kind.close)
        return false;
    EndNotice(id == IDCANCEL ? IDCANCEL : IDCLOSE);
    return true;
}

void AdviceNotice::EndNotice(int result)
{
    if (IsChecked(m_kind.noMore))
        SuppressMessage(GetApp().baseInfo.driverName, m_kind.message);
    EndDialog(m_hWnd, result);
}

CPrintPaperJamNotifyDlg::CPrintPaperJamNotifyDlg() : AdviceNotice(kPaperJamNotice) {}

void CPrintPaperJamNotifyDlg::Decorate()
{
    ShowPicture(m_picture, IDC_JAM_NOTICE_PICTURE, L"PaperJamErr.png", kJamPictureSize, IDC_JAM_NOTICE_PLACEHOLDER);
}

CPrintDCInkNotifyDlg::CPrintDCInkNotifyDlg() : AdviceNotice(kDcInkNotice)
{
    m_iconPosition = kDefaultIconPosition;
}

void CPrintDCInkNotifyDlg::Decorate()
{
    SetControlAttributes(IDC_DC_INK_HEADING);
}

CPrintInkEndNotifyDlg::CPrintInkEndNotifyDlg() : CPrintNotifyDlg(IDD_INK_END_NOTICE)
{
    m_iconPosition = kInkEndIconPosition;
    m_headingFont.m_weight = FW_EXTRABOLD;
    m_headingFont.m_pointSize = kInkEndHeadingPoints;
    m_textFont.m_pointSize = kInkEndTextPoints;
}

void CPrintInkEndNotifyDlg::OnInitDialog()
{
    const CNestLog log(L"CResetInkLevelDlg::OnInitDialog");
    ShowWindow(m_hWnd, SW_HIDE);
    Sleep(kInkEndDelayMs);

    SetWindowTextW(m_hWnd, m_title);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_INKREMRESETONPANEL_TITLE", IDC_INK_END_NOTICE_HEADING);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_INKREMRESETONPANEL_TEXT", IDC_INK_END_NOTICE_TEXT);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_OK", IDC_INK_END_NOTICE_OK);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_SCRAPE_NOAGAIN", IDC_INK_END_NOTICE_NO_MORE);
    m_headingFont.m_hWnd = GetDlgItem(m_hWnd, IDC_INK_END_NOTICE_HEADING);
    m_headingFont.Apply();
    m_textFont.m_hWnd = GetDlgItem(m_hWnd, IDC_INK_END_NOTICE_TEXT);
    m_textFont.Apply();

    ShowInFront(m_hWnd);
    m_revealTimer.Start(m_hWnd, kInkEndDelayMs);
}

bool CPrintInkEndNotifyDlg::OnCommand(int id)
{
    if (id != IDC_INK_END_NOTICE_OK)
        return false;
    if (IsChecked(IDC_INK_END_NOTICE_NO_MORE))
        SuppressMessage(GetApp().baseInfo.driverName, SuppressibleMessage::InkEnd);
    EndDialog(m_hWnd, IDOK);
    return true;
}

void CPrintInkEndNotifyDlg::OnTimer(UINT_PTR id)
{
    if (m_revealTimer.Expire(id))
        ShowInFront(m_hWnd);
}

} // namespace kelv
