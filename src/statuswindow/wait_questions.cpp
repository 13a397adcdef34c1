// The status window: the wait reasons whose questions need more than to be raised.
#include "alerts/composite_date.h"
#include "alerts/double_sides_dlg.h"
#include "alerts/ink_questions.h"
#include "alerts/paper_questions.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/popup_choice.h"

#include <atomic>

namespace kelv {
namespace {

// Shared by the whole process rather than kept in a window, so only one guide runs at a time
// whichever window or thread asks.
std::atomic<bool> g_bDoubleSideDlgRunning = false;

} // namespace

CDetail::WaitAnswer CDetail::GuideSecondSide(const WaitingJob& job)
{
    const CNestLog log(L"CDetail::GuideSecondSide");
    // The exchange tests and sets in one step. A second caller gets true back and leaves before
    // the release below exists, so it cannot free the flag of the guide that is running.
    if (g_bDoubleSideDlgRunning.exchange(true)) {
        log.Write(L"WaitDialog is running. return 0\n");
        return std::nullopt;
    }
    const ScopeExit release([] { g_bDoubleSideDlgRunning = false; });
    if (WaitGivesWay())
        return std::nullopt;

    m_job.m_dwWaitJobID = 0;
    const DialogType type = m_DialogView.GetCurrentDialogType();
    // The main window stays visible only while it shows a mere warning in its progress or simple
    // form; in every other case it is covered during the guide.
    const bool showsWarning = m_pPrinterStatus && IsMereWarning(*m_pPrinterStatus) &&
                              (type == KELV_DLGTYPE_PROGRESS || type == KELV_DLGTYPE_SIMPLE);
    if (!showsWarning) {
        log.Write(L"Main Dialog hides\n");
        Cover();
    }

    CDoubleSidesDlg guide(m_ProgressIFTask.GetStoredManualDuplexInfo());
    const int answer = RunAlert(guide, job);
    m_popups.foreground = nullptr;
    if (!m_bPrimThreadEnd)
        Uncover();
    // Set before the answer is obeyed, because ObeyAlert takes it back for IDJOBKEEP_ABORT.
    m_wait.m_bClearWaitReason = true;
    return answer;
}

CDetail::WaitAnswer CDetail::AskSelectiveInkSave(const WaitingJob& job)
{
    // Without a question the answer is CompositeOn, just as if the user had chosen it.
    if (!IsNeedSelCompositeMessage())
        return static_cast<int>(InkSaveAnswer::CompositeOn);
    CNestLog(L"CDetail::AskSelectiveInkSave").Write(L"need Composite alert\n");
    CSelectiveInkSave question;
    const int answer = RunAlert(question, job);
    if (static_cast<InkSaveAnswer>(answer) == InkSaveAnswer::CompositeOnForToday)
        SetSelectiveCompositeTime();
    return answer;
}

bool CDetail::ObeyInkSave(const WaitingJob& job, int answer)
{
    // No answer is singled out as a cancel: whatever the question returned is sent on for the job.
    m_ProgressIFTask.SendInkSaveCommand(job.jobId, static_cast<InkSaveAnswer>(answer));
    return true;
}

CDetail::WaitAnswer CDetail::AskBlackPrintMode(const WaitingJob& job)
{
    if (WaitGivesWay())
        return std::nullopt;
    // This notice needs no printer status, so it comes before the status check and is raised even
    // without one.
    if (job.reason == QOM_WAIT_BPM) {
        CBkPrintModeDlg notice;
        return RunAlert(notice, job);
    }
    // The question names the printer's status.
    if (!m_pPrinterStatus) {
        CNestLog(L"CDetail::AskBlackPrintMode").Write(L"else (NULL == m_pPrinterStatus) end\r\n");
        return std::nullopt;
    }
    using enum CBkPrintModeDlgC2::Mode;
    CBkPrintModeDlgC2 question(job.reason == QOM_WAIT_BKALONE ? BlackAlone : BlackPrint, m_pPrinterStatus->StatusNo());
    return RunAlert(question, job);
}

CDetail::WaitAnswer CDetail::RaisePostcardAlert(const WaitingJob& job)
{
    using enum CPostcardPrintAlert::Side;
    // If the alert throws, the answer is IDOK, which ObeyAlert lets pass, so the failure is not
    // taken for a cancel.
    try {
        CPostcardPrintAlert alert(job.reason == QOM_WAIT_POSTCARD1 ? Message : Address);
        return RunAlert(alert, job);
    } catch (const std::exception&) {
        CNestLog(L"CDetail::RaisePostcardAlert").Write(L" new error ");
        return IDOK;
    }
}

} // namespace kelv
