#pragma once

#include "platform/byte_reader.h"

#include <windows.h>

#include <span>

// Access lists that the library writes itself, for what it makes to run or to keep from others.
namespace kelv {

// Whether the token of this process is elevated: it runs with the administrators' rights that the user's other
// programs do not have.
[[nodiscard]] bool IsProcessElevated();

// A SID that Windows names, such as the administrators' group, made in place; null where it cannot be made.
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

// One entry of an access list: what `holder` may do, and whether files and folders made inside inherit it.
struct Grant
{
    PSID holder = nullptr;
    DWORD rights = FILE_ALL_ACCESS;
    DWORD inheritance = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
};

// A self-relative security descriptor whose access list allows each grant and nothing else, and inherits no entry
// from the folders above. The owner is `owner`, or the creator's default for null. Empty when a holder or the owner
// is no SID.
[[nodiscard]] Bytes ProtectedDescriptor(std::span<const Grant> grants, PSID owner = nullptr);
// The same with full control for each of `holders`, inherited by everything made inside.
[[nodiscard]] Bytes ProtectedDescriptor(std::span<const PSID> holders, PSID owner = nullptr);

// The access lists of a folder that only programs with the rights of this process can add to or change, for the
// stages of its use. An empty list leaves the one before it in place.
struct PrivateFolderAccess
{
    Bytes made;    // While this process places its files there.
    Bytes sealed;  // From then on, while what was placed there runs.
    Bytes emptied; // When this process removes what is there, and for whatever stays behind.
    // For the moment in which this process adds a file, when its own token is the user's; empty when it needs none.
    Bytes adding;
};

// The system and the administrators have full control throughout. Neither the user's other programs nor an owner's
// own rights may add to the folder, change what is in it or change its access list, in any stage: the user may only
// list the folder and remove what is in it, so that what a host that died left there can be removed, and with an
// unelevated process also read and run what is there, which that process's own start needs, and remove the folder.
// An elevated process makes the administrators the owner, which the user's unelevated programs cannot be, and lets
// the user remove only what the folder holds, not the folder itself: its name stays taken after it is let go, so no
// folder of the user's can take its place in the Windows folder's Temp, where users may add folders. An unelevated
// process's token is the user's, and the right to add a file is checked against the folder's list with that token,
// however the new name is opened: `adding` grants it for the moment of the create alone. All empty when the process
// is not elevated and `user` is no SID.
[[nodiscard]] PrivateFolderAccess PrivateFolderAccessFor(bool isElevated, PSID user);

} // namespace kelv
