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

// Has a module's RegGetValueW read the machine's name of the folder for all users' data (the value ProgramData of
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList) from a key of the test's, which holds only what `Set`
// put there. The real function reads that key, by its own rules for types and expansion; every other value is read as
// before. Windows stores the value as REG_EXPAND_SZ %SystemDrive%\ProgramData, and Wine as C:\ProgramData. One at a
// time, until the end of the scope.
class PlayedCommonDataValue
{
public:
    explicit PlayedCommonDataValue(HMODULE module);
    PlayedCommonDataValue(const PlayedCommonDataValue&) = delete;
    PlayedCommonDataValue& operator=(const PlayedCommonDataValue&) = delete;

    // False when the module does not import RegGetValueW.
    bool IsPlayed() const { return m_patch.Former() != nullptr; }
    // Null for no such value.
    static void Set(const wchar_t* value, DWORD type = REG_EXPAND_SZ);
    // How often the module has read the value.
    static int Reads();

private:
    ScopedImportPatch m_patch;
};

} // namespace rig
