#pragma once

#include "platform/cstring.h"

namespace kelv {

// The folders beside the Windows folder into which the machine's installers put programs and modules.
enum class MachineFolder {
    Windows,
    ProgramFiles,
    ProgramFilesX86,
    CommonProgramFiles,
};

// Where the machine keeps one of its folders, as a full path. The program-files folders are the values of
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion, which only an administrator can change; never the environment
// variables of the same names (ProgramFiles, ProgramFiles(x86), CommonProgramFiles), which each user may set for every
// process of theirs, an elevated one too, and never a value that would be expanded from them. Empty when the machine
// names no such folder.
//
// Hosts that are not elevated take the same folders: the environment's variables are set from these values when the
// user signs in, so they differ only where the user has changed them, and what an administrator installed there is
// where the registry says.
[[nodiscard]] CString MachineFolderPath(MachineFolder folder);

} // namespace kelv
