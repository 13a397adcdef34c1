#pragma once

#include "support/library.h"

#include <windows.h>

namespace rig {

// Wine gives every file the user's own descriptor, while a real installer, which runs as an administrator, leaves the
// unclog tool and its folder to the administrators, and an elevated host starts the tool only then. Until the end of
// the scope, kelv.dll's GetSecurityInfo gives the installed tool and its folder the descriptor `lists` (a security
// descriptor string), by default the one that such an installer leaves; its other questions reach the function that it
// called before. One at a time.
class PlayedInstalledTool
{
public:
    // The system and the administrators may change it, users may read and run it.
    static constexpr wchar_t kMachinesAlone[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
    // What the user made, as in a folder that the user's programs can write.
    static constexpr wchar_t kUsersOwn[] = L"O:BUD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;BU)";

    explicit PlayedInstalledTool(const wchar_t* lists = kMachinesAlone);
    PlayedInstalledTool(const PlayedInstalledTool&) = delete;
    PlayedInstalledTool& operator=(const PlayedInstalledTool&) = delete;

private:
    ScopedImportPatch m_patch;
};

} // namespace rig
