#pragma once

#include "platform/handles.h"

#include <windows.h>

namespace kelv {

// A kernel object that is locked by waiting for it.
class CLockObject
{
public:
    virtual ~CLockObject() = default;

    // False after the time-out, and for a mutex that its owner abandoned.
    bool Lock(DWORD timeoutMs = INFINITE) { return WaitForSingleObject(Handle(), timeoutMs) == WAIT_OBJECT_0; }
    virtual bool Unlock() = 0;
    // For objects that count; the others have nothing to do.
    virtual bool UnlockCount(LONG /*count*/, LONG* /*previousCount*/) { return true; }

protected:
    explicit CLockObject(HANDLE object) : m_object(object) {}
    HANDLE Handle() const { return m_object.Get(); }

private:
    UniqueHandle m_object;
};

// A mutex without a name. The thread that holds it may lock it again.
class CMutexLock final : public CLockObject
{
public:
    CMutexLock() : CLockObject(CreateMutexW(nullptr, FALSE, nullptr)) {}
    bool Unlock() override { return Handle() && ReleaseMutex(Handle()); }
};

// Holds a lock object, which may be null, until the end of the scope.
class CScopedLock
{
public:
    explicit CScopedLock(CLockObject* object) : m_object(object) { Lock(); }
    ~CScopedLock() { Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

    bool Lock()
    {
        m_acquired = m_object && m_object->Lock();
        return m_acquired;
    }

    // Both are true when the lock is not held afterwards.
    bool Unlock()
    {
        m_acquired = m_acquired && !m_object->Unlock();
        return !m_acquired;
    }

    bool UnlockCount(LONG count, LONG* previousCount)
    {
        m_acquired = m_acquired && !m_object->UnlockCount(count, previousCount);
        return !m_acquired;
    }

private:
    CLockObject* m_object;
    bool m_acquired = false;
};

} // namespace kelv
