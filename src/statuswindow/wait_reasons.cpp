// The status window: what each wait reason of a job raises, and what becomes of the answer.
#include "alerts/waiting_job.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"

namespace kelv {

// A reason without a row is cleared at once.
const CDetail::WaitRule* CDetail::FindWaitRule(std::uint32_t reason)
{
    static const std::vector<WaitRule> kRules = {};
    const auto rule = std::ranges::find(kRules, reason, &WaitRule::reason);
    return rule == kRules.end() ? nullptr : &*rule;
}

// For an alert that stops the job itself.
bool CDetail::ObeyAlert(const WaitingJob& job, int answer)
{
    if (answer == IDCANCEL) {
        m_job.m_bProgressActive = false;
        return false;
    }
    if (answer == IDJOBKEEP_ABORT && job.reason == QOM_WAIT_RESETPAPER) {
        CNestLog(L"CDetail::ObeyAlert").Write(L"QOM_WAIT_RESETPAPER.. IDJOBKEEP_ABORT :  iResult=[%d]\r\n", answer);
        m_wait.m_bClearWaitReason = false;
        return false;
    }
    return true;
}

bool CDetail::ObeyBlackPrintMode(const WaitingJob& job, int answer)
{
    if (answer != IDCANCEL)
        return true;
    CNestLog(L"CDetail::ObeyBlackPrintMode").Write(L"*** Cancel job ***\r\n");
    m_ProgressIFTask.ClearWaitReason(job.reason);
    SendMessageW(m_hWnd, WM_COMMAND, IDC_PRNCANCEL_BTN, 0);
    return false;
}

} // namespace kelv
