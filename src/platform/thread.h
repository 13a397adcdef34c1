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

// Runs `work` on a thread that nobody joins, for work that must outlast its caller and must hold up neither it nor the
// library's unload, such as removing what a program leaves in use. The thread holds a reference on this module, taken
// before it starts and given back with FreeLibraryAndExitThread once the work and what it captured are gone: a host's
// FreeLibrary meanwhile returns at once and leaves the module mapped under the thread, and the last reference unloads
// it. Nothing joins it at unload either: a DllMain that waited for a thread would wait under the loader lock, which
// the thread's own end needs ("Dynamic-Link Library Best Practices"). When the process ends first, the thread ends
// with it, and its work is left undone. ERROR_SUCCESS once the thread runs; otherwise, with nothing run, why no thread
// could be made, which no clean-up after the failure has overwritten.
[[nodiscard]] DWORD StartDetached(std::function<void()> work);

} // namespace kelv
