// From a result of the status reader to the window's current status.
#include "statuswindow/detail.h"

#include "app/model_manager.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "links/subscription.h"
#include "platform/ini_file.h"
#include "printer/status_values.h"
#include "progress/qoma_interface.h"
#include "status/status_decoding.h"
#include "statuswindow/fresh_status.h"

namespace kelv {
namespace {

// What the spooler says of the queue goes before what the printer says.
StatusNumber QueueStatus(const CString& printerName)
{
    if (GetDependInfoExtPtr().offlineStatus == 1 && CStatusInfo::CheckPrinterOffline(printerName))
        return StatusNumber::PrinterOffline;
    return CStatusInfo::CheckPrinterPause(printerName) ? StatusNumber::PrinterPaused : StatusNumber::None;
}

bool IsDrelvaConnection(const CQbCmdChnl& channel)
{
    return channel.SelectedChannel().number == QBCH_NETWORK && channel.GetPrintServerType() == PrintServerType::MibD4;
}

// The status that stands for a poll of the host's that gave no reply.
StatusNumber StatusOfFailedPoll(ComStatus state, const CString& printerName)
{
    switch (state) {
    case ComStatus::HostError:
        return StatusNumber::DeviceIdError;
    case ComStatus::ConfirmationError:
        return StatusNumber::ConfirmationError;
    case ComStatus::Offline:
        return StatusNumber::PrinterOffline;
    default:
        return CStatusInfo::CheckPrinterOffline(printerName) ? StatusNumber::PrinterOffline
                                                             : StatusNumber::CommunicationError;
    }
}

} // namespace

int CDetail::GetStatus(int iStatusResult)
{
    const CNestLog log(L"CDetail::GetStatus");
    m_watchdog.IncrementCounter();
    if (iStatusResult == kStatusRead) {
        if (const auto stored = GetStatusFromReg(m_printer.key)) {
            ApplyReply(stored->channel, stored->reply, log);
            return kStatusRead;
        }
        iStatusResult = kStatusFailed;
    }
    log.Write(L"error : %d\n", iStatusResult);
    if (iStatusResult != kStatusNoData && iStatusResult != kStatusBusy)
        ApplyFailedReading();
    return iStatusResult;
}

void CDetail::ApplyReply(std::uint32_t storedChannel, ByteSpan reply, const CNestLog& log)
{
    m_wrongPrinter.WithdrawRequest();
    if (m_reading.m_iEnableGetStatusErr < 0)
        m_reading.m_iEnableGetStatusErr = ReadIniInt(m_printer.modelDataFile, m_printer.modelId, L"EnableGetStatusErr");

    const QbChannelEntry selected = m_channels.m_pQbStatus->SelectedChannel();
    const std::uint32_t channel = storedChannel != QBCH_NONE ? storedChannel : selected.number;
    auto status = m_statusInfo.CreateStatusObject({
        .channel = channel,
        .reply = reply,
        .number = QueueStatus(m_printer.name),
        .network = selected.IsNetwork(),
        .drelva = IsDrelvaConnection(*m_channels.m_pResetCommandChannel),
    });
    const bool isDecoded = status != nullptr;
    const bool asksToCancel = status && status->GetStatusRecord().cancelRequested;
    if (status) {
        RememberPrinterSerialIds(m_printer.name, status->GetStatusRecord());
        m_pPrinterStatus = std::move(status);
    } else {
        EndWaitForPaper();
        ReplaceStatus({});
    }
    CheckWaitPaperReamain(channel, reply);
    m_timers.commError.Stop();

    if (asksToCancel) {
        log.Write(L"Request DataCancel\n");
        CancelPrintingData(m_DialogView.GetCurrentDialogType());
    }
    if (isDecoded) {
        FollowSubscStatus(m_pPrinterStatus->GetStatusRecord());
        PopupInkOrder();
    }
    UpdateCartridgeInfo();
}

void CDetail::ApplyFailedReading()
{
    EndWaitForPaper();
    StatusRequest request{.channel = m_channels.m_pQbStatus->SelectedChannel().number};
    if (CStatusInfo::CheckPrinterOffline(m_printer.name)) {
        request.number = StatusNumber::PrinterOffline;
    } else if (m_reading.m_iEnableGetStatusErr > 0) {
        request.number = StatusNumber::ConfirmationError;
    } else {
        m_wrongPrinter.RequestCheck();
        request.number = StatusNumber::CommunicationError;
        if (m_timers.commError.IsRunning())
            request = {.number = StatusNumber::Searching};
    }
    ReplaceStatus(request);
}

void CDetail::EndWaitForPaper()
{
    if (m_ProgressIFTask.GetWaitReason() != QOM_WAIT_REMAINPAPER)
        return;
    m_ProgressIFTask.ClearWaitReason(QOM_WAIT_REMAINPAPER);
    m_reading.m_bDispPaperRemain = false;
}

bool CDetail::SetDefStatus()
{
    const CNestLog log(L"CDetail::SetDefStatus");
    StatusRequest request{.channel = CQbApiChannel::EnumStatusChannel(0), .number = StatusNumber::CommunicationError};
    if (CRegistry(HKEY_CURRENT_USER, m_printer.key).IsOpen()) {
        const ComStatus state = GetComStatus(m_printer.name, m_printer.port);
        log.Write(L"ComStatus : %d\n", state);
        if (state == ComStatus::Fresh) {
            GetStatus(kStatusRead);
            return m_pPrinterStatus != nullptr;
        }
        request.number = StatusOfFailedPoll(state, m_printer.name);
    } else {
        log.Write(L"RegStatus.IsOpen() == 0\n");
    }
    log.Write(L"error : %d\n", kStatusFailed);

    // Another model's reply still gives ink levels to show, if it can be decoded.
    if (request.number == StatusNumber::DeviceIdError)
        m_pPrinterStatus = ReadStatusAs(request.number, *m_channels.m_pQbStatus, m_statusInfo);
    if (!m_pPrinterStatus)
        ReplaceStatus(request);

    if (!m_pPrinterStatus)
        log.Write(L"error : m_pPrinterStatus == NULL\n");
    return m_pPrinterStatus != nullptr;
}

} // namespace kelv
