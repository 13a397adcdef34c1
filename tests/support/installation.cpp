#include "support/installation.h"

#include "support/diagnostics.h"
#include "support/rig.h"

namespace rig {

CString InstalledScratchPath(const CString& name)
{
    static const bool isPlayed = [] {
        PlayInstalled(ScratchPath(L"installed"), InstalledAs::AdministratorsOwn);
        return true;
    }();
    return isPlayed ? ScratchPath(L"installed\\" + name) : CString();
}

void PlayInstallationOwners()
{
    if (!standin::PlayInstallationOwners())
        AbortCase(L"the loader's notifications cannot be had, so the installation's owners cannot be played");
}

} // namespace rig
