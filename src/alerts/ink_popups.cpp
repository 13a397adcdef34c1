#include "alerts/ink_popups.h"

#include "alerts/ink_questions.h"
#include "alerts/question_ids.h"
#include "app/application.h"
#include "app/texts.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "status/printer_status.h"
#include "ui/foreground.h"
#include "ui/gdi.h"
#include "ui/resources.h"

namespace kelv {
namespace {

// Calls an entry of the driver's utility module, which takes the printer's four names and then `more`.
template <typename... More>
void RunUtility(HMODULE module, const char* name, More... more)
{
    using Text = const wchar_t*;
    void (*entry)(Text, Text, Text, Text, More...) = nullptr;
    const CBaseInfo& printer = GetApp().baseInfo;
    if (FindEntry(module, name, entry))
        TryForeignCall(
            [&] { entry(printer.printerName, printer.driverName, printer.portName, printer.modelId, more...); });
}

} // namespace

InkPopupDlg::InkPopupDlg(const Kind& kind, const InkPopupRequest& request)
    : CBaseDlg(kind.templateId, nullptr),
      m_request(request),
      m_kind(kind),
      m_stop(request.job, kind.trustsRemoteChannel)
{
}

INT_PTR InkPopupDlg::DoModal()
{
    const CNestLog log(m_kind.name);
    log.Write(L"bStopBtn= %d\n", m_request.offersStop);
    log.Write(L"pProgressIF = %#x\n", &m_request.job.meter);
    log.Write(L"dwJobId = 0x%08X\n", m_request.job.jobId);
    if (!m_request.job.status.HasStatus())
        log.Write(L"pPrinterStatus->GetStatusData failed\n");
    return CBaseDlg::DoModal();
}

INT_PTR InkPopupDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return TRUE;
    case WM_CMDCHNL_REPLY:
        OnQbSendRev(static_cast<int>(wParam), static_cast<int>(lParam));
        return TRUE;
    case WM_TIMER:
        if (m_foregroundTimer.Expire(wParam)) {
            const CNestLog log(m_kind.name);
            log.Write(L"if (WM_TMID_MINIMIZE == (UINT)wParam)\n");
            log.Write(L"m_hParentWnd=[%d]\n", HandleToLong(m_hOwner));
            MinimizeToShowForeground(m_hWnd);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void InkPopupDlg::OnInitDialog()
{
    constexpr UINT kForegroundDelayMs = 2500;

    SetDlgItemLocalizedText(m_hWnd, L"IDS_BPMCLOSE_BTN", IDC_INK_POPUP_CLOSE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BPMREPLACE_BTN", IDC_INK_POPUP_REPLACE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_PRNSTOP_BTN", IDC_INK_POPUP_STOP);
    SetTexts();
    if (!m_request.offersStop)
        DisableStopBtn();
    m_foregroundTimer.Start(m_hWnd, kForegroundDelayMs);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

CString InkPopupDlg::TextWithInks(const CString& key) const
{
    CString text = GetLocalizedString(key);
    text.Replace(L"%ink%", m_request.inkText);
    return text;
}

bool InkPopupDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_INK_POPUP_REPLACE:
        OnReplaceBtn();
        return true;
    case IDC_INK_POPUP_STOP:
        OnStopBtn();
        return true;
    case IDC_INK_POPUP_CLOSE:
        EndDialog(IDOK);
        DetailCounters().Increment(m_kind.closeCounter);
        return true;
    default:
        return false;
    }
}

void InkPopupDlg::OnReplaceBtn()
{
    const UniqueModule module = LoadModule(GetApp().baseInfo.utilityDllName);
    if (!module)
        return;
    const TroubleDialogInfo& help = m_request.job.status.GetTroubleDialogInfo();
    if (help.kind == TroubleDialogKind::InkReplacementUtility)
        RunUtility(module.Get(), "UtInkReplacementW");
    else
        RunUtility(module.Get(), "WndInkReplacementW", int{help.windowCode});
    DetailCounters().Increment(m_kind.replaceCounter);
}

void InkPopupDlg::OnStopBtn()
{
    // A disabled button that keeps the focus would leave the dialog deaf to the keyboard.
    const HWND stop = ::GetDlgItem(m_hWnd, IDC_INK_POPUP_STOP);
    if (GetFocus() == stop)
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    ::EnableWindow(stop, FALSE);
    m_stop.Begin(m_hWnd);
    DetailCounters().Increment(m_kind.stopCounter);
}

void InkPopupDlg::OnQbSendRev(int channelHandle, int result)
{
    const JobStop::Outcome outcome = m_stop.OnQbSendRev(channelHandle, result);
    if (outcome == JobStop::Outcome::Acknowledged)
        DisableStopBtn();
    else if (outcome == JobStop::Outcome::Failed)
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_INK_POPUP_STOP), TRUE);
}

void InkPopupDlg::DisableStopBtn()
{
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_INK_POPUP_STOP), SW_HIDE);
}

void InkPopupDlg::DestroyWindow(int code)
{
    CNestLog(m_kind.name).Write(L"CDestroyWindow iID = %d", code);
    EndDialog(code);
}

void InkPopupDlg::EndDialog(int code)
{
    if (m_kind.tracesEndDialog)
        CNestLog(m_kind.name).Write(L"%s::EndDialog : nResult=%d\n", m_kind.name, code);
    m_stop.CloseCommandChannel();
    m_foregroundTimer.Stop();
    ::EndDialog(m_hWnd, code);
}

CBkPrintModeDlgApop::CBkPrintModeDlgApop(const InkPopupRequest& request, bool oneBlack)
    : InkPopupDlg({.name = L"CBkPrintModeDlgApop",
                   .templateId = IDD_BLACK_MODE_POPUP,
                   .replaceCounter = DetailCounter::BlackModePopupReplace,
                   .stopCounter = DetailCounter::BlackModePopupStop,
                   .closeCounter = DetailCounter::BlackModePopupClose,
                   .trustsRemoteChannel = true,
                   .tracesEndDialog = false},
                  request),
      m_oneBlack(oneBlack)
{
}

void CBkPrintModeDlgApop::SetTexts()
{
    SetWindowTextW(m_hWnd, FormatText(L"%s : %s", GetLocalizedString(L"IDS_TITLE"), m_request.job.printerName));
    const MessageKeys keys =
        LookUpBlackPrintMessage(m_oneBlack ? BlackPrintMessage::OneBlackApop : BlackPrintMessage::BlackPrintApop);
    CString detail = TextWithInks(keys.textB);
    detail.Replace(L"%btn%", GetLocalizedString(keys.printerButton));
    SetDlgItemLocalizedText(m_hWnd, keys.textA, IDC_BLACK_MODE_POPUP_OUTLINE);
    SetDlgItemTextW(m_hWnd, IDC_BLACK_MODE_POPUP_DETAIL, detail);
    SetDlgItemTextW(m_hWnd, IDC_BLACK_MODE_POPUP_INKS, m_request.inkText);
}

CInitialFillDlg::CInitialFillDlg(const InkPopupRequest& request)
    : InkPopupDlg({.name = L"CInitialFillDlg",
                   .templateId = IDD_INITIAL_FILL_POPUP,
                   .replaceCounter = DetailCounter::InitialFillReplace,
                   .stopCounter = DetailCounter::InitialFillStop,
                   .closeCounter = DetailCounter::InitialFillClose,
                   .trustsRemoteChannel = false,
                   .tracesEndDialog = true},
                  request)
{
}

void CInitialFillDlg::SetTexts()
{
    const CString& rid = GetApp().m_strRID;
    const bool hasFirstTitle = rid == L"40" || rid == L"41" || rid == L"42";
    SetWindowTextW(m_hWnd, GetLocalizedString(hasFirstTitle ? L"IDS_INITFILL_TITLE" : L"IDS_INITFILL_TITLE2"));

    const CLoadDependXml* const xml = GetApp().XmlData();
    const auto found = xml ? xml->GetInitialFillMessageString(rid) : std::nullopt;
    if (!found)
        CNestLog(L"CInitialFillDlg").Write(L"CInitialFillDlg::GetInitialFillMessageString Err \r\n");
    const MessageKeys keys = found.value_or(MessageKeys{});
    SetDlgItemLocalizedText(m_hWnd, keys.textA, IDC_INITIAL_FILL_OUTLINE);
    SetDlgItemTextW(m_hWnd, IDC_INITIAL_FILL_DETAIL, TextWithInks(keys.textB));
}

INT_PTR CInitialFillDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr POINT kIconPlace{20, 20};
    constexpr SIZE kIconSize{32, 32};

    if (message != WM_PAINT)
        return InkPopupDlg::WindowProc(dialog, message, wParam, lParam);
    const PaintDC paint(dialog);
    if (const UniqueIcon icon = LoadIconFile(GetApp().GetImageFolder() + L"WAR.ico", kIconSize))
        DrawIconEx(paint.Get(), kIconPlace.x, kIconPlace.y, icon.Get(), 0, 0, 0, nullptr, DI_NORMAL);
    return TRUE;
}

} // namespace kelv
