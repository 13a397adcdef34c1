#pragma once

#include "comm/agent_control.h"
#include "driverinfo/install_paths.h"
#include "ui/base_dlg.h"
#include "ui/window_subclass.h"

namespace kelv {

// Switches the status agent of a communication module before version 7 on or off, and stays on screen until the switch
// reports back, for ten seconds at most. The user cannot close it.
class CWaitDlg : public CBaseDlg
{
public:
    CWaitDlg(const PrinterNames& names, HINSTANCE resources, HWND owner);
    // Loads the resource module itself, and no agent module, so that a switch goes to the set-up program. Nothing in
    // the library uses it.
    CWaitDlg(const CString& resourceModule, HWND owner);

    // True when a switch was started that reports back, whether or not it did. Without the template there is no dialog,
    // but the switch is made.
    bool Switch(bool on) { return DoModal(on ? kOn : kOff) != 0; }
    // The same with the mode as a number: 1 on, 0 off. The agent module installs the agent without starting it for any
    // other mode, and the set-up program is not started for one.
    int DoModal(int mode);

private:
    using CBaseDlg::DoModal;
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    void OnTimer(UINT_PTR id);
    void Finish();
    bool SetSAgentEx();
    bool RunQbapiSetup() const;

    enum TimerId : UINT_PTR { kStartTimer = 1, kPatienceTimer = 10 };

    UniqueModule m_ownResources;
    CAgentCtrl m_agent;
    WindowTimer m_start{kStartTimer};
    WindowTimer m_patience{kPatienceTimer};
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;

    int m_mode = kOff;
    bool m_wasStarted = false;
};

} // namespace kelv
