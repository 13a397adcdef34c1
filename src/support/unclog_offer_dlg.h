#pragma once

#include "platform/cstring.h"
#include "ui/base_dlg.h"

namespace kelv {

// Asks before the status window starts or downloads the unclog tool on its own initiative.
class SupportAutoExecDlg final : public CBaseDlg
{
public:
    enum class Mode { Download = 1, Start = 2 };

    SupportAutoExecDlg(HWND owner, Mode mode);

    using CBaseDlg::DoModal;
    // IDOK to go ahead.
    INT_PTR DoModal(const CString& printerName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() const;
    bool OnCommand(int id) const;
    void CloseDialog(int result) const;
    bool IsNeverChecked() const;

    Mode m_mode;
    CString m_printerName;
};

} // namespace kelv
