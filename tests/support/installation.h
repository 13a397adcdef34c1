#pragma once

#include "standins/driver/installed_owners.h"

// The owners that an installer leaves, played for the stand-in installation (standins/driver/installed_owners.h).
namespace rig {

using kelv::CString;
using standin::InstalledAs;
using standin::PlayInstalled;
using standin::PlayUsersOwn;

// A path below the scratch folder's "installed", which is played as the administrators' (AdministratorsOwn): for a
// test's copy of what an installer would have made, such as a log or a picture. The folders on the way are made.
CString InstalledScratchPath(const CString& name);

// standin::PlayInstallationOwners for a case's process; the case ends when it cannot be played.
void PlayInstallationOwners();

} // namespace rig
