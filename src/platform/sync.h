#pragma once

#include "platform/handles.h"

namespace kelv {

// A lock within the process, which its holder may take again.
class CCriticalSection : Pinned
{
public:
    CCriticalSection() { InitializeCriticalSection(&m_section); }
    ~CCriticalSection() { DeleteCriticalSection(&m_section); }

    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section{};
};

class [[nodiscard]] CriticalSectionLock : Pinned
{
public:
    explicit CriticalSectionLock(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
    ~CriticalSectionLock() { m_section.Unlock(); }

private:
    CCriticalSection& m_section;
};

// An unnamed event, at first not set.
class Event
{
public:
    enum class Kind { AutoReset, ManualReset };

    explicit Event(Kind kind = Kind::ManualReset)
        : m_event(CreateEventW(nullptr, kind == Kind::ManualReset, FALSE, nullptr))
    {
    }

    void Set() const { SetEvent(Get()); }
    void Reset() const { ResetEvent(Get()); }
    // True when the event was set in time.
    bool Wait(DWORD milliseconds = INFINITE) const { return WaitForSingleObject(Get(), milliseconds) == WAIT_OBJECT_0; }
    HANDLE Get() const { return m_event.Get(); }

private:
    UniqueHandle m_event;
};

// Holds a named mutex for a scope. One that its last owner abandoned counts as acquired.
class [[nodiscard]] NamedMutexLock : Pinned
{
public:
    explicit NamedMutexLock(const wchar_t* name, DWORD milliseconds = INFINITE,
                            SECURITY_ATTRIBUTES* security = nullptr);
    ~NamedMutexLock();

    bool IsHeld() const { return m_isHeld; }

private:
    UniqueHandle m_mutex;
    bool m_isHeld = false;
};

// A named mutex whose mere existence tells other threads and processes that something is going on.
class InstanceMarker
{
public:
    enum class State { First, AlreadyExists, Failed };

    // Keeps the mutex open only when this is the first.
    explicit InstanceMarker(const wchar_t* name, SECURITY_ATTRIBUTES* security = nullptr);

    State GetState() const { return m_state; }
    bool IsFirst() const { return m_state == State::First; }

private:
    UniqueHandle m_mutex;
    State m_state = State::Failed;
};

// Whether a mutex of that name exists that this process may open with `access`.
bool NamedMutexExists(const wchar_t* name, ACCESS_MASK access = SYNCHRONIZE);

// Security attributes made from a descriptor in its text form (SDDL).
class SecurityAttributes : Pinned
{
public:
    explicit SecurityAttributes(const wchar_t* descriptor);

    // Null, which means default security, when the text was refused.
    SECURITY_ATTRIBUTES* Get() { return m_descriptor ? &m_attributes : nullptr; }

private:
    UniqueLocal<> m_descriptor;
    SECURITY_ATTRIBUTES m_attributes{};
};

} // namespace kelv
