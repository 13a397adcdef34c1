/*
 * Connects the two-battery controls to the status window: it passes on calls to enable, show,
 * move, colour and update them. Initialize asks once whether the model has two batteries, and the
 * other overrides do nothing but log when it has not, so Initialize has to run first.
 */
#include "statuswindow/panes/battery_view.h"

#include "common/trace_log.h"
#include "status/printer_status.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {

bool CBatteryView::IsActive(const wchar_t* operation) const
{
    if (!m_hasTwo)
        CNestLog(operation).Write(L"BatteryNum =! 2, return\n");
    return m_hasTwo;
}

bool CBatteryView::Initialize(HWND dialog, HINSTANCE resources)
{
    m_hasTwo = CBatteryCtrl::ModelHasTwo();
    // Lacking a second battery is no failure, hence true; the base class and the controls then
    // stay uninitialised.
    if (!IsActive(L"CBatteryView::Initialize()"))
        return true;
    CViewBase::Initialize(dialog, resources);
    m_batteries.Initialize(dialog);
    MeasureBand(IDC_BOX_END, IDC_BATTERY_END);
    ShowItems({IDC_BOX_END, IDC_BATTERY_END}, false);
    return true;
}

void CBatteryView::EnableBatteries(bool enable)
{
    m_batteries.EnableWindow(enable);
    m_batteries.EnableWindow2ndBattery(enable);
}

bool CBatteryView::EnableWindow(bool enable)
{
    if (!IsActive(L"CBatteryView::EnableWindow()"))
        return true;
    EnableBatteries(enable);
    return CViewBase::EnableWindow(enable);
}

bool CBatteryView::ShowWindow(bool show)
{
    if (!IsActive(L"CBatteryView::ShowWindow()"))
        return true;
    m_batteries.ShowWindow(show);
    return CViewBase::ShowWindow(show);
}

void CBatteryView::SetViewPos(int x, int y)
{
    if (!IsActive(L"CBatteryView::SetViewPos()"))
        return;
    // The controls are moved by a distance, not to a position, so the new origin is first turned
    // into an offset.
    const POINT by = MoveOrigin(x, y);
    m_batteries.SetCtrlPos(by.x, by.y);
}

void CBatteryView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    if (!IsActive(L"CBatteryView::SetViewStatus()"))
        return;
    // The record is handed over first; then the presence of a status decides whether both
    // batteries are enabled.
    m_batteries.SetViewStatus(status);
    EnableBatteries(status.HasStatus());
}

HBRUSH CBatteryView::CtlColorStatic(HDC dc, HWND control) const
{
    return IsActive(L"CBatteryView::CtlColorStatic()") ? m_batteries.OnCtlColor(dc, control) : nullptr;
}

} // namespace kelv
