#pragma once

#include "platform/handles.h"
#include "platform/sync.h"

namespace kelv {

/// Sets an event whenever the thread of a window takes a message of a range, posted to that window, from its queue,
/// whatever the loop that took it does with it then. A window's own handler cannot tell that much: the system's dialog
/// loop, when a message that another thread sent has ended its dialog while it took the next message, drops the posted
/// message that it took, which may be another window's.
class TakenMessageWatch : Pinned
{
public:
    /// Watches nothing when the window is gone or the watch cannot be set up.
    TakenMessageWatch(HWND window, UINT first, UINT last, const Event& taken);
    ~TakenMessageWatch();

    bool IsWatching() const { return m_hook != nullptr; }

private:
    static LRESULT CALLBACK OnMessageTaken(int code, WPARAM removal, LPARAM message);

    HWND m_window;
    UINT m_first;
    UINT m_last;
    const Event& m_taken;
    HHOOK m_hook = nullptr;
};

} // namespace kelv
