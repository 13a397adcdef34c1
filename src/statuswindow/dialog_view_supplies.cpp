// The container's consumables: their switch, the replies that they show, and their colours.
#include "statuswindow/dialog_view.h"

#include "common/trace_log.h"

namespace kelv {

void CDialogView::InformInktankState(bool shown)
{
    m_CtrlBtnView.InformInktankState(shown);
    m_TipView.InformInktankState(shown);
}

void CDialogView::SetInkTankViewCtrlButton(bool wanted, bool toggleMode, DialogType type)
{
    m_SupportView.ShowInkTankViewCtrlButton(wanted, toggleMode, type);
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

bool CDialogView::ToggleInkTankViewState()
{
    m_SupportView.ToggleInkTankViewState();
    InformInktankState(m_SupportView.GetInkTankViewState());
    return m_SupportView.GetInkTankViewState();
}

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

void CDialogView::EnterSuppliesOnlyMode(bool) {}

void CDialogView::ChangeDispTcode(const CString&) {}

void CDialogView::SetUserMediaName(int, ByteSpan) {}

HBRUSH CDialogView::InkTankCtlColor(HDC, HWND)
{
    return nullptr;
}

HBRUSH CDialogView::SupportCtlColor(HDC dc, HWND control)
{
    return m_SupportView.CtlColorStatic(dc, control);
}

HBRUSH CDialogView::BatteryCtlColor(HDC, HWND)
{
    return nullptr;
}

HBRUSH CDialogView::MaintenanceTankCtlColor(HDC, HWND)
{
    return nullptr;
}

} // namespace kelv
