/*
 * Runs an alert dialog whose behaviour comes from a WatchedAlert description. DoModal checks the
 * job and makes the poller, OnInitDialog starts it on the dialog's window, and each reading then
 * arrives in OnResultQBStatus. From there a usable reply goes through JudgeReply to Judge, which
 * shows the dialog while the condition holds and ends it with IDOK once it does not, while
 * unusable readings go to CountFailure. A button ends the alert through OnCommand. StopPolling may
 * run more than once, as both DeleteObj and the destructor call it.
 */
#include "alerts/watched_alert_dlg.h"

#include "alerts/alert_periods.h"
#include "app/application.h"
#include "app/texts.h"
#include "comm/detail_qb_status.h"
#include "common/trace_log.h"
#include "printer/status_values.h"
#include "printer/target_key.h"

namespace kelv {
namespace {

using Source = WatchedAlert::Source;
using Failures = WatchedAlert::Failures;
using EntryTrace = WatchedAlert::EntryTrace;

// Compared before the count goes up: failures one to three raise it to 3, and the fourth finds 3
// and ends the alert.
constexpr int kToleratedFailures = 3;
// A reply has to be longer than this to be judged; one of exactly 10 bytes is a header without a
// status and counts as a short reply.
constexpr std::size_t BINARY_STATUS_HEADER_S = 10; // "@BDC ST2\r\n"

// Empty when the printer has no key. The caller treats an empty result as nothing to judge, not as
// a failed reading.
std::optional<StoredStatus> ReadStoredStatus(const CNestLog& log, bool tracesKey)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const auto key = FindTargetKey(printer.printerName, printer.portName);
    if (!key)
        return std::nullopt;
    if (tracesKey)
        log.Write(L"CommonReg : %s\n", *key);
    return GetStatusFromReg(*key);
}

} // namespace

// The base class is initialised before m_alert, so it reads templateId and source before the
// description is moved away. A stored-status alert needs no reader in the base class, because its
// replies come from the registry.
WatchedAlertDlg::WatchedAlertDlg(WatchedAlert alert)
    : CBaseWaitDlg(alert.templateId, alert.source == Source::StoredStatus ? Reader::None : Reader::OneStatus),
      m_alert(std::move(alert))
{
}

WatchedAlertDlg::~WatchedAlertDlg()
{
    // DoModal can return with a poller made but no dialog opened, so the cleanup cannot be left to
    // DeleteObj alone.
    StopPolling();
    if (m_alert.tracesDestruction) {
        const CString scope = FormatText(L"%s::~%s", m_alert.name, m_alert.name);
        CNestLog(scope).Write(L"Exit %s destractor\n", m_alert.name);
    }
}

void WatchedAlertDlg::TraceEntry(const WaitingJob& job, const CNestLog& log) const
{
    const CBaseInfo& printer = GetApp().baseInfo;
    if (m_alert.entryTrace == EntryTrace::Printer) {
        log.Write(L"Printer = %s, Port = %s\n", printer.printerName, printer.portName);
        log.Write(L"lpMdlID = %s, dwJobId = %d\n", printer.modelId, job.jobId);
    } else if (m_alert.entryTrace == EntryTrace::Job) {
        log.Write(L"dwWaitType = %x\n", job.reason);
        log.Write(L"pProgressIF = %x\n", job.meter);
        log.Write(L"uQBNTType = %x\n", static_cast<unsigned>(job.nameMode));
        log.Write(L"lpPrinter = %s\n", job.name);
        log.Write(L"dwJobId = 0x%08X\n", job.jobId);
    }
}

// Each early return gives IDOK without opening a dialog, so that a job the alert cannot watch goes
// on instead of being stopped.
int WatchedAlertDlg::DoModal(const WaitingJob& job)
{
    // Lives until DoModal returns, so the trace scope stays open for as long as the dialog runs.
    // It stays empty when the description asks for neither an entry trace nor a parameter error
    // line.
    std::optional<CNestLog> log;
    if (m_alert.entryTrace != EntryTrace::None || m_alert.parameterError) {
        log.emplace(FormatText(L"%s::DoModal", m_alert.name));
        TraceEntry(job, *log);
    }
    const auto trace = [&log](const wchar_t* line) {
        if (log && line)
            log->Write(line);
    };
    const CBaseInfo& printer = GetApp().baseInfo;
    if (!job.meter || job.name.IsEmpty() || job.jobId == 0) {
        trace(m_alert.parameterError);
        return IDOK;
    }
    if (m_alert.needsModelId && printer.modelId.IsEmpty())
        return IDOK;

    // With SingleRead m_poller stays null, and OnInitDialog takes that as the sign that there is
    // nothing to start.
    if (m_alert.source != Source::SingleRead) {
        m_poller = std::make_unique<CDetailQbStatus>(job.nameMode, job.name);
        m_poller->Initialize(printer.printerName, printer.portName, printer.modelId, job.name);
        if (!m_poller->IsEnabled()) {
            trace(m_alert.entryTrace == EntryTrace::Printer ? L"failed in DoModal: return IDOK\n" : nullptr);
            return IDOK;
        }
    }
    return CBaseWaitDlg::DoModal(job);
}

bool WatchedAlertDlg::OnInitDialog()
{
    const CString scope = FormatText(L"%s::OnInitDialog", m_alert.name);
    const CNestLog log(scope.GetString());
    if (!CBaseWaitDlg::OnInitDialog())
        return false;
    // Polling starts here and not in DoModal because the poller needs the window handle. If it
    // cannot start, the alert ends before it is shown or counted.
    if (m_poller && !StartPolling()) {
        EndDialog(IDOK);
        return false;
    }

    SetDlgStr();
    if (m_alert.shownAtOnce)
        ShowInFront();
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
    if (m_alert.comesForwardLater)
        ComeForwardLater();
    if (m_alert.counter)
        DetailCounters().Increment(*m_alert.counter);
    return true;
}

void WatchedAlertDlg::SetDlgStr()
{
    std::optional<CNestLog> log;
    if (m_alert.tracesSteps)
        log.emplace(FormatText(L"%s::SetDlgStr", m_alert.name));
    if (m_alert.message) {
        // Kept in a variable so that the pointer passed on the next line stays valid during the
        // call; without tracing, null is passed instead.
        const CString traceScope = log ? FormatText(L"%s::SetPopUpMsgStr", m_alert.name) : CString();
        SetPopUpMsgStr(m_alert.message, m_alert.messageControl, log ? traceScope.GetString() : nullptr);
    }
    for (const auto& [control, key] : m_alert.captions)
        SetDlgItemLocalizedText(m_hWnd, key, control);
    if (log)
        log->Write(L"SetDlgStr finish\n");
}

// The periods and the consumer are set before the thread starts, so that its first poll already
// has them.
bool WatchedAlertDlg::StartPolling()
{
    GivePeriods(*m_poller, ReadAlertPeriods(m_alert.name, m_alert.periodTrace));
    m_poller->SetConsumer(StatusConsumer::WaitAlert);
    return m_poller->StartStatusThread(m_hWnd);
}

void WatchedAlertDlg::StopPolling()
{
    // Moving the poller out leaves m_poller null at once, which makes a second call do nothing.
    // The thread is ended before the channel is closed under it.
    if (const auto poller = std::move(m_poller)) {
        poller->EndStatusThread();
        poller->CancelAndCloseChannel();
    }
}

void WatchedAlertDlg::DeleteObj()
{
    // The poller was given this dialog's window, so it is stopped before the base class cleans up.
    StopPolling();
    CBaseWaitDlg::DeleteObj();
}

bool WatchedAlertDlg::OnCommand(int id)
{
    const auto pressed = std::ranges::find(m_alert.buttons, id, &WatchedAlert::Button::command);
    if (pressed == m_alert.buttons.end())
        return false;

    const CString scope = FormatText(L"%s::%s", m_alert.name, pressed->handler);
    const CNestLog log(scope.GetString());
    // Every button goes grey, whichever was pressed, besides the template's extra controls: Stop on the media check
    // greys Retry and Continue too, not only itself. Ending waits for the readers, which can take a while, and a click
    // on another button meanwhile would still be handled, and its end code would win: the status window would go on
    // with a job that Stop has deleted.
    for (const auto& button : m_alert.buttons)
        DisableControls({button.command});
    for (const int control : m_alert.alsoDisabled)
        DisableControls({control});
    // The end code of the button decides: IDCANCEL goes through StopJob with the alert's reason,
    // and any other code becomes the result of the dialog.
    if (pressed->endCode == IDCANCEL)
        StopJob(m_alert.deleteReason);
    else
        EndDialog(pressed->endCode);
    return true;
}

void WatchedAlertDlg::OnProgressIFStatus()
{
    const CString scope = FormatText(L"%s::OnProgressIFStatus", m_alert.name);
    const CNestLog log(scope.GetString());
    CBaseWaitDlg::OnProgressIFStatus();
}

void WatchedAlertDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    const CString scope = FormatText(L"%s::OnProgressIFWait", m_alert.name);
    const CNestLog log(scope.GetString());
    CBaseWaitDlg::OnProgressIFWait(wParam, lParam);
}

void WatchedAlertDlg::OnResultQBStChannel()
{
    const CString scope = FormatText(L"%s::OnResultQBStChannel", m_alert.name);
    const CNestLog log(scope.GetString());
    CBaseWaitDlg::OnResultQBStChannel();
}

void WatchedAlertDlg::OnResultQBDeviceID()
{
    if (m_alert.source != Source::StoredStatus)
        return;
    const CString scope = FormatText(L"%s::OnResultQBDeviceID", m_alert.name);
    const CNestLog log(scope.GetString());
    EndDialog(IDOK);
}

// Ignored drops successful readings as well as failed ones, so nothing is judged from here for
// such an alert.
void WatchedAlertDlg::OnResultQBStatus(int result)
{
    // The alert that only watches the printer has no handler of its own.
    if (m_alert.failures == Failures::Ignored)
        return;
    const CString scope = FormatText(L"%s::OnResultQBStatus", m_alert.name);
    const CNestLog log(scope.GetString());
    if (m_alert.announcesReading)
        log.Write(L"Enter %s::OnResultQBStatus\n", m_alert.name);

    // The result only says whether a fresh reply was stored. A result that is neither kStatusRead
    // nor negative is passed over without counting as a failure.
    if (m_alert.source == Source::StoredStatus) {
        if (result == kStatusRead)
            JudgeStoredStatus(log);
        else if (result < 0)
            CountFailure(log);
        return;
    }

    // The bytes come from the base class's reader, not from the poller. For example, a positive
    // result with 10 bytes is a short reply, while a result of 0 or less leaves the reply empty
    // and counts as an ordinary failure.
    const Bytes reply = result > 0 ? m_statusReader->StatusData() : Bytes();
    const QbChannelEntry channel = m_statusReader->SelectedChannel();
    if (reply.size() > BINARY_STATUS_HEADER_S)
        JudgeReply({.channel = channel.number, .reply = reply, .network = channel.IsNetwork()}, log);
    else
        CountFailure(log, result > 0);
}

void WatchedAlertDlg::JudgeStoredStatus(const CNestLog& log)
{
    const auto stored = ReadStoredStatus(log, m_alert.tracesStoredKey);
    if (!stored)
        return;
    // The channel number stored with the reply goes first, and the poller's channel stands in when
    // none was stored. Whether it is a network channel is taken from the poller in both cases.
    const QbChannelEntry selected = m_poller->SelectedChannel();
    JudgeReply({.channel = stored->channel != QBCH_NONE ? stored->channel : selected.number,
                .reply = stored->reply,
                .network = selected.IsNetwork()},
               log);
}

// A reply that yields no status leaves the failure count alone: it either ends the alert or is
// passed over until the next reading.
void WatchedAlertDlg::JudgeReply(const StatusRequest& request, const CNestLog& log)
{
    const auto status = m_statusInfo.CreateStatusObject(request);
    if (status && status->HasStatus()) {
        if (m_alert.tracesSteps)
            log.Write(L"before pStatus->GetStatusData(Status)\n");
        const QO_PRINTER_STATUS record = status->GetStatusRecord();
        // Stored traces have this misspelling.
        if (m_alert.tracesSteps)
            log.Write(L"Succcess pStatus->GetStatusData(Status)\n");
        Judge(record, log);
    } else if (m_alert.endsWithoutStatus) {
        if (m_alert.undecodedTrace)
            log.Write(m_alert.undecodedTrace);
        EndDialog(IDOK);
    }
}

// The isRaised function is called without a check, so every alert whose replies reach this point
// has to supply one.
void WatchedAlertDlg::Judge(const QO_PRINTER_STATUS& record, const CNestLog& log)
{
    const bool isRaised = m_alert.isRaised(record);
    if (m_alert.tracesFlag)
        log.Write(L"bDispAlert %d\n", static_cast<int>(isRaised));
    if (!isRaised) {
        if (m_alert.clearedTrace)
            log.Write(m_alert.clearedTrace);
        EndDialog(IDOK);
        return;
    }
    if (m_alert.subject)
        log.Write(L"A show of %s alert\n", m_alert.subject);
    // A stored-status alert is brought forward only while hidden, so that later polls do not pull
    // it in front of the user's work again. The other sources bring it forward on each raised
    // status.
    if (m_alert.source != Source::StoredStatus || !IsShown())
        ShowInFront();
}

void WatchedAlertDlg::CountFailure(const CNestLog& log, bool shortReply)
{
    // Failures while the alert is visible are not even counted, so the user keeps the dialog and
    // its buttons when the printer stops answering.
    if (m_alert.failures == Failures::FourthWhileHiddenEnds && IsShown())
        return;
    // A short reply falls back to the ordinary lines when it has none of its own.
    const WatchedAlert::FailureTrace& trace =
        shortReply && m_alert.failureTrace.shortReply ? *m_alert.failureTrace.shortReply : m_alert.failureTrace;
    if (m_alert.failures == Failures::FirstEnds || m_failedReads >= kToleratedFailures) {
        // The count written here leaves out the failure that ends the alert: 3 for the fourth
        // failure, and 0 where the first one ends it.
        if (trace.last)
            log.Write(trace.last, m_failedReads);
        EndDialog(IDOK);
        return;
    }
    ++m_failedReads;
    if (trace.borne)
        log.Write(trace.borne, m_failedReads);
}

} // namespace kelv
