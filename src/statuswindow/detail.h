#pragma once

#include "comm/watchdog.h"
#include "progress/progress_meter.h"
#include "status/status_info.h"
#include "statuswindow/detail_channels.h"
#include "statuswindow/detail_messages.h"
#include "statuswindow/detail_workers.h"
#include "statuswindow/dialog_view.h"
#include "statuswindow/print_notices.h"
#include "statuswindow/support_link.h"
#include "ui/base_dlg.h"
#include "ui/window_subclass.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace kelv {

class CBaseWaitDlg;
class CNestLog;
class GenuineCheckLoop;
class InkPopupDlg;
struct WaitingJob;
enum class AppSel;

// What a status window is opened with.
struct StatusWindowRequest
{
    CString printerName{}; // When empty, the port names the printer.
    CString portName{};
    CString modelId{};
    CString modelDataFile{};
    DialogType type = KELV_DLGTYPE_DETAIL;
    ByteSpan jobInfo{}; // Only for KELV_DLGTYPE_PROGRESS.
    HMODULE resourceModule = nullptr;
};

// The status window of one printer. It turns what its workers post into a status and a job's progress, which the panes
// show, and carries out the buttons' commands. Everything here runs on the thread that called DoModal.
//
// The window can end inside any call that runs a dialog or a message box. Its objects stay usable until it is
// destroyed, but after such a call a handler checks m_bPrimThreadEnd before it shows anything.
class CDetail final : public CBaseLoopDlg
{
public:
    CDetail();
    ~CDetail() override;

    // IDOK when the main button ended the window, else IDCANCEL. An object serves one call.
    int DoModal(const StatusWindowRequest& request);
    using CBaseLoopDlg::DoModal;

    // For the watchdog's thread: asks the window to look at the printer's status again.
    void Emergency();

private:
    // detail.cpp: dispatch and end.
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMessageAfterEnd(UINT message);
    void OnCommand(int id, LPARAM lParam);
    InkTankViewReason ReasonOfInkTankCommand(LPARAM lParam) const;
    void OnTimer(UINT_PTR id);
    void OnClose();
    // Whether something goes on for which a closed window must stay in the background.
    bool MustStay() const;
    void HideUntilDone();
    // EndProc, and the end of the loop.
    void End(int code = IDCANCEL);
    // Stops all that the window has started. Only its first call does anything.
    void EndProc();
    AppSel WindowKind() const;
    const CString& PrinterOrPortName() const { return m_printer.name.IsEmpty() ? m_printer.port : m_printer.name; }

    // detail_startup.cpp
    void OnInitDialog();
    bool StartUp(const CNestLog& log);
    bool RegisterWindow(const CNestLog& log);
    void HandOverTo(HWND other, const CNestLog& log);
    void StartWatchdog();
    bool ChooseFirstView(const CNestLog& log);
    bool ChoosePopUpView(const CNestLog& log);
    void ShowFirstView();
    void ReadMonitoringPeriods(const CNestLog& log);

    // detail_status.cpp: from a result of the reader to the panes.
    void OnReaderResult(StatusReason reason, int result);
    void UpdateStatus(StatusReason reason, int result);
    void StatusProc(StatusReason reason, int result);
    void ShowRestartMessageOnce();
    StatusNumber ChooseErrorStatus(int result, const CNestLog& log);
    // Keeps the current status when the new one cannot be made.
    void ReplaceStatus(const StatusRequest& request);
    void NoteWrongPrinter(const CString& queue);
    void RefreshView();
    void EndForStatus(StatusReason reason);
    void StoreSerialId();
    void RaiseStatusNotices(const CNestLog& log);

    // detail_replies.cpp: what the command channels are asked, and their replies.
    void RequestUserMediaName();
    void RequestCartridgeCodes();
    void OnQbSendRev(int channelHandle, int result);
    void OnCommandReply(std::string_view reply);
    void OnCartridgeCodesReply(std::string_view reply);
    void OnResetReply(std::string_view reply, int result);
    void OnUserMediaNameReply(ByteSpan reply, int result, const CNestLog& log);

    // detail_progress.cpp: new jobs, and the meter's reports.
    bool OnCopyData(ByteSpan record);
    void OnUserAddJob(std::uint32_t option, std::uint32_t jobId);
    void OnProgressIFStatus(WPARAM source, LPARAM lParam);
    void ProgressTimer();
    void FollowJob(const ProgressJobInfo& job, const CNestLog& log);
    bool ShowJobAsComplete();
    void ArrangeForNewJob();
    // Zeros when no job is shown.
    ProgressJobInfo ShownJob() const { return m_progressInfo.GetProgressData().value_or(ProgressJobInfo{}); }

    // detail_job_buttons.cpp: the buttons that act on the job or the printer.
    void OnOK();
    void OnCloseButton(const CNestLog& log);
    void OnStopButton(const CNestLog& log);
    void OnResetButton(const CNestLog& log);
    void OnSubBtn();
    void OnContinueButton();
    void OnClickSubBtn2();
    void OnClickSubBtn3();
    void OnClickRetryNSABtn();
    void OnClickCancelNSAErrorBtn();
    void OnDischargeButton(const CNestLog& log);
    void OnOfflineCancelButton(const std::function<void()>& deleteJobs, const CNestLog& log);
    void SendAndAwaitReply(ByteSpan command);
    void OnDeleteAllJobs();
    void OnPrnStopBtn();
    void OnPrnCancelBtn();
    void OnPrnPauseBtn();
    void CancelFromProgressPane();
    void CancelCurrentJob();
    void CancelShownJob(std::uint32_t reason);
    void DeleteAllSpoolJob();

    // detail_commands.cpp: the buttons that open something.
    void OnSupportBtn();
    void OnSplBtn();
    void OnMoreBtn();
    void OnServiceCallBtn();

    // detail_ordering.cpp
    void PopupInkOrder();
    void PopupInkMonitor();
    // `button` is the control's identifier.
    void OnInkOrderBtn(int button);

    // detail_cartridge_info.cpp
    void OnCsicInfoBtn();
    void UpdateCartridgeInfo();
    void EndCartridgeInfo();

    // detail_trouble.cpp: the help button.
    void OnTroubleShootBtn(LPARAM lParam);
    // True when the status is to be applied again afterwards.
    bool RunTroubleAction(const CPrinterStatus& status, LPARAM reason, const CNestLog& log);

    // detail_views.cpp: changes of the view that the user or a message asks for.
    void ShowAs(DialogType type);
    void OnTipBtn();
    void ResetConsumablesSwitch(DialogType type);
    void OnShowDetailBtn();
    void OnInkTankViewCommand(InkTankViewReason reason);
    void OnInkTankViewCtrlBtn();
    void HideConsumables();
    void OnUserDetail();
    void ShowIfHidden(const CNestLog& log);

    // detail_frame.cpp: position and system menu.
    void InitFrame();
    bool OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void InitDialogPosition();
    void KeepOnScreen();
    void OnMove(int x, int y);
    void OnSize(WPARAM type);

    // detail_colours.cpp
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control);

    // detail_reading.cpp: the status that a result of the reader gives.
    int GetStatus(int iStatusResult);
    void ApplyReply(std::uint32_t storedChannel, ByteSpan reply, const CNestLog& log);
    void ApplyFailedReading();
    void EndWaitForPaper();
    // A pop-up's first status, from what the host's last poll has left.
    bool SetDefStatus();

    // detail_installation.cpp
    void InitSupportLink();
    // Tells of each reason for a restart that other programs have noted.
    void ShowRestartMessage();

    // detail_condition.cpp: the form that the window takes next.
    // The dialog type that the window has afterwards; 0 when it is to end.
    DialogType CheckDialogCondition();
    bool CheckSelItem(const CPrinterStatus* status) const;
    DialogType LookUpDialogType(bool popsUp, const CNestLog& log) const;
    void ArrangeJobAlerts(bool mustGiveWay, const CNestLog& log);
    DialogType ApplySimplePreference(DialogType type, const CNestLog& log);
    void ShowUnlessCovered(bool isNewStatus, const CNestLog& log);
    void Cover();
    void Uncover();
    void SwitchDialogType(DialogType type);
    void OfferUnclogTool(DialogType type, bool isCurrentStatus, const CNestLog& log);

    // exclusive_popup.cpp: the errors for which a pop-up takes the window's place.
    // The type to take instead of `type`. Returns only when a pop-up that it opens has ended.
    DialogType ExclusiveErrPopUp(const CPrinterStatus& status, DialogType type);
    bool MustPutOffExclusivePopUp() const;
    DialogType OpenExclusivePopUp(const CPrinterStatus& status, DialogType type, const CNestLog& log);
    void HideOpenAlert(std::uint32_t waitReason, const CNestLog& log);
    int RunExclusivePopUp(const CPrinterStatus& status, bool offersStop, const CNestLog& log);
    DialogType ObeyExclusivePopUp(int result, DialogType type, const CNestLog& log);
    DialogType CloseExclusivePopUp(DialogType type, const CNestLog& log);
    void AbortExclusivePopUp();

    // detail_jobs.cpp: this computer's jobs.
    void OnNotifyJobInit();
    void CancelPrintingData(DialogType type);
    bool SendResetCommand(bool skipJobCheck);
    void DeleteOwnSpoolJob();
    void DeleteCurrentSpoolJob();
    // The current job, if the printer may be reset for it.
    std::optional<ProgressJobInfo> JobToReset(bool skipJobCheck) const;
    void DisableJobButtons();

    // detail_waits.cpp: the job waits for the user.
    // An alert's end code. Nothing: the wait is put off, and its reason stays in the meter.
    using WaitAnswer = std::optional<int>;
    enum class WaitEnd { GoOn, Stop, PutOff };
    // Where the trace line at the end of a wait puts the answer.
    enum class EndTrace { AnswerFirst, AnswerAfter, NoAnswer };
    struct WaitRule
    {
        std::uint32_t reason;
        const wchar_t* label;
        WaitAnswer (CDetail::*raise)(const WaitingJob& job);
        // Acts on the answer. False leaves the reason in the meter, and handles no further one.
        bool (CDetail::*obey)(const WaitingJob& job, int answer) = nullptr;
        bool mindsOpenAlert = false; // `raise` is called even while an alert is open.
        EndTrace endTrace = EndTrace::AnswerFirst;
    };
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam);
    WaitEnd HandleWaitReason(const WaitingJob& job, const CNestLog& log);
    void ShowOpenAlert(const CNestLog& log);
    void FinishWait(std::uint32_t reason, std::uint32_t jobId, const CNestLog& log);
    void RetryWaitLater(std::uint32_t jobId);
    bool IsReserveErrorStatus() const;
    // True, and the handling is no longer busy, when the printer has an error that the wait must give way to.
    bool WaitGivesWay();
    // Holds the dialog as the open alert while `run` runs it.
    int RunAlert(CBaseLoopDlg& alert, const std::function<INT_PTR()>& run);
    int RunAlert(CBaseWaitDlg& alert, const WaitingJob& job);

    // wait_reasons.cpp: what each reason raises, and what becomes of the answer.
    static const WaitRule* FindWaitRule(std::uint32_t reason);
    template <typename Alert>
    WaitAnswer Raise(const WaitingJob& job);
    WaitAnswer ReadBrsInformation(const WaitingJob& job);
    WaitAnswer RaiseInkSetAlert(const WaitingJob& job);
    WaitAnswer RaisePanelMismatchAlerts(const WaitingJob& job);
    bool ObeyAlert(const WaitingJob& job, int answer);
    bool ObeyBlackPrintMode(const WaitingJob& job, int answer);

    // wait_questions.cpp: the reasons whose questions need more than to be raised.
    WaitAnswer GuideSecondSide(const WaitingJob& job);
    WaitAnswer AskSelectiveInkSave(const WaitingJob& job);
    WaitAnswer AskBlackPrintMode(const WaitingJob& job);
    WaitAnswer RaisePostcardAlert(const WaitingJob& job);
    bool ObeyInkSave(const WaitingJob& job, int answer);

    // wait_checks.cpp: the reasons that ask for a check of the cartridges or the maintenance boxes.
    WaitAnswer CheckCartridges(const WaitingJob& job);
    WaitAnswer CheckMaintenanceBoxes(const WaitingJob& job);
    WaitAnswer CheckInvalidCartridges(const WaitingJob& job);
    WaitAnswer WarnOfInvalidCartridges(const WaitingJob& job);
    WaitAnswer LeaveToOpenAlert(const wchar_t* check);
    int RunGenuineCheck(GenuineCheckLoop& loop);
    void ArrangeInkWarning() const;
    bool ObeyCartridgeCheck(const WaitingJob& job, int answer);
    bool ObeyMaintenanceBoxCheck(const WaitingJob& job, int answer);
    bool ObeyInvalidCartridgeCheck(const WaitingJob& job, int answer);
    void CancelWaitingJob(int button);

    // detail_reactions.cpp
    void PostCommand(int id, LPARAM lParam = 0) const;
    void SetSupportAutoPopupFlag(bool value);
    void SetChangeAutoFlag(bool value);
    void SetDummyJobForOfflineFlag(bool value);
    void SetGenuinePopupFlag(bool value);
    static constexpr int kNoStatusToCheck = -99;
    // 0, or kNoStatusToCheck without a status.
    int CheckInkTankDisp(const CPrinterStatus* status, DialogType newType, DialogType previousType);
    bool HideInkTankDisp(DialogType newType);
    bool AutoPopupUnclogTool();
    void CountPopupInKelvLog();
    void CheckWaitPaperReamain(std::uint32_t channel, ByteSpan reply);
    void OnLButtonDown(POINT point);
    bool IsChangedPapaerJamStatus(StatusNumber number) const;
    bool IsChangedInkEndStatus(StatusNumber number) const;
    bool IsComErr3Supported();
    void DetermineExecComErr3Mutex(StatusNumber number);

    struct
    {
        CString name;
        CString port;
        CString modelId;
        CString modelDataFile;
        CString key; // Its target key.
    } m_printer;

    // Which view the window has or may return to, and why. The current type is m_DialogView's.
    struct
    {
        DialogType m_iDialogType = KELV_DLGTYPE_DETAIL; // As requested, and adjusted at start-up.
        DialogType detailType = KELV_DLGTYPE_DETAIL;    // Where the detail button of a simple view leads.
        bool m_bSimpleSt = false;                       // The user prefers the simple views.
        bool m_bDetailsClicked = false;
        bool m_bGenuinePopup = false;   // A status opened the window, not the user.
        bool hiddenByClose = false;     // The user does not want the window: it goes when it has nothing to tell.
        bool usesPopupPosition = false; // It appears where it was left, not centred.
        bool isPlaced = false;
        bool m_bSizeMove = false;
    } m_view;

    // Why the ink levels are shown or hidden.
    struct
    {
        bool m_bInkDispDoNotChangeAutomatically = false;
        bool hiddenByError = false;
        bool m_bProgressMeterAdjustAbroad = false; // They changed as a job began.
    } m_consumables;

    // What is remembered between readings of the status.
    struct
    {
        StatusNumber m_dwPrevStatus = StatusNumber::None;
        int m_iEnableGetStatusErr = -1;  // The profile's value; -1 until it is read.
        bool m_bCommErr2flag = false;    // The printer answers under another queue.
        bool m_bDispPaperRemain = false; // A job waits because paper is low, and the status says so.
        bool updatesSuspended = false;   // The reader's statuses are not applied.
        bool restartNoticeShown = false;
        bool serialIdStored = false;
        UniqueHandle comErr3Mutex;
        std::optional<bool> comErr3Supported;
    } m_reading;

    // Where the conversations on the command channels stand.
    struct
    {
        StatusNumber lastIAStatus = StatusNumber::Unknown;
        int iaRetries = 0;
        int resetRetries = 0;
        bool awaitsSecondMediaName = false;
    } m_requests;

    struct
    {
        Bytes initialRecord; // The job that the window was opened for.
        std::uint32_t lastId = 0;
        std::uint32_t m_dwWaitJobID = 0; // Goes with the timer m_hWaitTimer.
        bool m_bJobOptionFlag = false;   // The last job asked for the progress view.
        bool m_bDummyJobForOffline = false;
        bool m_bJobEndShown = false;   // The job has ended, and is shown as complete for a moment.
        bool m_bProgressActive = true; // False once the job is cancelled.
    } m_job;

    // Other windows and tools that are open on this one's account.
    struct
    {
        HWND foreground = nullptr; // See WM_REGISTER_POPUP.
        HWND help = nullptr;
        bool inkOrderPrompt = false;
        bool invitationAsked = false;
        bool m_bDispWaitDlg = false; // An alert about the job, during which its progress is not shown.
        bool m_bWastePadPopup = false;
        int m_iExclusiveErrPopState = 0;   // Not 0: an error alert has taken the window's place.
        bool m_bExclusiveErrPopUp = false; // From its opening until a later status closes it.
        bool m_bExclusiveDone = false;     // It has just closed.
        bool m_bUnclogToolRunning = false;
        bool m_bConnecCheckToolExecuted = false; // The unclog tool has popped up by itself.
    } m_popups;

    struct
    {
        CBaseLoopDlg* m_pWaitDlg = nullptr;             // The alert that is open.
        const GenuineCheckLoop* genuineCheck = nullptr; // The same, when it is such a check.
        bool m_bClearWaitReason = true;                 // False leaves a handled reason in the meter.
        int callDepth = 0;                              // Of OnProgressIFWait.
        // What the last handling ended with.
        std::uint32_t m_dwPrevWaitReason = 0;
        std::uint32_t m_dwPrevWaitJobID = 0;
        std::chrono::steady_clock::time_point m_tPrevWaitEnd{};
        bool wasAllCleared = false;
        bool hasGivenWay = false; // The last alert ended for an error, so the next notice of its reason is no echo.
    } m_wait;

    struct
    {
        InkPopupDlg* dialog = nullptr;                          // While it runs.
        StatusNumber m_nExclusiveStatusNo = StatusNumber::None; // What it has opened for.
    } m_exclusive;

    SupportLink m_support;

    struct
    {
        WindowTimer jobEnd{9};
        WindowTimer m_hWaitTimer{10};
        WindowTimer commError{11}; // While it runs, a printer that does not answer is still being "searched for".
        WindowTimer closeDelay{12};
        bool closeDelayElapsed = false;
    } m_timers;

    bool m_bPrimThreadEnd = false; // EndProc has begun.
    HMODULE m_resourceModule = nullptr;
    UniqueHandle m_windowList; // Held while the window is registered in it.
    UniqueBrush m_linkBrush;

    CStatusInfo m_statusInfo;
    // Never null once the first view is chosen. Keep a copy of the pointer across a call that runs a dialog.
    std::shared_ptr<CPrinterStatus> m_pPrinterStatus;
    CProgressInfo m_progressInfo;
    CDialogView m_DialogView;

    PrintNotices m_notices;
    Thread m_CsicInfoThread;
    CProgressMeter m_ProgressIFTask;
    DetailChannels m_channels;
    WrongPrinterWorker m_wrongPrinter;
    WastePadWorker m_wastePad;
    CWatchDog m_watchdog;
};

// The status window that this process has open, or null. Only the thread that runs it sets it, just before the
// window's loop starts, and clears it once the loop has ended, however it ended.
extern std::atomic<CDetail*> g_pCurrentDetail;

} // namespace kelv
