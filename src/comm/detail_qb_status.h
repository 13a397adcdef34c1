#pragma once

#include "comm/qb_stat_channel.h"

namespace kelv {

/// Who owns a polling reader. Each has its own "a new status is waiting" flag
/// in the printer's key.
enum class StatusConsumer { StatusWindow, WaitAlert, InkZMode, InkPPMode, InkStckMode };

/// The polling status reader of the status window and of the dialogs that watch
/// a printer.
///
/// It checks the printer's model once, then leaves each reply in the printer's
/// key for its owner. While another program watches a print job it stays off
/// the printer and passes on what that program leaves in the key.
class CDetailQbStatus final : public CQbStatChannel
{
public:
    CDetailQbStatus(NameMode mode, const CString& openName);
    ~CDetailQbStatus() override;

    /// `openName` is the printer name or, when that is empty, the port name.
    /// False while the thread runs.
    bool Initialize(const CString& printerName, const CString& portName, const CString& modelId,
                    const CString& openName);
    /// Before the thread starts.
    void SetConsumer(StatusConsumer consumer) { m_consumer = consumer; }
    /// Between polls; 5 and 30 at first. A period under a second, negative ones included, polls every second.
    void SetLocalPeriod(std::chrono::seconds period) { m_localPeriod = period; }
    void SetNetworkPeriod(std::chrono::seconds period) { m_networkPeriod = period; }
    std::chrono::seconds LocalPeriod() const { return m_localPeriod; }
    std::chrono::seconds NetworkPeriod() const { return m_networkPeriod; }
    /// Before the thread starts: a report to a window is then followed by the
    /// period only once the window's thread has taken it from its queue and
    /// takes messages again, at the end of the handler or in a loop of the
    /// handler's own. A window slower than the polls thus neither falls ever
    /// further behind nor has a queue that never empties, which would hold back
    /// its timers and its input. The reader watches the queue itself, since a
    /// loop of the window's thread may take a report and drop it.
    void PaceByReceiver() { m_pacedByReceiver = true; }

    /// One of the kStatus* results.
    int GetPrinterStatus() override;
    /// Ready, WrongModel, or CommunicationError when the device ID names no
    /// model. Reports WM_RESULT_QBGENQO.
    PollResult CheckModelIDFromQBAPI();
    /// What the status window's own flag says.
    PollResult CheckRegComStatus() const;
    /// Whether another program is watching a print job of this printer right now.
    bool IsJobWatched() const;

private:
    std::uint32_t EnumChannel(int index) const override;
    void QbStatusThreadMain() override;

    /// True when a report reached the window, which is then to be waited for.
    bool Poll(CNestLog& log, bool& modelChecked);
    /// False when the reading was ended meanwhile.
    bool AwaitReceiver(bool watchesQueue) const;
    PollResult TakeComStatus(CNestLog& log) const;
    /// `reported` is set when a failure was reported.
    bool EnsureChannel(CNestLog& log, PollResult found, bool& reported);
    std::chrono::seconds NextPeriod() const;
    int FindStoredStatus(CNestLog& log) const;
    int StorePrinterStatus(CNestLog& log);

    CString m_modelId;
    CString m_csPrnName;
    CString m_csPrnPath;
    CString m_mapName;
    StatusConsumer m_consumer = StatusConsumer::StatusWindow;
    std::atomic<bool> m_printing = false;
    bool m_pacedByReceiver = false;
    Event m_reportTaken;
    std::atomic<std::chrono::seconds> m_localPeriod{std::chrono::seconds(5)};
    std::atomic<std::chrono::seconds> m_networkPeriod{std::chrono::seconds(30)};
};

} // namespace kelv
