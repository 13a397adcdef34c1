#pragma once

// The warning about cartridges that the printer cannot use, in its two frames.

#include "alerts/base_wait_dlg.h"
#include "warnings/warning_content.h"

namespace kelv {

// For a host's check. It always lets the user cancel.
class CPelkoInvalidIcDlg final : public CBaseDlg
{
public:
    explicit CPelkoInvalidIcDlg(const ChipFlags& invalid);

    // IDOK to go on, IDCANCEL, or another value when the user gave no answer.
    INT_PTR DoModal() override;

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(int id);
    void End(int answer);

    ChipFlags m_invalid;
    WarningContent m_content;
    int m_answer = kDialogFailed;
};

// For a waiting job. It registers with m_forwardTarget, the status window, so as to give way to a printer's error.
class CInvalidICWrDlg final : public CBaseWaitDlg
{
public:
    explicit CInvalidICWrDlg(const ChipFlags& invalid);

    // IDOK to go on (also without a job), IDCANCEL, IDOK_ABORT, IDJOBKEEP_ABORT or kDialogFailed.
    int DoModal(const WaitingJob& job) override;
    using CBaseWaitDlg::DoModal;

    // The first call decides the result.
    void EndDialog(int code) override;

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;
    void OnResultQBStatus(int) override {}
    void Answer(int code, DetailCounter counter);

    ChipFlags m_invalid;
    WarningContent m_content;
    std::optional<int> m_result;
};

} // namespace kelv
