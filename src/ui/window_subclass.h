#pragma once

#include "platform/handles.h"

#include <windows.h>
#include <functional>

namespace kelv {

// Routes a control's messages to a handler, through GWLP_USERDATA. The window and this object may go in either order.
class WindowSubclass : Pinned
{
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    WindowSubclass() = default;
    // Gives the control its own procedure back when this object goes first: a control that outlived it would otherwise
    // send each message on to freed memory.
    ~WindowSubclass() { Detach(); }

    // A null window, such as a control that the template lacks, is ignored.
    void Attach(HWND window, Handler handler);

    LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
    Handler m_handler;
};

// A window timer that ends with its owner.
class WindowTimer : Pinned
{
public:
    explicit WindowTimer(UINT_PTR id) : m_id(id) {}
    ~WindowTimer() { Stop(); }

    // Starts anew when it is already running.
    void Start(HWND window, UINT milliseconds);
    void Stop();
    bool IsRunning() const { return m_window != nullptr; }
    bool IsTick(UINT message, WPARAM wParam) const { return IsRunning() && message == WM_TIMER && wParam == m_id; }
    // For a timer that is to tick once: true, and the timer is stopped, when WM_TIMER has brought its id.
    bool Expire(UINT_PTR id);

private:
    UINT_PTR m_id;
    HWND m_window = nullptr;
};

// InvalidateRect for the whole of a window that may be null, which to the system would mean every window.
void Repaint(HWND window, bool erase);

} // namespace kelv
