#include "platform/access_list.h"

#include "platform/handles.h"

#include <cstddef>
#include <vector>

namespace kelv {
namespace {

bool IsSid(PSID sid)
{
    return sid && IsValidSid(sid);
}

// What the user's programs may do in the folder, and in what is made inside: list it.
constexpr DWORD kList = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// With an unelevated process, also read and run what is there, and remove it and the folder.
constexpr DWORD kReadRunAndRemove = kList | DELETE | FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
// For what is made inside alone, not for the folder itself.
constexpr DWORD kInsideOnly = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE;

// The entries of a protected descriptor, or nothing.
std::vector<BYTE> ListOf(std::span<const Grant> grants)
{
    DWORD size = sizeof(ACL);
    for (const Grant& grant : grants) {
        if (!IsSid(grant.holder))
            return {};
        size += offsetof(ACCESS_ALLOWED_ACE, SidStart) + GetLengthSid(grant.holder);
    }
    // An ACL is made of DWORDs; the heap's blocks are aligned for them.
    std::vector<BYTE> list(size);
    auto* const acl = reinterpret_cast<ACL*>(list.data());
    if (!InitializeAcl(acl, size, ACL_REVISION))
        return {};
    for (const Grant& grant : grants) {
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, grant.inheritance, grant.rights, grant.holder))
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

Bytes ProtectedDescriptor(std::span<const Grant> grants, PSID owner)
{
    std::vector<BYTE> list = ListOf(grants);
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

Bytes ProtectedDescriptor(std::span<const PSID> holders, PSID owner)
{
    std::vector<Grant> grants;
    for (const PSID holder : holders)
        grants.push_back({.holder = holder});
    return ProtectedDescriptor(grants, owner);
}

PrivateFolderAccess PrivateFolderAccessFor(bool isElevated, PSID user)
{
    WellKnownSid system(WinLocalSystemSid);
    WellKnownSid administrators(WinBuiltinAdministratorsSid);
    if (isElevated) {
        std::vector<Grant> grants = {{.holder = system.Get()}, {.holder = administrators.Get()}};
        // Removing what the folder holds, never the folder itself: a folder that was let go (PrivateFolder::Release)
        // keeps its name, which the user's programs could otherwise take for a folder of their own in the same place.
        if (IsSid(user)) {
            grants.push_back({.holder = user, .rights = kList});
            grants.push_back({.holder = user, .rights = DELETE, .inheritance = kInsideOnly});
        }
        Bytes list = ProtectedDescriptor(grants, administrators.Get());
        return {.made = list, .sealed = list, .emptied = list};
    }
    // An entry for the owner's rights replaces the rights to read and change the access list that an owner has
    // without one.
    WellKnownSid ownerRights(WinCreatorOwnerRightsSid);
    const Grant sealed[] = {
        {.holder = system.Get()},
        {.holder = administrators.Get()},
        {.holder = user, .rights = kReadRunAndRemove},
        {.holder = ownerRights.Get(), .rights = kReadRunAndRemove},
    };
    // What this process may add, the user's other programs may add as well: the folder's handle, which nobody may
    // open to write beside it, keeps them from making it a link meanwhile, and the check of what the folder holds
    // finds whatever they added.
    const Grant adding[] = {
        sealed[0], sealed[1], sealed[2], sealed[3], {.holder = user, .rights = FILE_ADD_FILE, .inheritance = 0},
    };
    Bytes list = ProtectedDescriptor(sealed);
    return {.made = list, .sealed = list, .emptied = list, .adding = ProtectedDescriptor(adding)};
}

} // namespace kelv
