// The container's dialog types: which panes are shown, and the window's size and place.
#include "statuswindow/dialog_view.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "notices/ink_info_dlg.h"
#include "statuswindow/pane_layout.h"
#include "statuswindow/panes/battery_view.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/maintenance_tank_view.h"
#include "ui/foreground.h"
#include "ui/gdi.h"
#include "ui/monitor_position.h"

namespace kelv {
namespace {

constexpr DWORD kMinimisedMilliseconds = 400;

// A layout that names no view type leaves the pane's own one as it was, while visibility and
// enabling are set every time.
void Apply(CViewBase& pane, const PaneState& state)
{
    pane.m_nViewType = state.viewType.value_or(pane.m_nViewType);
    pane.ShowWindow(state.shown);
    pane.EnableWindow(state.enabled);
}

// The part of the user's monitor that a window may fill, from top to bottom in screen coordinates.
struct VerticalRange
{
    int top = 0;
    int bottom = 0;
};

// On another monitor the window is kept within that monitor's work area, by its top and bottom: its height alone
// would be taken for a bottom edge on the screen, which lies elsewhere for a monitor below or above the primary one.
VerticalRange UsableRange()
{
    MONITORINFO monitor{.cbSize = sizeof monitor};
    // The monitor is the one with the foreground window, which need not be this window. A failed
    // query, the primary monitor or an empty work area falls through to the primary range.
    if (GetMonitorInfoW(MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTONEAREST), &monitor) &&
        !(monitor.dwFlags & MONITORINFOF_PRIMARY) && Height(monitor.rcWork) > 0)
        return {monitor.rcWork.top, monitor.rcWork.bottom};
    return {0, PrimaryWorkArea().cy};
}

void RaiseWithoutFocus(HWND window)
{
    // A process that may not take the foreground still gets there by being restored.
    if (GetForegroundWindow() != window && !AllowSetForegroundWindow(GetCurrentProcessId()) &&
        GetLastError() == ERROR_ACCESS_DENIED) {
        ShowWindow(window, SW_MINIMIZE);
        // This blocks the window's thread, so no message is handled between minimising and
        // restoring.
        Sleep(kMinimisedMilliseconds);
        ShowWindow(window, SW_RESTORE);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Going topmost and straight back lifts the window above the ordinary ones without leaving it
    // pinned there, and SWP_NOACTIVATE leaves the focus where it is.
    for (const HWND band : {HWND_TOPMOST, HWND_NOTOPMOST})
        SetWindowPos(window, band, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

} // namespace

DialogType CDialogView::ChangeDialogType(DialogType type)
{
    CNestLog log(L"CDialogView::ChangeDialogType");
    const DialogType previous = std::exchange(m_type, type);
    // The ink pane's visibility stands for the layout last applied. When it differs from the
    // support pane's switch, the same type is laid out again, which is how a toggled switch takes
    // effect.
    if (type == previous && m_InkTankView->IsVisible() == m_SupportView.GetInkTankViewState())
        return previous;

    UpdateTitle(SIZE_RESTORED);
    // Restored first, since a minimised window's controls have no place to be measured from.
    if (IsIconic(m_dialog))
        ShowWindow(m_dialog, SW_RESTORE);
    if (type != KELV_DLGTYPE_DETAIL)
        m_InkInfoDlg->Close();
    // The order matters: ArrangePanes settles the main button that UpdateSystemMenu reads and the
    // visibility that ChangeDialogSize stacks by, and PositionAutoAdjust needs the new height.
    ArrangePanes();
    UpdateSystemMenu();
    ChangeDialogSize();
    PositionAutoAdjust();
    ChangeDefaultZOrder(type);

    // The progress type is raised without activation, so no control is given the focus for it.
    if (IsSimpleType(type))
        m_SimpleStatusView.SetDefaultFocus();
    else if (type != KELV_DLGTYPE_PROGRESS)
        m_CtrlBtnView.SetDefaultFocus();
    return previous;
}

void CDialogView::ArrangePanes()
{
    const ModelProfile& profile = GetApp().profile;
    const bool consumables = m_SupportView.GetInkTankViewState();
    const PaneLayout layout = LayoutFor(m_type, consumables, profile);

    if (layout.status.viewType)
        m_StatusView.SetLayoutMode(*layout.status.viewType);
    if (m_type == KELV_DLGTYPE_ZMODE)
        EnterSuppliesOnlyMode(layout.maintenanceBox.shown);
    if (layout.status.shown && profile.ConsumablesViewCtrl != 0)
        m_CtrlBtnView.InformInktankState(consumables);
    if (m_type == KELV_DLGTYPE_PROGRESS)
        m_TipView.InformInktankState(consumables);

    Apply(m_StatusView, layout.status);
    Apply(m_ProgressView, layout.progress);
    Apply(m_SupportView, layout.support);
    Apply(*m_InkTankView, layout.inkTank);
    Apply(m_CtrlBtnView, layout.buttons);
    Apply(m_TipView, layout.tips);
    Apply(*m_pMaintenanceTankView, layout.maintenanceBox);
    Apply(*m_BatteryView, layout.battery);
    Apply(m_SimpleStatusView, layout.simple);

    if (layout.buttons.shown) {
        // Only the pop-up type keeps Stop. Elsewhere it becomes Close in m_buttons itself, so the
        // simple pane, the system menu and ShownButtons all see the replacement.
        if (m_type != KELV_DLGTYPE_POPUP && m_buttons.main == ButtonId::Stop)
            m_buttons.main = ButtonId::Close;
        m_CtrlBtnView.SetButtons(m_buttons);
    }
    if (layout.simple.shown)
        m_SimpleStatusView.SetActionButton(m_buttons.main);
}

void CDialogView::UpdateSystemMenu() const
{
    const bool suppliesOnly = m_type == KELV_DLGTYPE_ZMODE;
    const HMENU menu = GetSystemMenu(m_dialog, FALSE);
    // The main button must be settled by now: outside the supplies-only type, or with another main
    // button, the menu's Close stays grey.
    EnableMenuItem(menu, SC_CLOSE, suppliesOnly && m_buttons.main == ButtonId::Close ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MINIMIZE, suppliesOnly ? MF_GRAYED : MF_ENABLED);
    const LONG style = GetWindowLongW(m_dialog, GWL_STYLE);
    // The style bit goes along with the menu item, so that the title bar offers no minimising
    // either.
    SetWindowLongW(m_dialog, GWL_STYLE, suppliesOnly ? style & ~WS_MINIMIZEBOX : style | WS_MINIMIZEBOX);
}

void CDialogView::ChangeDialogSize()
{
    if (!m_dialog)
        return;
    auto [x, y] = FirstPaneOrigin();
    // Hidden panes take no room. From y = 10, visible panes 50 and 80 high end at y = 140, and the
    // window becomes 140 plus the frame high, with its width unchanged.
    for (CViewBase* pane : m_panes) {
        if (pane->IsVisible()) {
            pane->SetViewPos(x, y);
            y += pane->GetViewSize().cy;
        }
    }
    RECT window{};
    GetWindowRect(m_dialog, &window);
    m_windowSize = {Width(window), y + GetSystemMetrics(SM_CYDLGFRAME)};
    SetWindowPos(m_dialog, nullptr, 0, 0, m_windowSize.cx, m_windowSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_dialog, nullptr, TRUE);
}

void CDialogView::PositionAutoAdjust() const
{
    RECT window{};
    GetWindowRect(m_dialog, &window);
    const VerticalRange screen = UsableRange();
    int top = window.top;
    // A window from 700 to 1100 on a range ending at 1040 moves up by 60, to 640. The hidden type
    // is not moved for this.
    if (window.bottom > screen.bottom && m_type != KELV_DLGTYPE_HIDEPROGRESS)
        top -= window.bottom - screen.bottom;
    // This must follow the shift, which puts the top of a window taller than the range above it.
    // For a range of 0 to 768, a window from 100 to 1000 is first given -132 and then 0, so that
    // its title stays reachable and its bottom hangs over.
    if (Height(window) > screen.bottom - screen.top && IsPopupOrDetail())
        top = screen.top;
    if (top != window.top)
        SetWindowPos(m_dialog, nullptr, window.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CDialogView::ChangeDefaultZOrder(DialogType type) const
{
    if (!zOrderEnabled)
        return false;
    // KELV_DLGTYPE_NONE stands for the current type; if that is also KELV_DLGTYPE_NONE, the
    // default branch shows the window and brings it to the foreground.
    switch (type == KELV_DLGTYPE_NONE ? m_type : type) {
    case KELV_DLGTYPE_HIDEPROGRESS:
        ShowWindow(m_dialog, SW_HIDE);
        return true;
    case KELV_DLGTYPE_PROGRESS:
        RaiseWithoutFocus(m_dialog);
        break;
    default:
        SetWindowPos(m_dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
        SetForegroundWindow(m_dialog);
    }
    FindPromoDialogWindow(GetApp().baseInfo.printerName);
    return true;
}

bool CDialogView::IsPopupOrDetail() const
{
    return m_type == KELV_DLGTYPE_POPUP || m_type == KELV_DLGTYPE_DETAIL;
}

} // namespace kelv
