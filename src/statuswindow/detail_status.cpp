#include "app/application.h"
#include "common/trace_log.h"
#include "status/serial_id_reader.h"
#include "statuswindow/detail.h"

#include <algorithm>

namespace kelv {
namespace {

// How long a separately installed monitor goes on showing a printer that does not answer.
constexpr UINT kCloseDelayMs = 180'000;

constexpr WPARAM kPaperJamOnChange = 1;
constexpr WPARAM kInkEndOnChange = 8;

const wchar_t* TraceWordOf(StatusNumber number)
{
    switch (number) {
    case StatusNumber::DeviceIdError:
        return L"DEVICEID_ERROR";
    case StatusNumber::ConfirmationError:
        return L"CONFIRMATION_ERROR";
    case StatusNumber::PrinterOffline:
        return L"PRINTEROFFLINE_ERROR";
    case StatusNumber::PrinterPaused:
        return L"PRINTERPAUSE_ERROR";
    case StatusNumber::CommunicationError2:
        return L"COMMUNICATION_ERROR2";
    default:
        return L"COMMUNICATION_ERROR";
    }
}

bool IsBlank(const SerialBytes& serial)
{
    return serial.front() == 0 || std::ranges::all_of(serial, [](std::uint8_t byte) { return byte == kNoCode; });
}

} // namespace

void CDetail::OnReaderResult(StatusReason reason, int result)
{
    if (reason == STPROCREASON_GETSTATUS && m_reading.updatesSuspended)
        return;
    if (reason != STPROCREASON_GETSTATUS && result == kStatusFailed)
        ShowRestartMessageOnce();
    UpdateStatus(reason, result);
}

void CDetail::ShowRestartMessageOnce()
{
    if (!std::exchange(m_reading.restartNoticeShown, true))
        ShowRestartMessage();
}

void CDetail::UpdateStatus(StatusReason reason, int result)
{
    const CNestLog log(L"CDetail::UpdateStatus");
    log.Write(L"CallReason = %d, iStatusResult = %d\r\n", reason, result);
    if (!m_bPrimThreadEnd && (reason == STPROCREASON_DEVICEID || reason == STPROCREASON_GETSTATUS))
        ProgressTimer();
    if (!m_bPrimThreadEnd)
        StatusProc(reason, result);
    if (m_bPrimThreadEnd)
        return;

    const bool printerAnswered = result != kStatusNoData && result != kStatusFailed;
    if (printerAnswered)
        RequestUserMediaName();

    if (CheckDialogCondition() == KELV_DLGTYPE_NONE) {
        log.Write(L"CDetail::UpdateStatus : close dialog\r\n");
        EndForStatus(reason);
        return;
    }

    log.Write(L"CDetail::UpdateStatus SetViewStatus\r\n");
    if (printerAnswered) {
        RequestCartridgeCodes();
        StoreSerialId();
    }
    RefreshView();

    if (m_DialogView.GetCurrentDialogType() != KELV_DLGTYPE_ZMODE)
        RaiseStatusNotices(log);
    m_reading.m_dwPrevStatus = m_pPrinterStatus->StatusNo();
}

void CDetail::RefreshView()
{
    m_DialogView.SetViewStatus(*m_pPrinterStatus, m_progressInfo);
}

void CDetail::EndForStatus(StatusReason reason)
{
    if (m_bPrimThreadEnd)
        return;
    const bool isDelayed = GetApp().profile.SeparateInstall &&
                           m_pPrinterStatus->GetTroubleInfo().simpleStatus == SimpleStatus::CommunicationError;
    if (isDelayed ? m_timers.closeDelayElapsed : reason != STPROCREASON_SEARCH)
        End();
    else if (isDelayed && !m_timers.closeDelay.IsRunning())
        m_timers.closeDelay.Start(m_hWnd, kCloseDelayMs);
}

void CDetail::StatusProc(StatusReason reason, int result)
{
    const CNestLog log(L"CDetail::StatusProc");
    if (reason == STPROCREASON_GETSTATUS) {
        GetStatus(result);
        return;
    }

    const CDetailQbStatus& reader = *m_channels.m_pQbStatus;
    if (reason == STPROCREASON_SEARCH) {
        result = static_cast<int>(reader.IsJobWatched() ? reader.CheckRegComStatus() : PollResult::NoNews);
        if (result == kStatusNoData) {
            log.Write(L"CDetail::StatusProc : status is searching\r\n");
            if (m_pPrinterStatus->StatusNo() != StatusNumber::CommunicationError)
                ReplaceStatus({.number = StatusNumber::Searching});
            return;
        }
        if (result == kStatusFailed)
            ShowRestartMessageOnce();
    }

    log.Write(L"CDetail::StatusProc : else\r\n");
    if (result < 0 && m_ProgressIFTask.GetWaitReason() == QOM_WAIT_REMAINPAPER)
        m_ProgressIFTask.ClearWaitReason(QOM_WAIT_REMAINPAPER);

    StatusRequest request{.number = ChooseErrorStatus(result, log)};
    if (request.number != StatusNumber::Searching) {
        log.Write(L"%s\r\n", TraceWordOf(request.number));
        log.Write(L"StatusProc() dwErrorStatus = %d\r\n", request.number);
        const QbChannelEntry channel = reader.SelectedChannel();
        const bool usesOwnChannel = reader.IsSelected() && request.number != StatusNumber::DeviceIdError;
        request.channel = usesOwnChannel ? channel.number : CQbApiChannel::EnumStatusChannel(0);
        request.network = usesOwnChannel && channel.IsNetwork();
    }
    ReplaceStatus(request);
}

StatusNumber CDetail::ChooseErrorStatus(int result, const CNestLog& log)
{
    switch (static_cast<PollResult>(result)) {
    case PollResult::WrongModel:
        return StatusNumber::DeviceIdError;
    case PollResult::StatusError:
        return StatusNumber::ConfirmationError;
    case PollResult::Offline:
        return StatusNumber::PrinterOffline;
    default:
        break;
    }
    if (CStatusInfo::CheckPrinterOffline(m_printer.name))
        return StatusNumber::PrinterOffline;
    if (CStatusInfo::CheckPrinterPause(m_printer.name))
        return StatusNumber::PrinterPaused;
    if (m_reading.m_iEnableGetStatusErr > 0)
        return StatusNumber::ConfirmationError;

    const bool mayShowError = !m_timers.commError.IsRunning();
    if (mayShowError) {
        log.Write(L"SetEvent SelWrongPrEvent.\r\n");
        m_wrongPrinter.RequestCheck();
    }
    if (m_reading.m_bCommErr2flag)
        return StatusNumber::CommunicationError2;
    return mayShowError ? StatusNumber::CommunicationError : StatusNumber::Searching;
}

void CDetail::ReplaceStatus(const StatusRequest& request)
{
    if (auto status = m_statusInfo.CreateStatusObject(request))
        m_pPrinterStatus = std::move(status);
}

void CDetail::NoteWrongPrinter(const CString& queue)
{
    m_reading.m_bCommErr2flag = !queue.IsEmpty();
    if (m_reading.m_bCommErr2flag)
        GetApp().wrongPrinterQueue = queue;
}

// A printer without D4 commands cannot be asked for its serial ID, so the copy is made from a status that has it. A
// status without one leaves the copy alone, rather than replace a copy kept from before with nothing, and a later
// status of the same window may still bring it.
void CDetail::StoreSerialId()
{
    if (m_reading.serialIdStored || !GetApp().IsDeviceIDCmdNotD4())
        return;
    const auto serial = m_pPrinterStatus->GetSerialNo();
    if (!serial || IsBlank(*serial))
        return;
    m_reading.serialIdStored = true;
    CFY08Printer::SetSerialIDCache(m_printer.name, GetApp().baseInfo.driverName, *serial, CFY08Printer::kShortKind);
}

void CDetail::RaiseStatusNotices(const CNestLog& log)
{
    const StatusNumber number = m_pPrinterStatus->StatusNo();
    log.Write(L"CDetail::UpdateStatus dwNowStatusNum = %d\r\n", number);
    if (IsChangedPapaerJamStatus(number)) {
        log.Write(L"::PostMessage(WM_PAPERJAM_NOTIFY\r\n");
        PostMessageW(m_hWnd, WM_PAPERJAM_NOTIFY, kPaperJamOnChange, 0);
    }
    DetermineExecComErr3Mutex(number);
    if (IsChangedInkEndStatus(number) && GetApp().profile.InkEndPopUp) {
        log.Write(L"::PostMessage(WM_INKEND_NOTIFY\r\n");
        PostMessageW(m_hWnd, WM_INKEND_NOTIFY, kInkEndOnChange, 0);
    }
}

} // namespace kelv
