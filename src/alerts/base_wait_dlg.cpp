#include "alerts/base_wait_dlg.h"

#include "app/application.h"
#include "app/texts.h"
#include "comm/qb_stat_channel.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "progress/progress_meter.h"
#include "ui/foreground.h"
#include "ui/popup_messages.h"

namespace kelv {

CBaseWaitDlg::CBaseWaitDlg(UINT templateId, Reader reader) : CBaseLoopDlg(templateId, nullptr), m_reader(reader) {}

CBaseWaitDlg::~CBaseWaitDlg()
{
    CBaseWaitDlg::DeleteObj();
}

int CBaseWaitDlg::DoModal(const WaitingJob& job)
{
    // An empty name stands for no name: there is no printer to watch.
    if (!job.meter || job.name.IsEmpty() || job.jobId == 0)
        return IDOK;
    m_job = job;
    if (m_reader == Reader::OneStatus && !OpenReader())
        return IDOK;

    const int code = static_cast<int>(DoModal());
    // Somebody else's WM_QUIT ends the loop without EndDialog.
    Release();
    return code;
}

bool CBaseWaitDlg::OpenReader()
{
    auto reader = std::make_unique<CQbStatChannel>(m_job.nameMode, m_job.name);
    if (!reader->IsEnabled() || reader->OpenStatusChannel() != ChannelResult::Yes)
        return false;
    m_statusReader = std::move(reader);
    return true;
}

void CBaseWaitDlg::EndDialog(int code)
{
    Release();
    CBaseLoopDlg::EndDialog(code);
}

void CBaseWaitDlg::Release()
{
    m_hasEnded = true;
    m_foregroundTimer.Stop();
    if (const HWND previous = std::exchange(m_savedNoticeWindow, nullptr))
        m_job.meter->SetOption(previous);
    DeleteObj();
}

void CBaseWaitDlg::DeleteObj()
{
    if (const auto reader = std::move(m_statusReader)) {
        reader->EndStatusThread();
        reader->CloseChannel();
    }
}

INT_PTR CBaseWaitDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_TIMER:
        if (!m_foregroundTimer.Expire(wParam))
            return FALSE;
        MinimizeToShowForeground(m_hWnd);
        return TRUE;
    case WM_PROGRESSIF_STATUS:
        OnProgressIFStatus();
        return TRUE;
    case WM_PROGRESSIF_WAIT:
        OnProgressIFWait(wParam, lParam);
        return TRUE;
    case WM_RESULT_QBDEVICEID:
    case WM_RESULT_QBSTCHANNEL:
    case WM_RESULT_QBSTATUS:
        if (!m_hasEnded)
            OnReaderNotice(message, static_cast<int>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void CBaseWaitDlg::OnReaderNotice(UINT message, int result)
{
    if (message == WM_RESULT_QBDEVICEID)
        OnResultQBDeviceID();
    else if (message == WM_RESULT_QBSTCHANNEL)
        OnResultQBStChannel();
    else
        OnResultQBStatus(result);
}

void CBaseWaitDlg::TakeOverNotices()
{
    m_savedNoticeWindow = m_job.meter->GetOption();
    m_job.meter->SetOption(m_hWnd);
}

void CBaseWaitDlg::RegisterPopUp(HWND window) const
{
    if (m_forwardTarget)
        SendMessageW(m_forwardTarget, WM_REGISTER_POPUP, 0, reinterpret_cast<LPARAM>(window));
}

bool CBaseWaitDlg::OnInitDialog()
{
    TakeOverNotices();
    if (m_job.meter->GetWaitReason() != 0 && (!m_statusReader || m_statusReader->StartStatusThread(m_hWnd)))
        return true;
    EndDialog(IDOK);
    return false;
}

bool CBaseWaitDlg::OnCommand(int)
{
    return false;
}

void CBaseWaitDlg::OnProgressIFStatus()
{
    EndDialog(IDCANCEL);
}

void CBaseWaitDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    if (m_forwardTarget)
        PostMessageW(m_forwardTarget, WM_PROGRESSIF_WAIT, wParam, lParam);
    EndDialog(IDOK);
}

void CBaseWaitDlg::OnResultQBStChannel()
{
    EndDialog(IDOK);
}

void CBaseWaitDlg::SetPopUpMsgStr(const CString& keyword, int controlId, const wchar_t* traceScope)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    const auto keys = xml ? xml->GetBeforePrintMessageString(keyword) : std::nullopt;
    if (!keys)
        return;
    if (traceScope) {
        const CNestLog log(traceScope);
        log.Write(L"csTextAID = %s\n", keys->textA);
        log.Write(L"csTextBID = %s\n", keys->textB);
    }
    if (!keys->textA.IsEmpty())
        SetDlgItemLocalizedText(m_hWnd, keys->textA, controlId);
}

void CBaseWaitDlg::ShowInFront()
{
    kelv::ShowInFront(m_hWnd);
}

void CBaseWaitDlg::ComeForwardLater()
{
    constexpr UINT kDelayMs = 2500;
    m_foregroundTimer.Start(m_hWnd, kDelayMs);
}

void CBaseWaitDlg::DisableControls(std::initializer_list<int> ids)
{
    for (const int id : ids)
        EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
}

void CBaseWaitDlg::StopJob(std::uint32_t deleteReason)
{
    const CNestLog log(L"CBaseWaitDlg::StopJob");
    m_job.meter->CancelJob(m_job.jobId, deleteReason);
    log.Write(L"After m_pProgressIFTask->CancelJob()\n");
    EndDialog(IDCANCEL);
}

} // namespace kelv
