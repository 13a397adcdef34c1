#pragma once

#include <windows.h>

#include <chrono>

namespace kelv {

// One timer of a window, which knows whether it runs. The window's end is the timer's too.
class DetailTimer
{
public:
    explicit DetailTimer(UINT_PTR id) : m_id(id) {}

    void Start(HWND window, std::chrono::milliseconds period)
    {
        m_window = SetTimer(window, m_id, static_cast<UINT>(period.count()), nullptr) ? window : nullptr;
    }

    void Stop()
    {
        if (m_window)
            KillTimer(m_window, m_id);
        m_window = nullptr;
    }

    bool IsRunning() const { return m_window != nullptr; }

    // For WM_TIMER: true, and the timer is stopped, when `id` is this one's.
    bool Expire(UINT_PTR id)
    {
        if (id != m_id || !IsRunning())
            return false;
        Stop();
        return true;
    }

private:
    UINT_PTR m_id;
    HWND m_window = nullptr;
};

} // namespace kelv
