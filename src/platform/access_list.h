#pragma once

#include "platform/byte_reader.h"

#include <windows.h>

#include <span>

// Access lists that the library writes itself, for what it makes to run or to keep from others.
namespace kelv {

// Whether the token of this process is elevated: it runs with the administrators' rights that the user's other
// programs do not have.
[[nodiscard]] bool IsProcessElevated();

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

// The access lists of a folder that only programs with the rights of this process can change, for the stages of its
// use. An empty list leaves the one before it in place.
struct PrivateFolderAccess
{
    Bytes made;    // While this process places its files there.
    Bytes sealed;  // From then on, while what was placed there runs.
    Bytes emptied; // When this process removes what is there.
};

// The system and the administrators have full control throughout. An elevated process must not run what the user's
// unelevated programs could put there, so it makes the administrators the owner, which those programs cannot be, and
// grants the user nothing. An unelevated process cannot give its folder away, and what it starts may ask to run as
// an administrator: the user owns the folder, may only read and run what is in it, and keeps none of an owner's own
// rights to change the access list. While the files are placed the user may add files too, but neither remove nor
// rename them, nor add a folder; only when the folder is emptied does the user have full control again. All empty
// when the process is not elevated and `user` is no SID.
[[nodiscard]] PrivateFolderAccess PrivateFolderAccessFor(bool isElevated, PSID user);

} // namespace kelv
