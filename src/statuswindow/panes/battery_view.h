#pragma once

#include "statuswindow/panes/battery_ctrl.h"
#include "statuswindow/panes/view_base.h"

namespace kelv {

// The pane of a printer that has two batteries. For any other printer it never becomes visible.
class CBatteryView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    // The brush for WM_CTLCOLORSTATIC; null for a control of another pane.
    HBRUSH CtlColorStatic(HDC dc, HWND control) const;

private:
    bool IsActive(const wchar_t* operation) const;
    void EnableBatteries(bool enable);

    bool m_hasTwo = false;
    CBatteryCtrl m_batteries;
};

} // namespace kelv
