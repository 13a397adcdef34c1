#include "statuswindow/panes/view_base.h"

#include "app/application.h"
#include "modeldata/load_depend_xml.h"
#include "ui/base_wnd.h"
#include "ui/gdi.h"

#include <utility>

namespace kelv {
namespace {

int FrameThickness()
{
    return GetSystemMetrics(SM_CYDLGFRAME);
}

} // namespace

bool CViewBase::Initialize(HWND dialog, HINSTANCE resources)
{
    m_dialog = dialog;
    m_resources = resources;
    return true;
}

bool CViewBase::EnableWindow(bool enable)
{
    return std::exchange(m_enabled, enable);
}

bool CViewBase::ShowWindow(bool show)
{
    return std::exchange(m_visible, show);
}

SIZE CViewBase::GetViewSize() const
{
    return {Width(m_isWinRect), Height(m_isWinRect)};
}

HWND CViewBase::Item(int id) const
{
    return m_dialog && id != kBottomOfWindow ? GetDlgItem(m_dialog, id) : nullptr;
}

void CViewBase::ShowItems(std::initializer_list<int> ids, bool show) const
{
    for (const int id : ids) {
        if (const HWND control = Item(id))
            ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void CViewBase::EnableItems(std::initializer_list<int> ids, bool enable) const
{
    for (const int id : ids) {
        if (const HWND control = Item(id))
            ::EnableWindow(control, enable);
    }
}

void CViewBase::MoveItems(std::initializer_list<int> ids, POINT by) const
{
    for (const int id : ids)
        MoveControl(Item(id), by.x, by.y);
}

void CViewBase::MoveControl(HWND control, int dx, int dy) const
{
    if (!control)
        return;
    const RECT place = RectInParent(control);
    SetWindowPos(control, nullptr, place.left + dx, place.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ItemState CViewBase::StateOfItem(int id) const
{
    const HWND control = Item(id);
    if (!control)
        return {};
    // The control's own flag: a state that is read and written back must survive while the whole window is hidden.
    return {.enabled = IsWindowEnabled(control) != FALSE,
            .shown = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0};
}

ItemState CViewBase::ApplyItemState(int id, ItemState wanted) const
{
    const ItemState state{.enabled = wanted.enabled && m_enabled, .shown = wanted.shown && m_visible};
    EnableItems({id}, state.enabled);
    ShowItems({id}, state.shown);
    return state;
}

int CViewBase::TopOf(int id) const
{
    RECT window{};
    GetWindowRect(m_dialog, &window);
    RECT control{};
    return GetWindowRect(Item(id), &control) ? control.top - window.top : Height(window) - FrameThickness();
}

void CViewBase::MeasureBand(int topMarker, int bottomMarker)
{
    RECT window{};
    GetWindowRect(m_dialog, &window);
    m_isWin_x = FrameThickness();
    m_isWin_y = TopOf(topMarker);
    m_isWinRect = {m_isWin_x, 0, Width(window) - m_isWin_x, TopOf(bottomMarker) - m_isWin_y};
}

POINT CViewBase::MoveOrigin(int x, int y)
{
    return {x - std::exchange(m_isWin_x, x), y - std::exchange(m_isWin_y, y)};
}

POINT FirstPaneOrigin()
{
    return {FrameThickness(), FrameThickness() + GetSystemMetrics(SM_CYCAPTION)};
}

bool IsPictureDesign()
{
    return GetApp().profile.KELV_MODE == kPictureDesignMode;
}

bool IsFlatUI()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml && xml->commonInfo.FlatUI == 1;
}

} // namespace kelv
