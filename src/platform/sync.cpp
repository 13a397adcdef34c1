#include "platform/sync.h"

#include <sddl.h>

namespace kelv {

NamedMutexLock::NamedMutexLock(const wchar_t* name, DWORD milliseconds, SECURITY_ATTRIBUTES* security)
    : m_mutex(CreateMutexW(security, FALSE, name))
{
    if (!m_mutex)
        return;
    const DWORD result = WaitForSingleObject(m_mutex.Get(), milliseconds);
    m_isHeld = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

NamedMutexLock::~NamedMutexLock()
{
    if (m_isHeld)
        ReleaseMutex(m_mutex.Get());
}

InstanceMarker::InstanceMarker(const wchar_t* name, SECURITY_ATTRIBUTES* security)
{
    SetLastError(ERROR_SUCCESS);
    UniqueHandle mutex(CreateMutexW(security, FALSE, name));
    const DWORD error = GetLastError();
    // Access is denied when another account made the mutex.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        m_state = State::AlreadyExists;
    } else if (mutex) {
        m_state = State::First;
        m_mutex = std::move(mutex);
    }
}

bool NamedMutexExists(const wchar_t* name, ACCESS_MASK access)
{
    return static_cast<bool>(UniqueHandle(OpenMutexW(access, FALSE, name)));
}

SecurityAttributes::SecurityAttributes(const wchar_t* descriptor)
{
    ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1, m_descriptor.Put(), nullptr);
    m_attributes = {sizeof(m_attributes), m_descriptor.Get(), FALSE};
}

} // namespace kelv
