/*
 * Diverts one control's messages to a handler, and runs window timers that stop with their owner.
 * Attach leaves a pointer to the object in the window's user data, from which Dispatch finds the
 * handler again, and CallPrevious passes a message on to the procedure that was replaced.
 */
#include "ui/window_subclass.h"

namespace kelv {

void WindowSubclass::Attach(HWND window, Handler handler)
{
    if (!window)
        return;
    Detach();
    m_window = window;
    m_handler = std::move(handler);
    // The pointer goes in before the procedure, since Dispatch answers 0 to a message that finds
    // no pointer. Detach undoes the two in the opposite order for the same reason.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Dispatch)));
}

void WindowSubclass::Detach()
{
    if (!m_window)
        return;
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    m_window = nullptr;
}

LRESULT WindowSubclass::CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return CallWindowProcW(m_previous, window, message, wParam, lParam);
}

LRESULT CALLBACK WindowSubclass::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const self = reinterpret_cast<WindowSubclass*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return 0;
    if (message != WM_NCDESTROY)
        return self->m_handler(window, message, wParam, lParam);

    // The control's own procedure frees its data on this message, whatever the handler passes on. The object lets go
    // first: the handle may name another window by the time that the object ends.
    self->Detach();
    // Detach leaves m_previous set, so the message can still be passed on.
    return self->CallPrevious(window, message, wParam, lParam);
}

void WindowTimer::Start(HWND window, UINT milliseconds)
{
    Stop();
    if (window && SetTimer(window, m_id, milliseconds, nullptr))
        m_window = window;
}

bool WindowTimer::Expire(UINT_PTR id)
{
    // Asked before Stop, which clears the window that IsTick depends on.
    const bool isTick = IsTick(WM_TIMER, id);
    if (isTick)
        Stop();
    return isTick;
}

void WindowTimer::Stop()
{
    if (m_window)
        KillTimer(m_window, m_id);
    m_window = nullptr;
}

void Repaint(HWND window, bool erase)
{
    if (window)
        InvalidateRect(window, nullptr, erase);
}

} // namespace kelv
