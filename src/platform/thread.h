#pragma once

#include "platform/handles.h"

#include <functional>

namespace kelv {

// A worker thread that ends before its owner does: the destructor joins it, so tell it to stop first, and declare it
// after the members that it uses. An exception that leaves the work ends the thread, not the process.
class Thread : Pinned
{
public:
    Thread() = default;
    explicit Thread(std::function<void()> work) { Start(std::move(work)); }
    ~Thread() { Join(); }

    // Joins the earlier thread, if any. False when no thread could be made.
    bool Start(std::function<void()> work);
    // True when no thread is left. Messages that other threads send to this one are handled meanwhile, so a worker
    // that is inside SendMessage cannot deadlock its owner.
    bool Join(DWORD milliseconds = INFINITE);
    bool IsRunning() const;
    HANDLE Get() const { return m_thread.Get(); }

private:
    static unsigned __stdcall Run(void* self);

    std::function<void()> m_work;
    UniqueHandle m_thread;
};

} // namespace kelv
