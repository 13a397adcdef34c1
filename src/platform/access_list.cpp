#include "platform/access_list.h"

#include "platform/handles.h"

#include <cstddef>
#include <vector>

namespace kelv {
namespace {

class WellKnownSid
{
public:
    explicit WellKnownSid(WELL_KNOWN_SID_TYPE type)
    {
        DWORD size = sizeof m_sid;
        m_isMade = CreateWellKnownSid(type, nullptr, m_sid, &size);
    }

    PSID Get() { return m_isMade ? m_sid : nullptr; }

private:
    BYTE m_sid[SECURITY_MAX_SID_SIZE] = {};
    bool m_isMade = false;
};

bool IsSid(PSID sid)
{
    return sid && IsValidSid(sid);
}

// The entries of a protected descriptor, or nothing.
std::vector<BYTE> FullControlList(std::span<const PSID> holders)
{
    DWORD size = sizeof(ACL);
    for (const PSID holder : holders) {
        if (!IsSid(holder))
            return {};
        size += offsetof(ACCESS_ALLOWED_ACE, SidStart) + GetLengthSid(holder);
    }
    // An ACL is made of DWORDs; the heap's blocks are aligned for them.
    std::vector<BYTE> list(size);
    auto* const acl = reinterpret_cast<ACL*>(list.data());
    if (!InitializeAcl(acl, size, ACL_REVISION))
        return {};
    for (const PSID holder : holders) {
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS,
                                   holder))
            return {};
    }
    return list;
}

} // namespace

bool IsProcessElevated()
{
    UniqueHandle token;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) &&
           GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

Bytes ProtectedDescriptor(std::span<const PSID> holders, PSID owner)
{
    std::vector<BYTE> list = FullControlList(holders);
    SECURITY_DESCRIPTOR absolute{};
    if (list.empty() || (owner && !IsSid(owner)) ||
        !InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&absolute, TRUE, reinterpret_cast<ACL*>(list.data()), FALSE) ||
        !SetSecurityDescriptorControl(&absolute, SE_DACL_PROTECTED, SE_DACL_PROTECTED) ||
        (owner && !SetSecurityDescriptorOwner(&absolute, owner, FALSE)))
        return {};
    DWORD size = 0;
    MakeSelfRelativeSD(&absolute, nullptr, &size);
    Bytes relative(size);
    if (relative.empty() || !MakeSelfRelativeSD(&absolute, relative.data(), &size))
        return {};
    return relative;
}

Bytes PrivateFolderDescriptor(bool isElevated, PSID user)
{
    WellKnownSid system(WinLocalSystemSid);
    WellKnownSid administrators(WinBuiltinAdministratorsSid);
    if (isElevated) {
        const PSID holders[] = {system.Get(), administrators.Get()};
        return ProtectedDescriptor(holders, administrators.Get());
    }
    const PSID holders[] = {system.Get(), administrators.Get(), user};
    return ProtectedDescriptor(holders);
}

} // namespace kelv
