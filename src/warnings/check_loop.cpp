/*
 * Runs one supply check inside the modal loop of a hidden window. DoModal keeps the inputs and
 * today's date, and WM_INITDIALOG then does the whole job: read the status, let Judge decide,
 * warn, end the loop. EndLoop marks the run as ended, so an EndDialog from outside while the
 * status is being read keeps a finding from being shown.
 */
#include "warnings/check_loop.h"

#include "alerts/waiting_job.h"
#include "common/trace_log.h"
#include "progress/progress_meter.h"
#include "status/chip_status_check.h"

#include <algorithm>

namespace kelv {

GenuineCheckLoop::GenuineCheckLoop(const Subject& subject, UINT templateId, HWND owner)
    : CBaseLoopDlg(templateId, owner), m_subject(subject)
{
}

int GenuineCheckLoop::DoModal(const CString& printerName, const CString& modelDataFile, CProgressMeter* meter)
{
    const CNestLog log(CString(m_subject.name) + L"::DoModal");
    if (!meter || printerName.IsEmpty())
        return IDOK_ABORT;
    m_meter = meter;
    m_printerName = printerName;
    m_modelDataFile = modelDataFile;
    m_today = GetCurrentDate();

    const INT_PTR result = DoModal();
    return result == kDialogFailed ? IDOK_ABORT : static_cast<int>(result);
}

INT_PTR GenuineCheckLoop::WindowProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        OnInitDialog();
    else if (message == WM_CLOSE)
        EndLoop(IDOK_ABORT);
    else
        return FALSE;
    return TRUE;
}

void GenuineCheckLoop::OnInitDialog()
{
    const CNestLog log(CString(m_subject.name) + L"::OnInitDialog");
    // Cleared for each run, because the EndLoop of an earlier run leaves it set and the test below
    // would then drop the finding.
    m_hasEnded = false;
    const auto finding = m_meter->GetWaitReason() != 0 ? ReadAndJudge(log) : std::nullopt;
    EndLoop(finding && !m_hasEnded ? DispErrorAndSendEXCmd(*finding) : IDOK_ABORT);
}

// The channel is closed again before a warning waits for the user.
std::optional<GenuineCheckLoop::Finding> GenuineCheckLoop::ReadAndJudge(const CNestLog& log)
{
    CsicStatusCheck check;
    if (const int result = check.CheckPrnStatus(m_printerName); result != 0) {
        log.Write(L"Error CsicStatusCheck : %d\n", result);
        return std::nullopt;
    }
    return Judge(check, log);
}

bool GenuineCheckLoop::IsDue(TimingType timing, TimingOptions options) const
{
    return CheckWrTiming(timing, m_today, GetLastCheckDate(m_subject.lastCheckValue), options);
}

// Despite the name, it is the status window that sends the command, on IDOK.
int GenuineCheckLoop::DispErrorAndSendEXCmd(const Finding& finding)
{
    const CNestLog log(CString(m_subject.name) + L"::DispErrorAndSendEXCmd");
    // Flags past the subject's slot count are ignored. With none set the result is IDOK, no
    // warning opens and the stored date stays as it was.
    if (std::ranges::none_of(std::span(finding.flags).first(m_subject.slotCount()), std::identity()))
        return IDOK;

    const WarningRequest request{
        .flags = finding.flags, .offersHelp = finding.offersHelp, .meter = m_meter, .forwardTarget = m_hParentWnd};
    const int answer = RunFirstWarning(finding.warnings, request, m_CsicModalBox);
    // A cancelled warning leaves the old date in place, so the next timing is still counted from
    // it. The date is the one taken in DoModal, even if the user answers after midnight.
    if (answer == IDOK)
        SetLastCheckDate(m_subject.lastCheckValue, m_today);
    return answer == IDOK || answer == IDCANCEL ? answer : IDOK_ABORT;
}

void GenuineCheckLoop::EndLoop(int result)
{
    m_hasEnded = true;
    CBaseLoopDlg::EndDialog(result);
}

} // namespace kelv
