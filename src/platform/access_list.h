#pragma once

#include "platform/byte_reader.h"

#include <windows.h>

#include <span>

// Access lists that the library writes itself, for what it makes to run or to keep from others.
namespace kelv {

// Whether the token of this process is elevated: it runs with the administrators' rights that the user's other
// programs do not have.
[[nodiscard]] bool IsProcessElevated();

// A self-relative security descriptor whose access list gives full control to each of `holders` and to nobody else.
// Every file and folder made inside inherits the entries, and no entry is inherited from the folders above. The owner
// is `owner`, or the creator's default for null. Empty when a holder or the owner is no SID.
[[nodiscard]] Bytes ProtectedDescriptor(std::span<const PSID> holders, PSID owner = nullptr);

// The descriptor of a folder that only programs with the rights of this process can change. The system and the
// administrators hold it; the user too when the process is not elevated, since an elevated process must not run what
// the user's unelevated programs could put there. An elevated process makes the administrators its owner, which those
// programs cannot be. Empty when the process is not elevated and `user` is no SID.
[[nodiscard]] Bytes PrivateFolderDescriptor(bool isElevated, PSID user);

} // namespace kelv
