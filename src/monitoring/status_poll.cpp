/*
 * Turns one reading of the run's channel into what the host's timer gets. PollStatus checks the
 * run and the layer, loads the model data and makes a Poller for a single poll. A reply passes
 * from ReadReply through the decoder to StoreReply and Deliver; whatever goes wrong on the way
 * ends in Fail, which makes up an error status if the printer cannot be read. What is to be
 * announced gets its pop-up and sound switches in Announce. Between polls, only the registry key
 * and the application object carry state.
 */
#include "monitoring/status_poll.h"

#include "app/application.h"
#include "comm/printer_reply.h"
#include "comm/qb_api.h"
#include "comm/qb_link.h"
#include "common/trace_log.h"
#include "monitoring/monitoring_run.h"
#include "monitoring/prepare_model.h"
#include "monitoring/wrong_printer.h"
#include "printer/notify_settings.h"
#include "printer/status_values.h"
#include "printer/warning_switches.h"
#include "status/job_clog_tool.h"
#include "status/status_decoding.h"
#include "status/status_info.h"

namespace kelv {
namespace {

// Why a poll has no status of the printer's own. The numbers are traced.
enum class PollFailure { NoData = 0, Unreadable = -1, ModuleBusy = -2 };

// For results of 0 or less. No data and a busy module say nothing about the printer, so Fail ends
// those polls without an error status; any other code counts as a printer that cannot be read.
PollFailure FailureOf(int moduleResult)
{
    if (moduleResult == 0)
        return PollFailure::NoData;
    return moduleResult == QBER_BUSY ? PollFailure::ModuleBusy : PollFailure::Unreadable;
}

// A reply may itself decode to one of these numbers. It is then dropped before it is stored, and
// ErrorStatus chooses the number to show.
bool MeansUnreadable(StatusNumber number)
{
    return number == StatusNumber::CommunicationError || number == StatusNumber::ConfirmationError ||
           number == StatusNumber::CommunicationError2;
}

// Made for one poll. It keeps references to the log, the layer, the run and the names in the base
// info, so all of these must stay in place until Poll returns.
class Poller
{
public:
    Poller(const CNestLog& log, CQbApi& layer, const MonitorBuffer& run, const CString& driverName,
           int enableGetStatusErr)
        : m_log(log),
          m_layer(layer),
          m_run(run),
          m_driverName(driverName),
          m_enableGetStatusErr(enableGetStatusErr),
          m_quietErrors(enableGetStatusErr > 0)
    {
        m_statusInfo.SetPath(GetApp().baseInfo.profileName);
        m_statusInfo.DetermineComError3WithMonitorItem();
    }

    StatusPoll Poll() const
    {
        // A run whose channel was never opened still gives the host an error status, not silence.
        if (!m_run.HasChannel())
            return Fail(PollFailure::Unreadable);
        const PrinterReply reply = ReadReply();
        if (reply.result <= 0)
            return Fail(FailureOf(reply.result));

        const auto status = m_statusInfo.CreateStatusObject({.channel = m_run.dwStatusChannelNo, .reply = reply.bytes});
        if (!status) {
            m_log.Write(L"ERROR!! : NULL == pStatus\n");
            return Fail(PollFailure::Unreadable);
        }
        if (MeansUnreadable(status->StatusNo())) {
            m_log.Write(L"PrGetStatus : ERROR!! : CStatusInfo::COMMUNICATION_ERROR\n");
            return Fail(PollFailure::Unreadable);
        }
        RememberPrinterSerialIds(GetApp().baseInfo.printerName, status->GetStatusRecord());
        // Stored before Deliver decides on the announcement, so the key gets a repeated warning
        // too.
        StoreReply(reply.bytes);
        return Deliver(*status);
    }

private:
    PrinterReply ReadReply() const
    {
        // The first call has no buffer and only asks for the size, so QBER_BUFFERSIZE is a good
        // answer to it.
        int size = 0;
        const int answer = m_layer.QBGetStatus(m_run.dwStatusChannelHandle, {}, size);
        m_log.Write(L"PrGetStatus : QBGetStatus(1st) : %d\n", answer);
        if (answer <= 0 && answer != QBER_BUFFERSIZE)
            return {answer};
        // The size comes from the module and is checked before memory is allocated by it.
        if (!IsUsableReadSize(size))
            return {QBER_FAILED};

        Bytes bytes(size);
        const int result = m_layer.QBGetStatus(m_run.dwStatusChannelHandle, bytes, size);
        m_log.Write(L"PrGetStatus : QBGetStatus(2nd) : %d\n", result);
        if (result <= 0)
            return {result};
        // The second call may bring less than the first one promised: 300 bytes announced and 120
        // read leave 120. A size of 0 or one beyond the buffer keeps the full length.
        if (size > 0 && size < std::ssize(bytes))
            bytes.resize(size);
        return PrinterReply::Of(std::move(bytes));
    }

    // Found once for the poll: the values that it writes and the switches that it reads are in the same key.
    const std::optional<CString>& TargetKey() const
    {
        if (!m_targetKey)
            m_targetKey = FindTargetKey(m_printer, m_port);
        return *m_targetKey;
    }

    void StoreReply(ByteSpan reply) const
    {
        // The reply goes in ahead of the flags that mark it as fresh.
        StatusValueWriter key(TargetKey());
        key.SetStatus(reply, m_run.dwStatusChannelNo);
        for (const ComFlag flag : kEveryComFlag)
            key.SetFlag(flag, ComStatus::Fresh);
        m_log.Write(L"PrGetStatus : Status info to set Registry\n");
    }

    StatusPoll Deliver(const CPrinterStatus& status) const
    {
        const TroubleInfo& trouble = status.GetTroubleInfo();
        StatusPoll poll{.printing = status.GetPrintingState(),
                        .realStatus = trouble.statusNo,
                        .simpleStatus = trouble.simpleStatus};

        const int number = static_cast<int>(trouble.statusNo);
        // Each delivered reply replaces the last status, announced or not, but Fail leaves it
        // alone: a warning, a failed poll and the same warning again still count as a repeat. The
        // repeat returns its status with both switches off.
        const bool isRepeated = std::exchange(GetApp().lastStatus, number) == number;
        // An idle printer's standing warning is announced once.
        if (isRepeated && poll.printing == PrintingState::NotPrinting &&
            trouble.simpleStatus == SimpleStatus::OtherWarning)
            return poll;
        return Announce(poll, trouble.notifyItem, L"Success");
    }

    StatusPoll Fail(PollFailure failure) const
    {
        m_log.Write(L"PrGetStatus : error : %d\n", failure);
        if (failure == PollFailure::NoData)
            return {.result = StatusPoll::Result::NoData};
        if (failure == PollFailure::ModuleBusy)
            return {.result = StatusPoll::Result::Failed};

        // The flags follow the same choice as ErrorStatus: a confirmation error for a host that
        // wants quiet errors, else a communication error. Without a channel the key is left as it
        // is.
        if (m_run.HasChannel()) {
            StatusValueWriter key(TargetKey());
            for (const ComFlag flag : {ComFlag::StatusWindow, ComFlag::PPMode, ComFlag::StackerMode})
                key.SetFlag(flag, m_quietErrors ? ComStatus::ConfirmationError : ComStatus::CommunicationError);
        }
        const auto status =
            m_statusInfo.CreateStatusObject({.channel = m_run.dwStatusChannelNo, .number = ErrorStatus()});
        if (!status) {
            m_log.Write(L"PrGetStatus() : Error : status object == NULL\n");
            return {.result = StatusPoll::Result::Failed};
        }
        const TroubleInfo& trouble = status->GetTroubleInfo();
        // The result stays Delivered, since an error status is a status for the host too.
        return Announce({.simpleStatus = trouble.simpleStatus}, trouble.notifyItem, L"Error");
    }

    StatusNumber ErrorStatus() const
    {
        // The first case that fits wins, so a device ID error of a run without a channel comes
        // before the host's wish for quiet errors.
        if (!m_run.HasChannel() && GetComStatus(m_printer, m_port) == ComStatus::HostError)
            return StatusNumber::DeviceIdError;
        if (m_quietErrors)
            return StatusNumber::ConfirmationError;

        // The tool may replace this number. The search for another printer runs only if it is
        // still CommunicationError, and only an actual find turns it into CommunicationError2.
        StatusNumber number = StatusNumber::CommunicationError;
        if (!CJobClogUtyTool::DetermineCommunicationError3(m_printer, MONITOR_ITEM_WITH_CARE, number))
            m_log.Write(L"DetermineCommunicationError3() FALSE\n");
        if (number == StatusNumber::CommunicationError && IsEnablePopUpComErr2(m_printer) &&
            !SelectWrongPrinter(m_printer, m_driverName).IsEmpty())
            return StatusNumber::CommunicationError2;
        return number;
    }

    StatusPoll Announce(StatusPoll poll, NotifyItem item, const wchar_t* outcome) const
    {
        // The switches belong to the notify item, not to the status number, so statuses that share
        // an item pop up and sound alike.
        const NotifySwitches switches = IsSoundNotifyEnable(TargetKey(), static_cast<std::uint32_t>(item));
        poll.popUp = switches.popUp;
        poll.playSound = switches.sound;
        m_log.Write(L"PrGetStatus() : %s\n", outcome);
        m_log.Write(L"iEnableGetStatusErr = %d, pbPopup = %d, pbSoundPlay = %d, bPrinting = %d, pnRealStatusNo = %d, "
                    L"pnSimpleStatusNo = %d\n",
                    m_enableGetStatusErr, poll.popUp, poll.playSound, poll.printing, poll.realStatus,
                    poll.simpleStatus.value_or(SimpleStatus::None));
        return poll;
    }

    const CNestLog& m_log;
    CQbApi& m_layer;
    const MonitorBuffer& m_run;
    const CString& m_printer = GetApp().baseInfo.printerName;
    const CString& m_port = GetApp().baseInfo.portName;
    CString m_driverName;
    int m_enableGetStatusErr; // traced as the host gave it
    bool m_quietErrors;
    CStatusInfo m_statusInfo;
    // The outer optional is empty until the key has been looked for, the inner one if it was not
    // found; so a failed search is not repeated within the poll. Mutable, because const methods
    // fill it.
    mutable std::optional<std::optional<CString>> m_targetKey;
};

} // namespace

std::optional<StatusPoll> PollStatus(const CNestLog& log, int enableGetStatusErr)
{
    const MonitorBuffer* const run = CurrentRun(log, L"PrGetStatus");
    if (!run)
        return std::nullopt;
    const CBaseInfo& info = GetApp().baseInfo;
    log.Write(L"PrinterName = %s, PortName = %s, ModelID = %s, Channel = %#x, Handle = %d\n", info.printerName,
              info.portName, info.modelId, run->dwStatusChannelNo, run->dwStatusChannelHandle);

    // An empty name does not stop the poll; the Poller uses it only in the search for another
    // printer.
    const CString driverName = PrepareModelData(info.printerName, READ_XML_UI_DISP);
    CQbApi layer;
    if (!layer.IsEnabled())
        return std::nullopt;
    return Poller(log, layer, *run, driverName, enableGetStatusErr).Poll();
}

} // namespace kelv
