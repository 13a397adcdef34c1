#pragma once

#include "platform/cstring.h"
#include "ui/base_dlg.h"

namespace kelv {

// Offers to run the connection checker for a printer, or, when it is not installed, to have the monitor program
// download and install it. Only Yes and No end it: IDYES once something has started, IDNO.
class CExecConnectionCheckerDlg final : public CBaseDlg
{
public:
    enum class Mode { Install = 1, Run = 2 }; // Run: a program is registered, which may still be missing.

    CExecConnectionCheckerDlg(const CString& printerName, const CString& driverName, const CString& modelId,
                              bool isInstalled, Mode mode);

    using CBaseDlg::DoModal;

private:
    struct ToolRun
    {
        bool started = false;
        DWORD exitCode = STILL_ACTIVE;
    };

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() const;
    void OnYes() const;
    bool InstallAndExecConnectionChecker() const;
    bool ExecConnectionChecker() const;
    static ToolRun StartToolAndWait(const CString& program, const CString& parameters);

    CString m_printerName;
    CString m_modelId;
    CString m_driverName;
    Mode m_mode;
    bool m_isInstalled;
};

} // namespace kelv
