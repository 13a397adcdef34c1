#include "alerts/double_sides_dlg.h"

#include "alerts/question_ids.h"
#include "app/application.h"
#include "app/texts.h"
#include "common/text_conversion.h"
#include "common/trace_log.h"
#include "platform/file_trust.h"
#include "progress/progress_meter.h"
#include "ui/gdi.h"
#include "ui/popup_messages.h"

#include <richedit.h>

namespace kelv {
namespace {

constexpr QuestionChoice kChoices[] = {
    {IDC_DUPLEX_RESUME, L"IDS_PRNPAUSE_BTN", IDOK},
    {IDC_DUPLEX_STOP, L"IDS_PRNSTOP_BTN", std::nullopt, kDeleteForManualDuplex},
};
constexpr Question kGuide{
    L"CDoubleSidesDlg", IDD_DUPLEX_GUIDE, L"IDS_BOTHSIDE_PRINT", kChoices, {.noWait = IDCANCEL, .newWait = IDCANCEL}};

struct Guidance
{
    const wchar_t* keyword;
    const wchar_t* picture;
};
constexpr Guidance kGeneral{L"ManualDuplex", L"Both_Printing.png"};
constexpr Guidance kFront{L"ManualDuplexFront", L"Both_Printing_Front.png"};
constexpr Guidance kRear{L"ManualDuplexRear", L"Both_Printing_Rear.png"};

const Guidance& GuidanceFor(std::uint32_t info)
{
    if (!(info & manual_duplex::kKnowsLoading))
        return kGeneral;
    return info & manual_duplex::kLoadsAtRear ? kRear : kFront;
}

DWORD StyleOf(HWND window, int which)
{
    return static_cast<DWORD>(GetWindowLongW(window, which));
}

void SwitchStyle(HWND window, int which, DWORD bits, bool on)
{
    const DWORD style = StyleOf(window, which);
    SetWindowLongW(window, which, static_cast<LONG>(on ? style | bits : style & ~bits));
}

// A rich-edit control takes its reading order only when it is made. Null when it cannot be.
HWND MakeRightToLeftCopy(HWND dialog, HWND original, HINSTANCE instance)
{
    RECT size{};
    RECT dialogSize{};
    RECT place{};
    GetClientRect(original, &size);
    GetClientRect(dialog, &dialogSize);
    GetWindowRect(original, &place);
    POINT corner{place.right, place.top};
    ScreenToClient(dialog, &corner);

    const HWND copy =
        CreateWindowExW(StyleOf(original, GWL_EXSTYLE) | WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR,
                        L"RichEdit", L"DbSideRichEditWnd", StyleOf(original, GWL_STYLE) | WS_VSCROLL | ES_RIGHT,
                        (Width(dialogSize) - Width(size)) / 2, corner.y, Width(size), Height(size), dialog,
                        reinterpret_cast<HMENU>(IDC_DUPLEX_RTL_MESSAGE), instance, nullptr);
    if (!copy)
        return nullptr;

    SendMessageW(copy, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(dialog)), FALSE);
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = ~DWORD{0};
    if (SendMessageW(original, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)))
        SendMessageW(copy, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    return copy;
}

void SetRichText(HWND control, const CString& text, const CNestLog& log)
{
    constexpr UINT kUtf16 = 1200;
    const SETTEXTEX form{.flags = ST_DEFAULT, .codepage = kUtf16};
    const LRESULT result = SendMessageW(control, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&form),
                                        reinterpret_cast<LPARAM>(text.GetString()));
    log.Write(L"lResult = %d\n", result);
}

// Only a text that scrolls gets a frame.
void ChangeEditStyle(HWND control)
{
    const CNestLog log(L"CDoubleSidesDlg::ChangeEditStyle");
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const bool scrolls = GetScrollInfo(control, SB_VERT, &scroll) != FALSE;
    log.Write(scrolls ? L"TRUE ScrollInfo\rn" : L"FALSE ScrollInfo\rn");
    SwitchStyle(control, GWL_STYLE, WS_BORDER, scrolls);
    SwitchStyle(control, GWL_EXSTYLE, WS_EX_CLIENTEDGE, scrolls);
    SetWindowPos(control, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

} // namespace

CDoubleSidesDlg::CDoubleSidesDlg(std::uint32_t manualDuplexInfo)
    : QuestionDlg(kGuide), m_dwInputBinInfo(manualDuplexInfo)
{
}

INT_PTR CDoubleSidesDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool isPictureColour =
        message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_DUPLEX_PICTURE;
    if (message == WM_CTLCOLORDLG || isPictureColour)
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    if (message == WM_WAITDLG_STATUSERROR) {
        EndDialog(IDJOBKEEP_ABORT);
        return TRUE;
    }
    if (message == WM_MOVE && ::IsWindowVisible(dialog))
        CNestLog(L"CDoubleSidesDlg::WindowProc").Write(L"OnMove DoubleSide\r\n");
    return QuestionDlg::WindowProc(dialog, message, wParam, lParam);
}

bool CDoubleSidesDlg::OnInitDialog()
{
    if (!QuestionDlg::OnInitDialog())
        return false;
    RegisterPopUp(m_hWnd);
    return true;
}

void CDoubleSidesDlg::EndDialog(int code)
{
    RegisterPopUp(nullptr);
    QuestionDlg::EndDialog(code);
}

void CDoubleSidesDlg::SetUp(const CNestLog& log)
{
    constexpr SIZE kPictureSize{418, 102};

    if (m_job.reason != QOM_WAIT_RESETPAPER || m_job.meter->GetWaitReason() != QOM_WAIT_RESETPAPER) {
        EndDialog(IDOK);
        return;
    }
    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_GRAYED);

    const Guidance& guidance = GuidanceFor(m_dwInputBinInfo);
    const HWND control = MakeMessageControl();
    constexpr wchar_t kLookUpFailed[] = L"OnInitDialog::GetBeforePrintMessageString Err \r\n";
    Message message = LookUpMessage(guidance.keyword, log, kLookUpFailed);
    if (message.keyA.IsEmpty() || message.keyB.IsEmpty())
        message = LookUpMessage(kGeneral.keyword, log, kLookUpFailed);
    SetRichText(control, PaperSourceLine(log) + GetLocalizedString(message.keyB), log);
    ChangeEditStyle(control);

    // A picture that another user put there would not be shown: the general one is shown in its place.
    const bool hasOwnPicture = IsTrustedFile(GetApp().GetImageFolder() + guidance.picture);
    ShowPicture(m_picture, IDC_DUPLEX_PICTURE, kPictureSize, hasOwnPicture ? guidance.picture : kGeneral.picture);
}

bool CDoubleSidesDlg::JudgeRtlRightReading() const
{
    const CNestLog log(L"CDoubleSidesDlg::JudgeRtlRightReading");
    const bool isRightToLeft = (StyleOf(m_hWnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0 ||
                               ContainsRightToLeftText(GetLocalizedString(LookUpMessage(kGeneral.keyword, log).keyB));
    log.Write(isRightToLeft ? L"Window style is RTL\n" : L"Window style is not RTL\n");
    return isRightToLeft;
}

HWND CDoubleSidesDlg::MakeMessageControl()
{
    HWND control = ::GetDlgItem(m_hWnd, IDC_DUPLEX_MESSAGE);
    if (JudgeRtlRightReading()) {
        const HWND copy = MakeRightToLeftCopy(m_hWnd, control, m_hInstance);
        ::ShowWindow(control, copy ? SW_HIDE : SW_SHOW);
        if (copy)
            control = copy;
    }
    SendMessageW(control, EM_SETLANGOPTIONS, 0, SendMessageW(control, EM_GETLANGOPTIONS, 0, 0) & ~IMF_AUTOFONT);
    SendMessageW(control, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    return control;
}

CString CDoubleSidesDlg::PaperSourceLine(const CNestLog& log) const
{
    log.Write(L"m_dwInputBinInfo = 0x%08x\n", m_dwInputBinInfo);
    if (!(m_dwInputBinInfo & manual_duplex::kKnowsLoading)) {
        log.Write(L"DontShow PaperSource Setting\n");
        return {};
    }
    if (m_dwInputBinInfo & manual_duplex::kAutomaticSource) {
        log.Write(L"DontShow PaperSource Setting, PaperSource Auto\n");
        return {};
    }
    const auto job = m_job.meter->GetJobStatus();
    log.Write(job ? L"Success GetJobStatus\n" : L"FALSE GetJobStatus\n");
    if (!job)
        return {};

    log.Write(L"szPaperSource = %s\n", job->szPaperSource);
    const CString label = GetLocalizedString(L"IDS_PAPERSOURCE");
    if (label.IsEmpty() || job->szPaperSource.IsEmpty())
        return {};
    const CString line = FormatText(label, job->szPaperSource) + L"\r\n\r\n";
    log.Write(L"csAddText=%s\n", line);
    return line;
}

} // namespace kelv
