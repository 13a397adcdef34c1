#pragma once

#include "support/library.h"

namespace rig {

// Has a module's SHGetSpecialFolderPathW name the program-files folders by the process's environment variables
// (ProgramFiles, ProgramFiles(x86), CommonProgramFiles, CommonProgramFiles(x86)), as Windows does: "KNOWNFOLDERID"
// gives their paths by the ProgramFiles variables, and "Environment Variables" makes each user's own variables part of
// every process of that user's, an elevated one too. Wine's shell reads them from the machine's registry instead.
// Every other folder is answered as before. One at a time, until the end of the scope.
class ShellFoldersFromEnvironment
{
public:
    explicit ShellFoldersFromEnvironment(HMODULE module);
    ShellFoldersFromEnvironment(const ShellFoldersFromEnvironment&) = delete;
    ShellFoldersFromEnvironment& operator=(const ShellFoldersFromEnvironment&) = delete;

    // False when the module does not import SHGetSpecialFolderPathW.
    bool IsPlayed() const { return m_patch.Former() != nullptr; }

private:
    ScopedImportPatch m_patch;
};

} // namespace rig
