#include "platform/thread.h"

#include "platform/guard.h"

#include <process.h>

#include <memory>

namespace kelv {
namespace {

bool WaitHandlingSentMessages(HANDLE object, DWORD milliseconds)
{
    const ULONGLONG start = GetTickCount64();
    for (DWORD left = milliseconds;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1)
            return result == WAIT_OBJECT_0;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (milliseconds != INFINITE) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            left = elapsed < milliseconds ? milliseconds - static_cast<DWORD>(elapsed) : 0;
        }
    }
}

} // namespace

bool Thread::Start(std::function<void()> work)
{
    if (!Join())
        return false;
    m_work = std::move(work);
    m_thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, this, 0, nullptr)));
    return static_cast<bool>(m_thread);
}

bool Thread::Join(DWORD milliseconds)
{
    if (!IsRunning()) {
        m_thread.Reset();
        return true;
    }
    if (GetThreadId(m_thread.Get()) == GetCurrentThreadId())
        return false;

    // A message that is handled during the wait may join this thread too, and close its handle.
    UniqueHandle own;
    const HANDLE process = GetCurrentProcess();
    const bool isDuplicated = DuplicateHandle(process, Get(), process, own.Put(), SYNCHRONIZE, FALSE, 0);
    if (isDuplicated ? !WaitHandlingSentMessages(own.Get(), milliseconds)
                     : WaitForSingleObject(Get(), milliseconds) != WAIT_OBJECT_0)
        return false;
    if (!IsRunning())
        m_thread.Reset();
    return true;
}

bool Thread::IsRunning() const
{
    return m_thread && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

unsigned __stdcall Thread::Run(void* self)
{
    GuardExport(static_cast<Thread*>(self)->m_work);
    return 0;
}

namespace {

struct DetachedWork
{
    std::function<void()> work;
    HMODULE module = nullptr;
};

void RunOwned(std::unique_ptr<DetachedWork> detached)
{
    GuardExport(detached->work);
}

// Not the C run time's thread start: this thread ends in FreeLibraryAndExitThread, never by returning to it.
DWORD WINAPI RunDetached(void* parameter)
{
    const HMODULE module = static_cast<DetachedWork*>(parameter)->module;
    RunOwned(std::unique_ptr<DetachedWork>(static_cast<DetachedWork*>(parameter)));
    FreeLibraryAndExitThread(module, 0);
}

} // namespace

DWORD StartDetached(std::function<void()> work)
{
    // Made before the reference is taken, since making it may throw.
    auto detached = std::make_unique<DetachedWork>(DetachedWork{.work = std::move(work)});
    const auto failure = [] {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    };
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const wchar_t*>(&RunDetached),
                            &detached->module))
        return failure();
    const UniqueHandle thread(CreateThread(nullptr, 0, RunDetached, detached.get(), 0, nullptr));
    if (!thread) {
        const DWORD error = failure();
        FreeLibrary(detached->module);
        return error;
    }
    [[maybe_unused]] DetachedWork* const ownedByTheThread = detached.release();
    return ERROR_SUCCESS;
}

} // namespace kelv
