/*
 * Warns about cartridges that the printer reports as invalid, in one dialog for a host's check and
 * another for a waiting job. Both build their texts and their record with the same functions and
 * leave filling, drawing and the buttons to m_content. The host's dialog ends on the user's answer
 * alone. The job's dialog can also be ended by a notice of the progress meter or a status error,
 * so it keeps the first result it gets and ignores later ones.
 */
#include "warnings/invalid_cartridges.h"

#include "app/application.h"
#include "comm/detail_qb_status.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "progress/progress_messages.h"
#include "progress/progress_meter.h"
#include "ui/foreground.h"
#include "ui/popup_messages.h"
#include "warnings/ink_warnings.h"
#include "warnings/warning_looks.h"

namespace kelv {
namespace {

// The unnamed argument would tell of an FY11 template, which the record below does not have.
// Missing model data gives empty texts.
WarningTexts InvalidCartridgeTexts(const ChipFlags& flags, bool)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return MakeCartridgeTexts(xml ? xml->GetInvalidICAlertMessageString(L"Default") : std::nullopt, flags);
}

// Keeps the two records alike but for the name, the close-only mode and the way the background
// brush takes its colour.
constexpr WarningType InvalidCartridgeWarning(const wchar_t* name, bool hasCloseOnlyMode, bool brushTakesPalette)
{
    return {.name = name,
            .templateId = IDD_INVALID_CARTRIDGES,
            .captionKey = L"IDS_TITLE",
            .look = &kWarningLook2,
            .slotCount = ChipSlotCount,
            .MakeMsgString = InvalidCartridgeTexts,
            .hasCloseOnlyMode = hasCloseOnlyMode,
            .brushTakesPalette = brushTakesPalette};
}

// The host's dialog draws every colour of its strings file, its own background too, from the low 24 bits.
constexpr WarningType kForHost = InvalidCartridgeWarning(L"CPelkoInvalidIcDlg", false, false);
constexpr WarningType kForJob = InvalidCartridgeWarning(L"CInvalidICWrDlg", true, true);

} // namespace

CPelkoInvalidIcDlg::CPelkoInvalidIcDlg(const ChipFlags& invalid)
    : CBaseDlg(kForHost.templateId, nullptr), m_invalid(invalid), m_content(kForHost)
{
}

INT_PTR CPelkoInvalidIcDlg::DoModal()
{
    const CNestLog log(L"CPelkoInvalidIcDlg::DoModal");
    // A WM_QUIT ends the system's loop too, and whatever that returns is no answer of the user's.
    CBaseDlg::DoModal();
    return m_answer;
}

INT_PTR CPelkoInvalidIcDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        m_content.Fill(dialog, m_invalid);
        ShowInFront(dialog);
        return FALSE; // The focus stays on Cancel.
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        End(IDCANCEL);
        return TRUE;
    default:
        // A message that the content does not draw gets FALSE, which leaves it to the system's
        // default dialog handling.
        return m_content.Draw(message, wParam, lParam).value_or(FALSE);
    }
}

bool CPelkoInvalidIcDlg::OnCommand(int id)
{
    if (id == IDC_WARNING_CONTINUE)
        End(IDOK);
    else if (id == IDCANCEL)
        End(IDCANCEL);
    else if (id == IDC_WARNING_HOWTOBUY)
        m_content.OnHowToBuyBtn();
    else
        return id == IDC_WARNING_DETAILS;
    // The purchase button gets here too and leaves the dialog open. The details button is reported
    // as handled although nothing is done for it, and other ids are reported as not handled.
    return true;
}

void CPelkoInvalidIcDlg::End(int answer)
{
    // The buttons go dead first, so a second click cannot give another answer. The answer is
    // stored before the dialog ends, because DoModal returns the stored value and not that of the
    // system's loop.
    m_content.DisableButtons();
    m_answer = answer;
    EndDialog(m_hWnd, answer);
}

CInvalidICWrDlg::CInvalidICWrDlg(const ChipFlags& invalid)
    : CBaseWaitDlg(kForJob.templateId), m_invalid(invalid), m_content(kForJob)
{
}

int CInvalidICWrDlg::DoModal(const WaitingJob& job)
{
    const CNestLog log(L"CInvalidICWrDlg::DoModal");
    // Without a meter, a printer name or a job number there is nothing to wait on, and the caller
    // gets IDOK as if the user had gone on. Status reading that is not enabled gives IDOK_ABORT
    // instead.
    if (!job.meter || job.name.IsEmpty() || job.jobId == 0)
        return IDOK;
    if (!CDetailQbStatus(job.nameMode, job.name).IsEnabled())
        return IDOK_ABORT;

    const int code = CBaseWaitDlg::DoModal(job);
    // A stored result outranks the code of the loop. It is missing when the dialog ended without
    // EndDialog, and the registration that EndDialog would have cleared is then cleared below.
    if (m_result)
        return *m_result;
    // There was no window, or somebody else's WM_QUIT ended the loop.
    RegisterPopUp(nullptr);
    return code == kDialogFailed ? code : IDOK_ABORT;
}

void CInvalidICWrDlg::EndDialog(int code)
{
    const CNestLog log(L"CInvalidICWrDlg::EndDialog");
    // If the user has pressed Continue and a status error arrives while the window closes, the
    // result stays IDOK and does not turn into IDJOBKEEP_ABORT. The pop-up registration is cleared
    // on each call, also a repeated one.
    if (!m_result) {
        m_result = code;
        CBaseWaitDlg::EndDialog(code);
    }
    RegisterPopUp(nullptr);
}

INT_PTR CInvalidICWrDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE; // The focus stays where it was put.
    case WM_CLOSE:
        Answer(IDCANCEL, DetailCounter::InvalidCartridgeClosed);
        return TRUE;
    case WM_PROGRESSIF_STATUS:
        OnProgressIFWait(wParam, lParam);
        return TRUE;
    case WM_WAITDLG_STATUSERROR:
        EndDialog(IDJOBKEEP_ABORT);
        return TRUE;
    default:
        if (const auto answer = m_content.Draw(message, wParam, lParam))
            return *answer;
        return CBaseWaitDlg::WindowProc(dialog, message, wParam, lParam);
    }
}

bool CInvalidICWrDlg::OnInitDialog()
{
    const CNestLog log(L"CInvalidICWrDlg::OnInitDialog");
    TakeOverNotices();
    // A wait reason of 0 means that the job no longer waits. The dialog then ends before it is
    // filled, registered or brought to the front.
    if (m_job.meter->GetWaitReason() == 0) {
        EndDialog(IDOK_ABORT);
        return false;
    }
    m_content.Fill(m_hWnd, m_invalid);
    RegisterPopUp(m_hWnd);
    ShowInFront();
    ComeForwardLater();
    return true;
}

bool CInvalidICWrDlg::OnCommand(int id)
{
    if (id == IDC_WARNING_CONTINUE) {
        Answer(IDOK, DetailCounter::InvalidCartridgeContinue);
    } else if (id == IDCANCEL) {
        Answer(IDCANCEL, DetailCounter::InvalidCartridgeCancel);
    } else if (id == IDC_WARNING_HOWTOBUY) {
        m_content.OnHowToBuyBtn();
        // Counted on each press, since the dialog stays open and the user may press it again.
        DetailCounters().Increment(DetailCounter::InvalidCartridgeHowToBuy);
    } else {
        return id == IDC_WARNING_DETAILS;
    }
    return true;
}

// Either notice of the meter has the status window look at the job anew.
void CInvalidICWrDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    const CNestLog log(L"CInvalidICWrDlg::OnProgressIFWait");
    // The result is fixed before the notice is passed on. The notice arrives as
    // WM_PROGRESSIF_STATUS and leaves as WM_PROGRESSIF_WAIT with the same parameters; being
    // posted, it is handled after this call and not inside it. Without a target the dialog just
    // ends.
    EndDialog(IDOK_ABORT);
    if (m_forwardTarget)
        PostMessageW(m_forwardTarget, WM_PROGRESSIF_WAIT, wParam, lParam);
}

void CInvalidICWrDlg::Answer(int code, DetailCounter counter)
{
    // Disabling comes first, so that no second click can count an answer twice while the window
    // closes.
    m_content.DisableButtons();
    EndDialog(code);
    DetailCounters().Increment(counter);
}

} // namespace kelv
