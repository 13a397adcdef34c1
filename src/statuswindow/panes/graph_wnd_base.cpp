/*
 * Creates and owns one child window whose content a derived class paints, and ties the window to
 * its object through GWLP_USERDATA. Create registers the window class if no name is given, makes
 * the window and then stores the object's pointer, which WindowProc reads to pass WM_PAINT on to
 * Paint.
 */
#include "statuswindow/panes/graph_wnd_base.h"

#include "ui/base_wnd.h"
#include "ui/gdi.h"
#include "ui/window_subclass.h"

namespace kelv {

CGraphWndBase::~CGraphWndBase()
{
    if (m_window) {
        // The derived part is already gone here, so messages sent by DestroyWindow must not find
        // the object and call its pure virtual Paint.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    // Windows refuses to unregister a class that still has a window, hence after DestroyWindow.
    if (m_registered)
        UnregisterClassW(kClassName, m_module);
}

bool CGraphWndBase::RegisterWndClass(const WNDCLASSW& windowClass)
{
    if (!RegisterClassW(&windowClass))
        return false;
    m_registered = true;
    return true;
}

bool CGraphWndBase::Create(const wchar_t* className, const wchar_t* name, DWORD style, const RECT& place, HWND parent,
                           UINT id)
{
    if (!className) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = m_module;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // The parameter is set too, so that CreateWindowExW below uses the class just registered.
        windowClass.lpszClassName = className = kClassName;
        if (!RegisterWndClass(windowClass)) {
            OnRegisterFailed();
            return false;
        }
    }

    m_window = CreateWindowExW(0, className, name, style | WS_CHILD, place.left, place.top, Width(place), Height(place),
                               parent, reinterpret_cast<HMENU>(UINT_PTR{id}), m_module, nullptr);
    // Messages sent during creation arrive before the pointer is stored, and WindowProc leaves
    // them to DefWindowProcW.
    if (m_window)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_window != nullptr;
}

LRESULT CALLBACK CGraphWndBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const graph = reinterpret_cast<CGraphWndBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (graph && message == WM_PAINT) {
        // The temporary PaintDC lives until the end of the statement, so it outlasts Paint.
        graph->Paint(PaintDC(window).Get());
        return 0;
    }
    // The window may die with its parent before the object does; the destructor must then not
    // destroy it again.
    if (graph && message == WM_NCDESTROY)
        graph->m_window = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
}

bool CGraphWndBase::Show(bool show)
{
    if (!m_window)
        return false;
    const bool previous = std::exchange(m_visible, show);
    if (previous != show) {
        ShowWindow(m_window, show ? SW_SHOW : SW_HIDE);
        Invalidate();
    }
    return previous;
}

bool CGraphWndBase::PlaceOver(HWND control)
{
    const RECT place = RectInParent(control);
    return MoveTo(place.left, place.top);
}

bool CGraphWndBase::MoveBy(int dx, int dy)
{
    const RECT place = RectInParent(m_window);
    return MoveTo(place.left + dx, place.top + dy);
}

bool CGraphWndBase::MoveTo(LONG x, LONG y)
{
    return m_window && SetWindowPos(m_window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGraphWndBase::Invalidate() const
{
    Repaint(m_window, false);
}

} // namespace kelv
