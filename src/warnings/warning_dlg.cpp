#include "warnings/warning_dlg.h"

#include "alerts/waiting_job.h"
#include "common/trace_log.h"
#include "progress/progress_messages.h"
#include "progress/progress_meter.h"
#include "ui/foreground.h"

namespace kelv {
namespace {

// The printing program often takes the foreground back.
constexpr UINT kComeForwardAgainMs = 2500;

void Count(std::optional<DetailCounter> counter)
{
    if (counter)
        DetailCounters().Increment(*counter);
}

} // namespace

WarningDlg::WarningDlg(const WarningType& type, const WarningRequest& request, HWND owner)
    : CBaseDlg(WarningContent::TemplateOf(type), owner), m_type(type), m_request(request), m_content(type)
{
}

INT_PTR WarningDlg::DoModal()
{
    m_result.reset();
    const bool hasFailed = CBaseDlg::DoModal() == kDialogFailed;

    // A WM_QUIT ends the system's loop too, and whatever that returns is no answer of the user's.
    HandBackNotices();
    return hasFailed ? kDialogFailed : m_result.value_or(IDOK_ABORT);
}

INT_PTR WarningDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        CloseDialog(IDCANCEL);
        return TRUE;
    case WM_TIMER:
        if (m_foregroundTimer.Expire(wParam))
            MinimizeToShowForeground(m_hWnd);
        return TRUE;
    case WM_PROGRESSIF_STATUS:
        OnProgressIFStatus();
        return TRUE;
    case WM_PROGRESSIF_WAIT:
        OnProgressIFWait(wParam, lParam);
        return TRUE;
    default:
        return m_content.Draw(message, wParam, lParam).value_or(FALSE);
    }
}

void WarningDlg::OnInitDialog()
{
    const CNestLog log(ScopeName(L"OnInitDialog"));
    if (CProgressMeter* const meter = m_request.meter) {
        m_savedNoticeWindow = meter->GetOption();
        meter->SetOption(m_hWnd);
        if (meter->GetWaitReason() == 0) {
            CloseDialog(IDOK_ABORT);
            return;
        }
    }
    m_content.Fill(m_hWnd, m_request.flags, m_request.offersHelp);
    ShowInFront(m_hWnd);
    if (m_type.comesForwardAgain)
        m_foregroundTimer.Start(m_hWnd, kComeForwardAgainMs);
}

bool WarningDlg::OnCommand(int id)
{
    if (id == m_type.controls.proceed) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    } else if (id == m_type.controls.details) {
        m_content.OnHelp();
        Count(m_type.counters.details);
    } else if (id == m_type.controls.howToBuy) {
        if (m_content.OnHowToBuyBtn())
            Count(m_type.counters.howToBuy);
    } else {
        return false;
    }
    return true;
}

void WarningDlg::OnOK()
{
    const CNestLog log(ScopeName(L"OnOK"));
    CloseDialog(IDOK);
    Count(m_type.counters.proceed);
}

void WarningDlg::OnCancel()
{
    const CNestLog log(ScopeName(L"OnCancel"));
    CloseDialog(IDCANCEL);
    Count(m_type.counters.cancel);
}

void WarningDlg::OnProgressIFStatus()
{
    const CNestLog log(ScopeName(L"OnProgressIFStatus"));
    CloseDialog(IDOK_ABORT);
}

void WarningDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    const CNestLog log(ScopeName(L"OnProgressIFWait"));
    // Every type passes the notice on at once: a message box that only named the notice would tell the user nothing
    // and hold the job's new wait back until it was dismissed.
    if (m_request.forwardTarget)
        PostMessageW(m_request.forwardTarget, WM_PROGRESSIF_WAIT, wParam, lParam);
    CloseDialog(IDOK_ABORT);
}

void WarningDlg::CloseDialog(int result)
{
    HandBackNotices();
    m_foregroundTimer.Stop();
    m_result = result;
    EndDialog(m_hWnd, result);
}

void WarningDlg::HandBackNotices()
{
    if (const auto previous = std::exchange(m_savedNoticeWindow, std::nullopt))
        m_request.meter->SetOption(*previous);
}

CString WarningDlg::ScopeName(const wchar_t* handler) const
{
    return CString(m_type.name) + L"::" + handler;
}

int RunFirstWarning(const WarningChoices& choices, const WarningRequest& request, std::unique_ptr<WarningDlg>& running)
{
    for (const WarningType* const type : choices) {
        if (!HasWarningTemplate(WarningContent::TemplateOf(*type)))
            continue;
        running = std::make_unique<WarningDlg>(*type, request);
        const INT_PTR result = running->DoModal();
        running.reset();
        if (result != kDialogFailed)
            return static_cast<int>(result);
    }
    return kDialogFailed;
}

} // namespace kelv
