/*
 * Opens the status window of a printer, hands each message to its handler and shuts the window
 * down. DoModal stores the request's data and may refuse before a window exists; after that
 * WindowProc splits the traffic at WM_USER into system messages and the program's own. Commands
 * and nearly all of the program's own messages are ignored until m_pPrinterStatus is set. Closing
 * either ends the window or only hides it, depending on what is still going on. End, WM_ENDSESSION
 * and WM_DESTROY lead to EndProc, which sets m_bPrimThreadEnd, and from then on late messages go
 * to OnMessageAfterEnd.
 */
#include "statuswindow/detail.h"

#include "alerts/waiting_job.h"
#include "app/application.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "common/window_list.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "printer/status_values.h"
#include "printer/target_key.h"
#include "statuswindow/job_record.h"
#include "statuswindow/resource_ids.h"
#include "usage/usage_counters.h"

#include <windowsx.h>

namespace kelv {
namespace {

// The key that the application already knows wins, whatever printer and port are passed; the
// search runs only without one. An empty result means that no key was found, which
// PrefersSimpleStatus takes as "no".
CString FindPrinterKey(const CString& printerName, const CString& portName)
{
    if (const CString& known = GetApp().baseInfo.currentUserKey; !known.IsEmpty())
        return known;
    return FindTargetKey(printerName, portName).value_or(CString());
}

// The profile says whether the model has the simple views, and whether they are used until the user chooses.
bool PrefersSimpleStatus(const StatusWindowRequest& request, const CString& printerKey)
{
    constexpr wchar_t kChoice[] = L"EnableSimpleStatus";
    if (ReadIniInt(request.modelDataFile, request.modelId, L"SimpleStatus") != 1 || printerKey.IsEmpty())
        return false;

    // Opened for writing too, because a positive answer is stored below.
    CRegistry key(HKEY_CURRENT_USER, printerKey, CRegistry::Mode::Open, KEY_READ | KEY_SET_VALUE);
    if (key.QueryDWORDValue(kChoice, ReadIniInt(request.modelDataFile, request.modelId, kChoice)) != 1)
        return false;
    // Turns a preference that came from the profile into a stored one. Only 1 is written: any
    // other answer has already returned and leaves the registry as it was.
    key.SetDWORDValue(kChoice, 1);
    return true;
}

// The span only points into the sender's data, which Windows keeps valid just while WM_COPYDATA is
// handled, so whoever needs the bytes later must copy them. A null structure or null data gives an
// empty span.
ByteSpan BytesSent(const COPYDATASTRUCT* data)
{
    return data && data->lpData ? ByteSpan(static_cast<const std::uint8_t*>(data->lpData), data->cbData) : ByteSpan();
}

// Relies on the numeric order of the message identifiers: any identifier placed between these two
// counts as a result of the reader.
bool ComesFromStatusReader(UINT message)
{
    return message >= WM_RESULT_QBDEVICEID && message <= WM_RESULT_QBSTATUS;
}

bool ComesFromWorker(UINT message)
{
    return message == WM_CMDCHNL_REPLY || ComesFromStatusReader(message);
}

} // namespace

std::atomic<CDetail*> g_pCurrentDetail = nullptr;

CDetail::CDetail() : CBaseLoopDlg(IDD_STATUS_WINDOW, nullptr) {}

CDetail::~CDetail() = default;

int CDetail::DoModal(const StatusWindowRequest& request)
{
    const CNestLog log(L"CDetail::DoModal");
    m_view.m_iDialogType = request.type;
    m_resourceModule = request.resourceModule;
    // The request only refers to the job's bytes, so they are copied into m_job, where they
    // outlast the caller's buffer. For other types initialRecord stays empty.
    if (request.type == KELV_DLGTYPE_PROGRESS) {
        const ByteSpan record = StatedJobRecord(request.jobInfo);
        m_job.initialRecord.assign(record.begin(), record.end());
    }
    m_printer = {.name = request.printerName,
                 .port = request.portName,
                 .modelId = request.modelId,
                 .modelDataFile = request.modelDataFile,
                 .key = FindPrinterKey(request.printerName, request.portName)};

    CK_RTxxxxApp& app = GetApp();
    if (app.G_KelvDriverKey != app.baseInfo.kelvDriverKey)
        app.G_KelvDriverKey = app.baseInfo.kelvDriverKey;
    // Checked after the key has been brought up to date, so the message appears only if baseInfo
    // has no key either.
    if (app.G_KelvDriverKey.IsEmpty()) {
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_ERROR_022"), GetLocalizedString(L"IDS_TITLE"),
                       MB_ICONEXCLAMATION);
        return IDCANCEL;
    }

    // Needs m_printer.key, so it must follow the filling of m_printer. For KELV_DLGTYPE_ZMODE the
    // preference is not even looked up, and so nothing is written to the registry.
    m_view.m_bSimpleSt = request.type != KELV_DLGTYPE_ZMODE && PrefersSimpleStatus(request, m_printer.key);
    if (!m_ProgressIFTask.Initialize(m_printer.name, m_printer.port))
        return IDCANCEL;
    // The caller sees two results only: an end code such as IDOK_ABORT also becomes IDCANCEL.
    return DoModal() == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CDetail::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardExport(INT_PTR{FALSE}, [&]() -> INT_PTR {
        // Comes before the test of m_bPrimThreadEnd and does not pass through OnOwnMessage, so the
        // result reaches the application even before the first status or after the end. wParam is
        // the answer, lParam whether there is one.
        if (message == WM_RESULT_QBGENQO) {
            GetApp().genuine = wParam != 0;
            GetApp().genuineKnown = lParam != 0;
            return TRUE;
        }
        if (m_bPrimThreadEnd)
            return OnMessageAfterEnd(message);
        // These two must return a brush handle, which the bool of OnWindowMessage could not carry.
        if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<INT_PTR>(
                OnCtlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        return message < WM_USER ? OnWindowMessage(message, wParam, lParam) : OnOwnMessage(message, wParam, lParam);
    });
}

bool CDetail::OnMessageAfterEnd(UINT message)
{
    // WM_ENDSESSION leaves the loop running.
    if (message == WM_CLOSE)
        EndDialog(IDCANCEL);
    // Workers may have posted results before they were stopped. Such messages are reported as
    // handled but dropped, so they no longer touch the status or the panes.
    if (!ComesFromWorker(message))
        return false;
    CNestLog(L"CDetail::WindowProc").Write(L"process thread end:return 0\r\n");
    return true;
}

bool CDetail::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return true;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), lParam);
        return true;
    case WM_TIMER:
        OnTimer(wParam);
        return false;
    case WM_COPYDATA:
        OnCopyData(BytesSent(reinterpret_cast<const COPYDATASTRUCT*>(lParam)));
        return true;
    case WM_LBUTTONDOWN:
        OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return true;
    case WM_CLOSE:
        OnClose();
        return false;
    case WM_POWERBROADCAST:
        // A suspend ends the window for good; other power events are merely acknowledged.
        if (wParam == PBT_APMSUSPEND)
            End();
        return wParam != PBT_APMSUSPEND;
    case WM_ENDSESSION:
        // Only a session that really ends stops the window's work: one that was called off goes on being watched.
        if (wParam)
            EndProc();
        return false;
    case WM_DESTROY: // Also when somebody else's WM_QUIT has ended the loop.
        EndProc();
        return false;
    default:
        return OnFrameMessage(message, wParam, lParam);
    }
}

bool CDetail::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Others can find the window before it has a status, while its start-up waits for something.
    if (!m_pPrinterStatus)
        return false;

    switch (message) {
    case WM_USERADDJOB:
        OnUserAddJob(static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
        break;
    case WM_USERDETAIL:
        OnUserDetail();
        break;
    case WM_CMDCHNL_REPLY:
        OnQbSendRev(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case WM_PROGRESSIF_STATUS:
        OnProgressIFStatus(wParam, lParam);
        break;
    case WM_PROGRESSIF_WAIT:
        OnProgressIFWait(wParam, lParam);
        break;
    case WM_NOTIFY_JOBINIT:
        OnNotifyJobInit();
        break;
    case WM_RESULT_QBDEVICEID:
        OnReaderResult(STPROCREASON_DEVICEID, static_cast<int>(wParam));
        break;
    case WM_RESULT_QBSTCHANNEL:
        OnReaderResult(STPROCREASON_STCHANNEL, static_cast<int>(wParam));
        break;
    case WM_RESULT_QBSTATUS:
        OnReaderResult(STPROCREASON_GETSTATUS, static_cast<int>(wParam));
        break;
    case WM_WATCHDOG_EMERGENCY:
        UpdateStatus(static_cast<StatusReason>(wParam), static_cast<int>(lParam));
        break;
    case WM_WRONG_PRINTER_CHECKED:
        NoteWrongPrinter(m_wrongPrinter.FoundQueue());
        break;
    case WM_WASTE_PAD_POPUP_CHANGED:
        // The flag is set first, so that the update that follows already sees the new value.
        m_popups.m_bWastePadPopup = wParam != 0;
        UpdateStatus(STPROCREASON_GETSTATUS, kStatusNoData);
        break;
    case WM_REGISTER_POPUP:
        m_popups.foreground = reinterpret_cast<HWND>(lParam);
        break;
    default:
        // What is not listed above is offered to m_notices, whose answer decides whether the
        // message counts as handled. The status is certain to exist here because of the test at
        // the top.
        return m_notices.OnMessage(message, wParam, lParam, m_pPrinterStatus->GetStatusRecord());
    }
    return true;
}

void CDetail::OnCommand(int id, LPARAM lParam)
{
    struct Command
    {
        int id;
        void (CDetail::*handler)();
    };
    // Holds the commands whose handlers take no argument; those that need lParam or the button's
    // identifier are told apart in OnCommand's own branches. Several identifiers may share a
    // handler, as the three queue buttons do. An identifier found in neither place is ignored.
    static constexpr Command kCommands[] = {
        {IDOK, &CDetail::OnOK},
        {IDC_SIMPLE_ACTION_BTN, &CDetail::OnOK},
        {IDC_SUB_BTN, &CDetail::OnSubBtn},
        {IDC_SUB_BTN2, &CDetail::OnClickSubBtn2},
        {IDC_SUB_BTN3, &CDetail::OnClickSubBtn3},
        {IDC_PRNSTOP_BTN, &CDetail::OnPrnStopBtn},
        {IDC_PRNPAUSE_BTN, &CDetail::OnPrnPauseBtn},
        {IDC_PRNCANCEL_BTN, &CDetail::OnPrnCancelBtn},
        {IDC_DELETE_ALL_JOBS, &CDetail::OnDeleteAllJobs},
        {IDC_QUEUE_BTN, &CDetail::OnSplBtn},
        {IDC_PROGRESS_QUEUE_BTN, &CDetail::OnSplBtn},
        {IDC_SIMPLE_QUEUE_BTN, &CDetail::OnSplBtn},
        {IDC_SUPPORT_BTN, &CDetail::OnSupportBtn},
        {IDC_SERVICE_CALL_BTN, &CDetail::OnServiceCallBtn},
        {IDC_CSICINFO_BTN, &CDetail::OnCsicInfoBtn},
        {IDC_TIP_BTN, &CDetail::OnTipBtn},
        {IDC_MORE_BTN, &CDetail::OnMoreBtn},
        {IDC_SHOWDETAIL_BTN, &CDetail::OnShowDetailBtn},
    };

    if (!m_pPrinterStatus)
        return;
    if (id == IDC_INKTANKVIEW_CTRL_BTN)
        OnInkTankViewCommand(ReasonOfInkTankCommand(lParam));
    else if (id == IDC_TROUBLE_BTN)
        OnTroubleShootBtn(lParam);
    else if (id == IDC_BUYNOW_BTN || id == IDC_PROGRESS_BUYNOW_BTN)
        OnInkOrderBtn(id);
    else if (const auto command = std::ranges::find(kCommands, id, &Command::id); command != std::end(kCommands))
        (this->*command->handler)();
}

// A click on the button carries its window, whose low word could be taken for a reason.
InkTankViewReason CDetail::ReasonOfInkTankCommand(LPARAM lParam) const
{
    const bool isClick = reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hWnd, IDC_INKTANKVIEW_CTRL_BTN);
    return isClick ? INKTANK_TOGGLE : static_cast<InkTankViewReason>(LOWORD(lParam));
}

void CDetail::OnTimer(UINT_PTR id)
{
    const CNestLog log(L"CDetail::OnTimer");
    log.Write(L"Enter CDetail::OnTimer nIDEvent = %d\r\n", id);
    // The result is not used: what counts is that the timer no longer runs, since a silent printer
    // is "searched for" only while it does.
    m_timers.commError.Expire(id);
    if (m_timers.closeDelay.Expire(id)) {
        m_timers.closeDelayElapsed = true;
    } else if (m_timers.m_hWaitTimer.Expire(id)) {
        // The exchange hands the job's identifier on once and leaves 0 behind. Posting lets this
        // handler return before the wait is handled, which may run a dialog.
        PostMessageW(m_hWnd, WM_PROGRESSIF_WAIT, 0, std::exchange(m_job.m_dwWaitJobID, 0));
        log.Write(L"Exit CDetail::OnTimer nIDEvent == m_hWaitTimer\r\n");
    } else if (m_timers.jobEnd.Expire(id)) {
        constexpr WPARAM kFromTimer = 1;
        log.Write(L"Progress Timer\r\n");
        log.Write(L"CDetail::OnTimer Enter SendMessage = WM_PROGRESSIF_STATUS\r\n");
        // Sent, not posted, so the progress has been handled by the time the next line is traced.
        // The 1 in wParam tells the receiver that the timer is the source.
        SendMessageW(m_hWnd, WM_PROGRESSIF_STATUS, kFromTimer, 0);
        log.Write(L"CDetail::OnTimer Exit SendMessage = WM_PROGRESSIF_STATUS\r\n");
        log.Write(L"Exit CDetail::OnTimer\r\n");
    }
}

void CDetail::OnClose()
{
    MENUITEMINFOW closeItem{};
    closeItem.cbSize = sizeof closeItem;
    closeItem.fMask = MIIM_STATE;
    // If the menu item's state cannot be read, the request to close is ignored.
    if (!GetMenuItemInfoW(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, FALSE, &closeItem))
        return;

    // With the close item disabled, the window ends only for SeparateInstall, and then without
    // asking MustStay. Otherwise the request has no effect.
    if (closeItem.fState & MFS_DISABLED) {
        if (GetApp().profile.SeparateInstall)
            End();
    } else if (MustStay()) {
        HideUntilDone();
    } else {
        End();
    }
}

bool CDetail::MustStay() const
{
    // The handle in m_popups.help may outlive its window, so IsWindow is asked instead of
    // comparing with null.
    return m_ProgressIFTask.GetJobCount() > 0 || IsWindow(m_popups.help) || m_popups.inkOrderPrompt;
}

// Nothing is stopped here: the loop and the workers go on, and hiddenByClose records that the user
// sent the window away.
void CDetail::HideUntilDone()
{
    m_view.hiddenByClose = true;
    m_DialogView.ChangeDialogType(KELV_DLGTYPE_HIDEPROGRESS);
}

AppSel CDetail::WindowKind() const
{
    // Goes by m_view.m_iDialogType, not by the type that m_DialogView shows, so a window hidden by
    // HideUntilDone keeps its kind.
    return m_view.m_iDialogType == KELV_DLGTYPE_ZMODE ? AppSel::StatusWindowType7 : AppSel::StatusWindow;
}

void CDetail::End(int code)
{
    // EndProc comes first because it still works on the window, for instance to hide it.
    EndProc();
    EndDialog(code);
}

void CDetail::EndProc()
{
    // Makes repeated calls harmless: after End, the WM_DESTROY that follows calls this again,
    // finds true and returns. Setting the flag before the work also diverts messages that arrive
    // during the shutdown to OnMessageAfterEnd.
    if (std::exchange(m_bPrimThreadEnd, true))
        return;
    const CNestLog log(L"CDetail::EndProc");

    // First what the user sees, and what keeps a new window from opening: the workers may take a while.
    m_watchdog.Shutdown();
    m_DialogView.Terminate();
    ShowWindow(m_hWnd, SW_HIDE);
    // An empty m_windowList means that the window is not registered and has no entry to remove.
    // The entry goes before the handle is reset, because the removal uses it.
    if (m_windowList)
        RemoveWindowFromMapFile(m_windowList.Get(), m_printer.name, m_printer.port, WindowKind());
    m_windowList.Reset();
    AbortExclusivePopUp();
    // An open alert runs its own loop inside one of this window's handlers. Ending it lets that
    // handler return, which then finds m_bPrimThreadEnd set.
    if (m_wait.m_pWaitDlg)
        m_wait.m_pWaitDlg->EndDialog(IDOK_ABORT);
    DetailCounters().WriteKelvLogFile();

    for (auto* timer : {&m_timers.jobEnd, &m_timers.m_hWaitTimer, &m_timers.commError, &m_timers.closeDelay})
        timer->Stop();
    m_wastePad.Stop();
    m_wrongPrinter.Stop();
    EndCartridgeInfo();
    m_channels.Stop();
    m_ProgressIFTask.Destroy();
    log.Write(L"Exit CDetail::EndProc\r\n");
}

} // namespace kelv
