#pragma once

#include "ui/base_dlg.h"
#include "ui/window_subclass.h"
#include "warnings/warning_content.h"

#include <memory>

namespace kelv {

class CProgressMeter;

// What only the opener of a warning knows.
struct WarningRequest
{
    ChipFlags flags{}; // The slots that the warning is about.
    bool offersHelp = false;
    CProgressMeter* meter = nullptr; // Of the job that waits for the answer, if one does.
    HWND forwardTarget = nullptr;    // Gets a wait notice that arrives while the warning is open.
};

// The modal frame of every warning about another maker's supply. While it is open it takes the meter's notices, and
// ends when one arrives.
class WarningDlg : public CBaseDlg
{
public:
    WarningDlg(const WarningType& type, const WarningRequest& request, HWND owner = nullptr);

    // IDOK to go on, IDCANCEL, IDOK_ABORT when the wait has ended without the user, or kDialogFailed.
    INT_PTR DoModal() override;

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    bool OnCommand(int id);
    void OnOK();
    void OnCancel();
    void OnProgressIFStatus();
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam);
    void CloseDialog(int result);
    void HandBackNotices();
    CString ScopeName(const wchar_t* handler) const;

    const WarningType& m_type;
    WarningRequest m_request;
    WarningContent m_content;
    std::optional<HWND> m_savedNoticeWindow;
    std::optional<int> m_result;
    WindowTimer m_foregroundTimer{2125};
};

// Warnings in the order in which they are to be tried.
using WarningChoices = std::vector<const WarningType*>;

// Runs the first of them that the resource module can show, and gives its result. `running` holds it meanwhile.
int RunFirstWarning(const WarningChoices& choices, const WarningRequest& request, std::unique_ptr<WarningDlg>& running);

} // namespace kelv
