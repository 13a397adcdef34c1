#pragma once

#include "alerts/mismatch_rules.h"
#include "alerts/watched_alert_dlg.h"

namespace kelv {

struct ProgressJobInfo;

// Asks the printer for its status, and says which mismatch the meter's job has. None also when that cannot be told.
MismatchKind IsNessesaryPanelMismatchAlert(const CProgressMeter& meter);

// The alert for a job whose paper disagrees with the printer's panel. With each status it shows the first mismatch that
// holds, from the given kind on. Ignore ends it with IDIGNORE.
class CPanelMismatchDlg final : public WatchedAlertDlg
{
public:
    explicit CPanelMismatchDlg(MismatchKind first);

    // After DoModal: where the next alert is to begin. None unless this one has been about the stacker.
    MismatchKind NextKind() const { return m_next; }

private:
    bool OnInitDialog() override;
    void EndDialog(int code) override;
    void Judge(const QO_PRINTER_STATUS& record, const CNestLog& log) override;

    // False when no kind applies and has a text.
    bool SetDlgStr(const QO_PRINTER_STATUS& record);
    bool SetDlgStrSub(MismatchKind kind, const QO_PRINTER_STATUS& record, const ProgressJobInfo& job);
    void SetButtons(MismatchKind kind);

    MismatchKind m_first;
    MismatchKind m_next = MismatchKind::None;
};

} // namespace kelv
