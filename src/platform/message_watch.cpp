#include "platform/message_watch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kelv {
namespace {

// The hook runs on the window's thread, the watches are made and ended on others.
std::mutex g_watchesLock;
std::vector<const TakenMessageWatch*> g_watches;

} // namespace

TakenMessageWatch::TakenMessageWatch(HWND window, UINT first, UINT last, const Event& taken)
    : m_window(window), m_first(first), m_last(last), m_taken(taken)
{
    // Without a thread the hook would be one of every thread of the desktop.
    const DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    if (thread == 0)
        return;
    const std::lock_guard lock(g_watchesLock);
    m_hook = SetWindowsHookExW(WH_GETMESSAGE, OnMessageTaken, nullptr, thread);
    if (m_hook)
        g_watches.push_back(this);
}

TakenMessageWatch::~TakenMessageWatch()
{
    if (!m_hook)
        return;
    {
        const std::lock_guard lock(g_watchesLock);
        std::erase(g_watches, this);
    }
    UnhookWindowsHookEx(m_hook);
}

LRESULT CALLBACK TakenMessageWatch::OnMessageTaken(int code, WPARAM removal, LPARAM message)
{
    const auto* taken = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && (removal & PM_REMOVE) && taken) {
        const std::lock_guard lock(g_watchesLock);
        for (const TakenMessageWatch* watch : g_watches) {
            if (taken->hwnd == watch->m_window && taken->message >= watch->m_first && taken->message <= watch->m_last)
                watch->m_taken.Set();
        }
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

} // namespace kelv
