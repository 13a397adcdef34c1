#pragma once

#include "ui/base_dlg.h"
#include "warnings/warning_dlg.h"
#include "warnings/warning_policy.h"

namespace kelv {

class CNestLog;
class CsicStatusCheck;

// The check for other makers' supplies that a waiting job asks for. In a window that is never shown it reads the
// printer's status, has the derived class judge it, shows the warning and notes the day on which the user accepts.
class GenuineCheckLoop : public CBaseLoopDlg
{
public:
    // IDOK when the user goes on or no supply is flagged; IDCANCEL; IDOK_ABORT when no warning was due, the check
    // failed or the job moved on.
    int DoModal(const CString& printerName, const CString& modelDataFile, CProgressMeter* meter);

    // Also ends an open warning, and keeps one from opening.
    void EndDialog(int code) override { EndLoop(code); }

    // Null while no warning is open.
    HWND WarningWindow() const { return m_CsicModalBox ? m_CsicModalBox->m_hWnd : nullptr; }
    bool IsCSICWindowVisible() const { return IsWindowVisible(WarningWindow()); }

    HWND m_hParentWnd = nullptr; // Gets a wait notice that arrives while the warning is open.

protected:
    struct Subject
    {
        const wchar_t* name;           // Of the derived class, in the trace.
        const wchar_t* lastCheckValue; // See check_dates.h.
        int (*slotCount)();
    };

    // What is to be shown, if any slot is flagged.
    struct Finding
    {
        ChipFlags flags{};
        WarningChoices warnings{};
        bool offersHelp = false;
    };

    GenuineCheckLoop(const Subject& subject, UINT templateId, HWND owner = nullptr);

    // Nothing when no warning is due, or the supplies cannot be judged.
    virtual std::optional<Finding> Judge(const CsicStatusCheck& check, const CNestLog& log) = 0;

    // CheckWrTiming for today and this check's stored date.
    bool IsDue(TimingType timing, TimingOptions options) const;

    CString m_printerName;
    CString m_modelDataFile;

private:
    using CBaseLoopDlg::DoModal;

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    std::optional<Finding> ReadAndJudge(const CNestLog& log);
    int DispErrorAndSendEXCmd(const Finding& finding);
    void EndLoop(int result);

    Subject m_subject;
    CProgressMeter* m_meter = nullptr;
    CheckDate m_today;
    bool m_hasEnded = false;
    std::unique_ptr<WarningDlg> m_CsicModalBox;
};

} // namespace kelv
