// The status window: resetting the printer and cancelling, for this computer's jobs only.
#include "app/application.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/own_jobs.h"
#include "statuswindow/resource_ids.h"

namespace kelv {
namespace {

// Such a printer can only be reset as a whole, whoever's job it prints.
bool LacksJobReset(const CQbCmdChnl& resetChannel)
{
    return GetApp().IsDeviceIDCmdNotD4() && resetChannel.IsOnRemoteChannel();
}

} // namespace

void CDetail::OnNotifyJobInit()
{
    if (const ProgressJobInfo job = m_ProgressIFTask.CopyJobInfo(); job.dwParam != 0)
        m_progressInfo.SetProgressData(job);
    m_job.m_bProgressActive = true;
    m_DialogView.EnableControlButtons(true);
}

std::optional<ProgressJobInfo> CDetail::JobToReset(bool skipJobCheck) const
{
    const CNestLog log(L"CDetail::JobToReset");
    const ProgressJobInfo job = CurrentJob(m_progressInfo, m_ProgressIFTask);
    if (!job.hostInfo) {
        log.Write(L"HostInfo is invalid\n");
        return std::nullopt;
    }
    if (!m_pPrinterStatus || !m_pPrinterStatus->HasStatus())
        return std::nullopt;

    const auto isEmfJob = [&] {
        return CPrinterStatus::IsEMFSpool(m_ProgressIFTask.GetGenuineJobID(job.dwJobId), m_printer.name,
                                          m_printer.port);
    };
    const PrinterConnection connection = ConnectionOf(m_channels.m_pResetCommandChannel->SelectedChannel());
    if (!skipJobCheck && !IsPrintingOwnJob(*m_pPrinterStatus, job, connection, isEmfJob))
        return std::nullopt;
    return job;
}

bool CDetail::SendResetCommand(bool skipJobCheck)
{
    const CNestLog log(L"CDetail::SendResetCommand");
    CQbCmdChnl& channel = *m_channels.m_pResetCommandChannel;
    if (!channel.IsOpen())
        return false;
    const auto job = JobToReset(skipJobCheck && !LacksJobReset(channel));
    if (!job)
        return false;

    log.Write(L"Send command !!\n");
    if (GetApp().IsGenQo() && channel.SelectedChannel().number != QBCH_NETWORK) {
        m_channels.m_pSoftResetCommandChannel->ResetPrinter();
    } else if (LacksJobReset(channel)) {
        channel.ResetPrinter();
    } else {
        log.Write(L"else reset command\n");
        // JobToReset gives only a job with its host information.
        // NOLINTBEGIN(bugprone-unchecked-optional-access)
        if (const ByteSpan name = JobNameFor(*job->hostInfo, *m_pPrinterStatus); !name.empty()) {
            channel.ResetPrinterRJ(job->dwJobId, job->hostInfo->m1, name);
            ++m_requests.resetRetries;
        }
        // NOLINTEND(bugprone-unchecked-optional-access)
    }
    return true;
}

void CDetail::CancelPrintingData(DialogType type)
{
    const CNestLog log(L"CDetail::CancelPrintingData");
    if (m_ProgressIFTask.GetJobCount() == 0)
        return;
    if (LacksJobReset(*m_channels.m_pResetCommandChannel)) {
        if (!JobToReset(false))
            return;
        DeleteCurrentSpoolJob();
    } else if (!SendResetCommand(false)) {
        return;
    }

    log.Write(L"iDlgType = %d\n", type);
    if (type == KELV_DLGTYPE_PROGRESS)
        DisableJobButtons();
    else if (type == KELV_DLGTYPE_POPUP)
        m_DialogView.EnableControlButtons(false);

    log.Write(L"Job Cancel\n");
    m_job.m_bProgressActive = false;
    const std::uint32_t jobId = ShownJob().dwJobId;
    log.Write(L"  Job ID : 0x%08X\n", jobId);
    m_ProgressIFTask.CancelJob(jobId, kDeleteByUser);
}

void CDetail::DisableJobButtons()
{
    CProgressView& progress = m_DialogView.m_ProgressView;
    for (const int id : {IDC_PRNSTOP_BTN, IDC_PRNPAUSE_BTN}) {
        if (auto state = progress.IsItemAvailable(id)) {
            state->enabled = false;
            progress.SetItemState(id, *state);
        }
    }
    ItemState action = m_DialogView.m_SimpleStatusView.IsItemAvailable();
    action.enabled = false;
    m_DialogView.m_SimpleStatusView.SetItemState(action);
}

void CDetail::DeleteOwnSpoolJob()
{
    DeleteSpoolJobs(SpoolJobs::Own, m_printer.name, m_ProgressIFTask);
}

void CDetail::DeleteAllSpoolJob()
{
    DeleteSpoolJobs(SpoolJobs::All, m_printer.name, m_ProgressIFTask);
}

void CDetail::DeleteCurrentSpoolJob()
{
    if (const auto job = m_progressInfo.GetProgressData())
        DeleteSpoolJob(m_printer.name, job->dwGenuineJobId);
}

} // namespace kelv
