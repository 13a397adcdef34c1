#pragma once

#include "alerts/alert_periods.h"
#include "alerts/base_wait_dlg.h"
#include "usage/usage_counters.h"

#include <optional>
#include <vector>

namespace kelv {

class CDetailQbStatus;

// What sets one alert that watches the printer apart from the others.
struct WatchedAlert
{
    enum class Source {
        StoredStatus, // The latest reply, which the alert's polling reader leaves in the printer's key.
        FirstReply,   // The reply that was read as the alert opened; each poll judges it again.
        SingleRead,   // The same without a polling reader.
    };
    // What DoModal traces: the printer's names, the job it was given, or nothing at all.
    enum class EntryTrace { Printer, Job, None };
    // What a failed reading does. A count is never reset.
    enum class Failures { FourthEnds, FourthWhileHiddenEnds, FirstEnds, Ignored };

    struct Button
    {
        int command;
        int endCode;                               // IDCANCEL also has the job deleted.
        const wchar_t* handler = L"OnContinueBtn"; // For the trace.
    };
    struct Caption
    {
        int control;
        const wchar_t* key;
    };
    // The trace lines of failed readings, each with the count: of one that is borne, and of the one that ends the
    // alert. Null: none. A reply too short to hold a status has lines of its own where `shortReply` is given.
    struct FailureTrace
    {
        const wchar_t* borne = nullptr;
        const wchar_t* last = nullptr;
        const FailureTrace* shortReply = nullptr;
    };

    const wchar_t* name;
    UINT templateId = 0;
    const wchar_t* message = nullptr; // The model's pop-up entry.
    int messageControl = 0;
    std::vector<Caption> captions{};
    std::vector<Button> buttons{};
    std::vector<int> alsoDisabled{}; // Controls that a click disables besides the buttons.
    std::uint32_t deleteReason = 0;

    Source source = Source::StoredStatus;
    Failures failures = Failures::FourthEnds;
    FailureTrace failureTrace{};
    // Whether the printer still reports the condition.
    bool (*isRaised)(const QO_PRINTER_STATUS& record) = nullptr;
    bool endsWithoutStatus = false; // A reply that cannot be decoded ends the alert; else it is passed over.

    bool shownAtOnce = false; // Else it is hidden until a status has the condition.
    bool comesForwardLater = false;
    std::optional<DetailCounter> counter{};
    const wchar_t* subject = nullptr; // For the trace.
    EntryTrace entryTrace = EntryTrace::Printer;
    bool needsModelId = false; // Without the printer's model ID the alert does not open.
    bool tracesDestruction = false;
    bool tracesSteps = false; // The message's keys and the end of SetDlgStr, and the copy of each status.
    PeriodTrace periodTrace = PeriodTrace::Named;
    bool tracesStoredKey = true;  // The printer's key, before each stored status is read.
    bool announcesReading = true; // An "Enter" line ahead of the handling of each reading.
    bool tracesFlag = false;      // The result of isRaised.
    // The lines of an end by a status without the condition, and by a reply that does not decode. Null: none.
    const wchar_t* clearedTrace = L"dialog end(IDOK)\n";
    const wchar_t* undecodedTrace = L"Dialog end for CreateStatusObject error\n";
    const wchar_t* parameterError = L"parameter error: return IDOK\n"; // Null: none.
};

// An alert that shows itself while the printer reports a condition, and ends with IDOK when that has cleared or the
// printer cannot be reached. It watches the printer that the process serves.
class WatchedAlertDlg : public CBaseWaitDlg
{
public:
    explicit WatchedAlertDlg(WatchedAlert alert);
    ~WatchedAlertDlg() override;

    int DoModal(const WaitingJob& job) override;
    using CBaseWaitDlg::DoModal;

protected:
    bool OnInitDialog() override;
    // For each status that is made from a reply.
    virtual void Judge(const QO_PRINTER_STATUS& record, const CNestLog& log);

    bool IsShown() const { return ::IsWindowVisible(m_hWnd) != FALSE; }

private:
    bool OnCommand(int id) override;
    void OnProgressIFStatus() override;
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;
    void OnResultQBStChannel() override;
    void OnResultQBDeviceID() override;
    void OnResultQBStatus(int result) override;
    void DeleteObj() override;

    bool StartPolling();
    void StopPolling();
    void SetDlgStr();
    void JudgeStoredStatus(const CNestLog& log);
    void JudgeReply(const StatusRequest& request, const CNestLog& log);
    void CountFailure(const CNestLog& log, bool shortReply = false);
    void TraceEntry(const WaitingJob& job, const CNestLog& log) const;

    WatchedAlert m_alert;
    std::unique_ptr<CDetailQbStatus> m_poller;
    int m_failedReads = 0;
};

} // namespace kelv
