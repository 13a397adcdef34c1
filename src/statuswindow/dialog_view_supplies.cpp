// The container's consumables: their switch, the replies that they show, and their colours.
#include "statuswindow/dialog_view.h"

#include "common/trace_log.h"
#include "statuswindow/panes/battery_view.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/maintenance_tank_view.h"

namespace kelv {

// Gives the button and tips panes the same state. Callers change the support pane first, since it
// holds the switch itself.
void CDialogView::InformInktankState(bool shown)
{
    m_CtrlBtnView.InformInktankState(shown);
    m_TipView.InformInktankState(shown);
}

void CDialogView::SetInkTankViewCtrlButton(bool wanted, bool toggleMode, DialogType type)
{
    m_SupportView.ShowInkTankViewCtrlButton(wanted, toggleMode, type);
    // Toggle mode starts the two panes off with the consumables hidden, and the fixed mode with
    // them shown.
    InformInktankState(!toggleMode);
}

void CDialogView::ChangeInkTankViewCtrlButton(bool visible)
{
    m_SupportView.ChangeInkTankViewCtrlButton(visible);
}

void CDialogView::ForceSetInkTankViewOn()
{
    CNestLog log(L"CDialogView::ForceSetInkTankViewOn");
    m_SupportView.SetInkTankViewOn();
    InformInktankState(true);
}

// The new state is read back from the support pane, not worked out here. The layout stays as it is
// until ChangeDialogType is called, for which the current type will do.
bool CDialogView::ToggleInkTankViewState()
{
    m_SupportView.ToggleInkTankViewState();
    InformInktankState(m_SupportView.GetInkTankViewState());
    return m_SupportView.GetInkTankViewState();
}

// For types other than pop-up and detail the switch stays as it is, but its state is still passed
// on.
void CDialogView::SetInkTankViewOnForPopup()
{
    if (IsPopupOrDetail())
        m_SupportView.SetInkTankViewOn();
    InformInktankState(m_SupportView.GetInkTankViewState());
}

void CDialogView::SetInkTankViewOffForPopup()
{
    if (IsPopupOrDetail())
        m_SupportView.SetInkTankViewOff();
    InformInktankState(m_SupportView.GetInkTankViewState());
}

// ArrangePanes calls this before it applies the layout. The maintenance pane's mode is touched
// only if that layout shows the pane.
void CDialogView::EnterSuppliesOnlyMode(bool withMaintenanceBox)
{
    m_InkTankView->MarkSuppliesOnly();
    if (withMaintenanceBox)
        m_pMaintenanceTankView->SetDisplayMode(CMaintenanceTankView::kFollowsMeterSwitch);
}

void CDialogView::ChangeDispTcode(const CString& reply)
{
    m_InkTankView->ChangeDispTcode(reply);
}

void CDialogView::SetUserMediaName(int position, ByteSpan reply)
{
    m_pMaintenanceTankView->SetUserMediaName(position, reply);
}

// As with the other colour handlers here, a null brush means that the control is not this pane's,
// so a caller can ask the panes in turn.
HBRUSH CDialogView::InkTankCtlColor(HDC dc, HWND control)
{
    return m_InkTankView->CtlColorStatic(dc, control);
}

HBRUSH CDialogView::SupportCtlColor(HDC dc, HWND control)
{
    return m_SupportView.CtlColorStatic(dc, control);
}

HBRUSH CDialogView::BatteryCtlColor(HDC dc, HWND control)
{
    return m_BatteryView->CtlColorStatic(dc, control);
}

HBRUSH CDialogView::MaintenanceTankCtlColor(HDC dc, HWND control)
{
    return m_pMaintenanceTankView->OnCtlColor(dc, control);
}

} // namespace kelv
