// The status window: the two errors for which a pop-up takes its place. The pop-up runs a message loop, in which later
// statuses come through here again; they only adjust or close it.
#include "statuswindow/exclusive_popup.h"

#include "alerts/ink_popups.h"
#include "alerts/waiting_job.h"
#include "app/model_manager.h"
#include "common/printer_object_name.h"
#include "common/trace_log.h"
#include "status/cartridge_texts.h"
#include "status/supply_flags.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"
#include "warnings/check_loop.h"

#include <algorithm>

namespace kelv {
namespace {

// The prefixes are joined with the printer's name. The opener and the two Check functions must use
// the same ones, or a window in another process would miss the pop-up.
constexpr wchar_t kBlackPrintMutex[] = L"_BPM_APOP_MUTEX_";
constexpr wchar_t kInitialFillMutex[] = L"_INITIAL_FILL_MUTEX_";

// Values of m_iExclusiveErrPopState.
constexpr int kExclusiveWithStop = 1;
// Zero is the third state: no pop-up is running.
constexpr int kExclusiveWithoutStop = 2;

bool IsMarkedOpen(const wchar_t* prefix, const CString& printerName)
{
    const CString name = PrinterObjectName(prefix, printerName);
    CNestLog(L"IsMarkedOpen").Write(L"Mutex Name : %s\n", name);
    return NamedMutexExists(name, MUTEX_ALL_ACCESS);
}

// Somebody else's mark keeps no pop-up from opening.
UniqueHandle MarkOpen(const wchar_t* prefix, const CString& printerName, const CNestLog& log)
{
    if (IsMarkedOpen(prefix, printerName))
        log.Write(L"Mutex 'hMutex' has already exist.\n");
    // CreateMutexW also gives a handle to a mutex that exists already. The mutex is not owned; its
    // existence alone is the mark, and it lasts until the last handle to it is closed.
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, PrinterObjectName(prefix, printerName)));
    log.Write(L"CreateMutex hMutex = %#x\n", mutex.Get());
    return mutex;
}

bool HasPopUp(StatusNumber number)
{
    return number == StatusNumber::ReplaceColorInk || number == StatusNumber::InkInitialFillError;
}

// Numbers from 1 to 200 can end an open pop-up; zero, negative and higher ones leave it alone.
bool MayClosePopUp(StatusNumber number)
{
    constexpr int kLast = 200;
    return static_cast<int>(number) >= 1 && static_cast<int>(number) <= kLast;
}

CString ListCartridges(const QO_PRINTER_STATUS& record, InkFlagGroup group, const CPrnInkInfoEx& names)
{
    constexpr int kListedSlots = 6;
    const InkMarks marks = InksInGroup(record, group);
    CString list;
    // At most six slots are listed, and a marked slot without a name is skipped. Names A and B
    // give "A\r\nB\r\n\r\n"; with none, only the blank line remains.
    for (int slot = 0; slot < std::min(GetInkNum(), kListedSlots); ++slot) {
        if (!marks[static_cast<std::size_t>(slot)])
            continue;
        if (const auto name = names.GetStatusCartride(record, slot); name && !name->IsEmpty())
            list += *name + L"\r\n";
    }
    return list + L"\r\n";
}

void HideIfVisible(HWND window, const wchar_t* traceName, const CNestLog& log)
{
    log.Write(L"%s check\n", traceName);
    if (!IsWindowVisible(window))
        return;
    log.Write(L"%s check hide\n", traceName);
    ShowWindow(window, SW_HIDE);
}

} // namespace

bool CheckBPM_APopup(const CString& printerName)
{
    return IsMarkedOpen(kBlackPrintMutex, printerName);
}

bool CheckInitiallFillPopup(const CString& printerName)
{
    return IsMarkedOpen(kInitialFillMutex, printerName);
}

// Gives the type that the window is to take. One status either closes the pop-up or opens or
// adjusts it, never both.
DialogType CDetail::ExclusiveErrPopUp(const CPrinterStatus& status, DialogType type)
{
    const CNestLog log(L"CDetail::ExclusiveErrPopUp");
    log.Write(L"iNewDlgType=[%d]\n", type);
    log.Write(L"iNewNewDlgType=[%d]\n", type);
    const StatusNumber number = status.StatusNo();

    // Closing is tried first. If the status goes from one pop-up error to the other, the first
    // pop-up is closed here, and the second must wait for a later status.
    if (m_popups.m_bExclusiveErrPopUp && number != m_exclusive.m_nExclusiveStatusNo && MayClosePopUp(number)) {
        type = CloseExclusivePopUp(type, log);
    } else if ((type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_DETAIL) && HasPopUp(number)) {
        log.Write(L"ExclusiveErrPopUp\n");
        if (!m_popups.m_bExclusiveErrPopUp) {
            if (!MustPutOffExclusivePopUp())
                type = OpenExclusivePopUp(status, type, log);
        } else if (m_exclusive.dialog && m_popups.m_iExclusiveErrPopState == kExclusiveWithStop &&
                   m_ProgressIFTask.GetJobCount() < 1) {
            m_exclusive.dialog->DisableStopBtn();
            log.Write(L"job true disable\n");
        }
    }
    log.Write(L"iNewNewDlgType %d\n", type);
    return type;
}

// A later status opens it then.
bool CDetail::MustPutOffExclusivePopUp() const
{
    // The state stays non-zero until the opening call is done, even though CloseExclusivePopUp has
    // already cleared m_bExclusiveErrPopUp. Without this test a second pop-up could open inside
    // the first one's loop.
    if (m_bPrimThreadEnd || m_popups.m_iExclusiveErrPopState != 0)
        return true;
    switch (m_ProgressIFTask.GetWaitReason()) {
    case QOM_WAIT_CSIC:
        return m_wait.genuineCheck && !m_wait.genuineCheck->IsCSICWindowVisible();
    case QOM_WAIT_RESETPAPER:
        // The guide has just given way, and the WM_QUIT that ends its loop would end the pop-up.
        return m_wait.m_pWaitDlg && !m_popups.foreground;
    default:
        return false;
    }
}

DialogType CDetail::OpenExclusivePopUp(const CPrinterStatus& status, DialogType type, const CNestLog& log)
{
    const std::uint32_t waitReason = m_ProgressIFTask.GetWaitReason();
    // Set before the message loop starts, because statuses that arrive in it must find the pop-up
    // marked as open and its number known.
    m_popups.m_bExclusiveErrPopUp = true;
    m_exclusive.m_nExclusiveStatusNo = status.StatusNo();
    if (::IsWindowVisible(m_hWnd))
        Cover();
    else
        log.Write(L"FALSE == ::IsWindowVisible(m_hWnd)\n");
    log.Write(L"ExclusiveErrPopUp dwWaitReason = 0x%x\n", waitReason);
    HideOpenAlert(waitReason, log);

    // Stop is offered only in the pop-up type and while nothing is being waited for.
    const bool offersStop = type == KELV_DLGTYPE_POPUP && waitReason == 0;
    m_popups.m_iExclusiveErrPopState = offersStop ? kExclusiveWithStop : kExclusiveWithoutStop;
    // Runs after the result has been obeyed. It leaves m_bExclusiveErrPopUp set, so a pop-up that
    // the user dismissed does not return with each status of the same number; another number from
    // 1 to 200 clears the flag.
    const ScopeExit done([this] {
        m_popups.m_iExclusiveErrPopState = 0;
        m_popups.m_bExclusiveDone = true;
    });
    const int result = RunExclusivePopUp(status, offersStop, log);
    // When the thread is ending, the result is not acted on: no job is cancelled and the window is
    // not uncovered.
    return m_bPrimThreadEnd ? type : ObeyExclusivePopUp(result, type, log);
}

void CDetail::HideOpenAlert(std::uint32_t waitReason, const CNestLog& log)
{
    // The reset-paper guide is left alone, as is the case of no open alert.
    if (!m_wait.m_pWaitDlg || waitReason == QOM_WAIT_RESETPAPER)
        return;
    if (m_wait.genuineCheck)
        HideIfVisible(m_wait.genuineCheck->WarningWindow(), waitReason == QOM_WAIT_CSIC ? L"csic window" : L"MB window",
                      log);
    else
        HideIfVisible(m_wait.m_pWaitDlg->m_hWnd, waitReason == QOM_WAIT_INVALIDIC ? L"InvalidIc window" : L"window",
                      log);
}

int CDetail::RunExclusivePopUp(const CPrinterStatus& status, bool offersStop, const CNestLog& log)
{
    constexpr std::uint8_t kOneBlackMode = 2;

    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    const bool isBlackPrint = status.StatusNo() == StatusNumber::ReplaceColorInk;
    const InkPopupRequest request{
        .job = {m_printer.name, 0, m_ProgressIFTask, m_progressInfo, status},
        .inkText = ListCartridges(record, isBlackPrint ? InkFlagGroup::Empty : InkFlagGroup::InitialFill,
                                  CPrnInkInfoEx(m_printer.name, m_resourceModule)),
        .offersStop = offersStop};
    log.Write(L"InkMsg = %s\n", request.inkText);

    // The dialog lives until DoModal has returned its result. Its pointer is published meanwhile
    // for the statuses that arrive in the loop, and is cleared before the mark's handle is closed,
    // as locals are destroyed in reverse order.
    const auto run = [&](InkPopupDlg&& dialog, const wchar_t* mutexPrefix) {
        const UniqueHandle mark = MarkOpen(mutexPrefix, m_printer.name, log);
        m_exclusive.dialog = &dialog;
        const ScopeExit forget([this] { m_exclusive.dialog = nullptr; });
        return static_cast<int>(dialog.DoModal());
    };
    return isBlackPrint ? run(CBkPrintModeDlgApop(request, record.blackPrintMode == kOneBlackMode), kBlackPrintMutex)
                        : run(CInitialFillDlg(request), kInitialFillMutex);
}

DialogType CDetail::ObeyExclusivePopUp(int result, DialogType type, const CNestLog& log)
{
    switch (result) {
    case IDOK:
        log.Write(L"PopUp IDOK\n");
        Uncover();
        return type;
    // The program closed the pop-up, not the user. A pop-up type turns into the hidden one, and
    // other types stay.
    case IDOK_ABORT:
        log.Write(L"PopUp IDSTCHANGE\n");
        return type == KELV_DLGTYPE_POPUP ? KELV_DLGTYPE_HIDEPROGRESS : type;
    case IDCANCEL:
        CancelWaitingJob(IDC_PRNSTOP_BTN);
        log.Write(L"PopUp IDCANCEL\n");
        return KELV_DLGTYPE_NONE;
    default:
        log.Write(L"PopUp IDUnKnown = %d\n", result);
        return type;
    }
}

// When the window is to end, that is left to the call that opened the pop-up.
DialogType CDetail::CloseExclusivePopUp(DialogType type, const CNestLog& log)
{
    m_popups.m_bExclusiveErrPopUp = false;
    if (!m_exclusive.dialog)
        return type;
    // DestroyWindow only sets how the opening call will end. With a type to show it gets
    // IDOK_ABORT; with KELV_DLGTYPE_NONE it gets IDCANCEL and so cancels the waiting job, while
    // this inner call covers the window and answers with the detail type.
    if (type != KELV_DLGTYPE_NONE) {
        m_exclusive.dialog->DestroyWindow(IDOK_ABORT);
        return type;
    }
    log.Write(L"IDCANCEL\n");
    m_exclusive.dialog->DestroyWindow(IDCANCEL);
    Cover();
    return KELV_DLGTYPE_DETAIL;
}

// Leaves the flags to the opening call, and does nothing when no pop-up is running.
void CDetail::AbortExclusivePopUp()
{
    if (m_exclusive.dialog)
        m_exclusive.dialog->DestroyWindow(IDOK_ABORT);
}

} // namespace kelv
