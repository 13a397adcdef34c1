#include "app/application.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/own_jobs.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr std::uint8_t kRetryStorage = 0x11;
constexpr std::uint8_t kCancelStorageError = 0x01;

void CountStop(DialogType type)
{
    DetailCounters().Increment(type == KELV_DLGTYPE_SIMPLE ? DetailCounter::OkInType6 : DetailCounter::Ok);
}

} // namespace

void CDetail::OnOK()
{
    const CNestLog log(L"CDetail::OnOK");
    switch (const ButtonId button = m_DialogView.ShownButtons().main) {
    case ButtonId::Stop:
        OnStopButton(log);
        break;
    case ButtonId::DischargePaper:
        OnDischargeButton(log);
        break;
    case ButtonId::Cancel:
    case ButtonId::StopAndReset:
        log.Write(L"ButtonType : %s\r\n", button == ButtonId::Cancel ? L"IDS_INK_CANCEL" : L"IDS_INK_STOPRESET");
        OnResetButton(log);
        break;
    case ButtonId::CancelOffline:
        OnOfflineCancelButton([&] { DeleteAllSpoolJob(); }, log);
        break;
    case ButtonId::StopRemoteJob:
        OnPrnStopBtn();
        break;
    default:
        OnCloseButton(log);
        break;
    }
}

void CDetail::OnSubBtn()
{
    const CNestLog log(L"CDetail::OnSubBtn");
    log.Write(L"IDC_SUB_BTN\r\n");
    DetailCounters().Increment(DetailCounter::SubButton);
    switch (m_DialogView.ShownButtons().sub) {
    case ButtonId::Continue:
    case ButtonId::Print:
        OnContinueButton();
        break;
    case ButtonId::CancelOffline:
        OnOfflineCancelButton([&] { DeleteMeterJobsAtQueueHead(log, m_printer.name, m_ProgressIFTask); }, log);
        break;
    case ButtonId::DischargePaper:
        OnDischargeButton(log);
        break;
    case ButtonId::ReturnInk:
        log.Write(L"ButtonType : IDS_INK_RETURN\r\n");
        SendAndAwaitReply(D4Command("pe", {1}));
        break;
    default:
        break;
    }
}

void CDetail::OnClickSubBtn2()
{
    if (m_DialogView.ShownButtons().sub2 == ButtonId::RetryStorage)
        OnClickRetryNSABtn();
}

void CDetail::OnClickSubBtn3()
{
    if (m_DialogView.ShownButtons().sub3 == ButtonId::CancelStorageError)
        OnClickCancelNSAErrorBtn();
}

void CDetail::OnClickRetryNSABtn()
{
    m_channels.m_pCommandChannel->AddSendRequest(D4Command("cc", {kRetryStorage}));
}

void CDetail::OnClickCancelNSAErrorBtn()
{
    m_channels.m_pCommandChannel->AddSendRequest(D4Command("cc", {kCancelStorageError}));
}

void CDetail::OnCloseButton(const CNestLog& log)
{
    log.Write(L"JobCount = %d, m_bEndProc = %d\r\n", m_ProgressIFTask.GetJobCount(), m_DialogView.m_bEndProc);
    // A job that waits needs the window, whoever's job the printer is working on.
    if (m_ProgressIFTask.GetWaitReason() != 0)
        m_DialogView.m_bEndProc = false;

    if (MustStay() && !m_DialogView.m_bEndProc)
        HideUntilDone();
    else
        End(IDOK);
}

void CDetail::OnStopButton(const CNestLog& log)
{
    log.Write(L"ButtonType : IDS_STOP\r\n");
    CancelCurrentJob();

    const StatusNumber number = m_pPrinterStatus->StatusNo();
    if (number == StatusNumber::InkCharging) {
        log.Write(L"ST:11 Stop\r\n");
        DeleteAllSpoolJob();
    }
    if (number == StatusNumber::CommunicationError || number == StatusNumber::CommunicationError2) {
        log.Write(L"Delete own job clicking STOP button in communication Error.\r\n");
        DeleteOwnSpoolJob();
    } else {
        DeleteCurrentSpoolJob();
    }
    CountStop(m_DialogView.GetCurrentDialogType());
}

void CDetail::OnResetButton(const CNestLog& log)
{
    m_DialogView.EnableControlButtons(false);
    if (m_pPrinterStatus->IsDrelva()) {
        SendResetCommand(true);
    } else if (GetApp().IsGenQo()) {
        log.Write(L"m_pSoftResetCommandChannel->ResetPrinter()\r\n");
        m_channels.m_pSoftResetCommandChannel->ResetPrinter();
    } else {
        log.Write(L"m_pResetCommandChannel->ResetPrinter()\r\n");
        m_channels.m_pResetCommandChannel->ResetPrinter();
    }
    CancelShownJob(kDeleteByUser);
    DeleteCurrentSpoolJob();
    CountStop(m_DialogView.GetCurrentDialogType());
}

void CDetail::OnDischargeButton(const CNestLog& log)
{
    log.Write(L"ButtonType : IDS_DISCHARGE_PAPER\r\n");
    SendAndAwaitReply(D4Command("pj", {1}));
}

// The buttons come back even when the meter still holds a job, one that is not at the head of the queue or that the
// spooler refuses to delete: for an offline printer, whose jobs do not end, they are the only way to close the window.
void CDetail::OnOfflineCancelButton(const std::function<void()>& deleteJobs, const CNestLog& log)
{
    log.Write(L"ButtonType : IDS_INK_OFFLINE_CANCEL\r\n");
    m_DialogView.EnableControlButtons(false);
    deleteJobs();
    m_DialogView.EnableControlButtons(true);
}

void CDetail::OnContinueButton()
{
    if (m_ProgressIFTask.GetWaitReason() == QOM_WAIT_REMAINPAPER) {
        m_DialogView.EnableControlButtons(false);
        m_ProgressIFTask.ClearWaitReason(QOM_WAIT_REMAINPAPER);
        m_reading.m_bDispPaperRemain = false;
    }
    if (const std::uint32_t job = m_ProgressIFTask.GetCurrentJobID(); job != 0 && m_ProgressIFTask.GetWaitReason() != 0)
        PostMessageW(m_hWnd, WM_PROGRESSIF_WAIT, 0, job);
}

// OnCommandReply enables the buttons again.
void CDetail::SendAndAwaitReply(ByteSpan command)
{
    m_DialogView.EnableControlButtons(false);
    m_channels.m_pCommandChannel->AddSendRequest(command);
}

void CDetail::OnDeleteAllJobs()
{
    DeleteAllSpoolJob();
    SendResetCommand(true);
}

void CDetail::OnPrnStopBtn()
{
    const CNestLog log(L"IDC_PRNSTOP_BTN");
    SendResetCommand(true);
    CancelFromProgressPane();
}

void CDetail::OnPrnCancelBtn()
{
    const CNestLog log(L"IDC_PRNCANCEL_BTN");
    CancelFromProgressPane();
}

void CDetail::OnPrnPauseBtn()
{
    const CNestLog log(L"IDC_PRNPAUSE_BTN");
    m_DialogView.DisablePauseButton();
    if (const ProgressJobInfo job = ShownJob(); job.IsPaused())
        m_ProgressIFTask.ResumeJob(job.dwJobId);
    else
        m_ProgressIFTask.PauseJob(job.dwJobId);
}

void CDetail::CancelFromProgressPane()
{
    m_DialogView.EnableStopButton(false);
    m_DialogView.DisablePauseButton();
    CancelShownJob(kDeleteByUser);
    DeleteCurrentSpoolJob();
    DetailCounters().Increment(DetailCounter::StopPrinting);
}

void CDetail::CancelCurrentJob()
{
    m_DialogView.EnableControlButtons(false);
    const bool waitsForPaper = m_ProgressIFTask.GetWaitReason() == QOM_WAIT_REMAINPAPER;
    if (waitsForPaper)
        m_reading.m_bDispPaperRemain = false;
    CancelShownJob(waitsForPaper ? kDeleteForPaperRemain : kDeleteByUser);
}

void CDetail::CancelShownJob(std::uint32_t reason)
{
    const CNestLog log(L"CDetail::CancelCurrentJob");
    const std::uint32_t job = ShownJob().dwJobId;
    log.Write(L"Job Cancel\r\n");
    log.Write(L"  Job ID : 0x%08X\r\n", job);
    m_job.m_bProgressActive = false;
    m_ProgressIFTask.CancelJob(job, reason);
}

} // namespace kelv
