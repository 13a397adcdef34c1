#pragma once

#include "platform/cstring.h"

namespace kelv {

// The folders of the machine's own from which programs and modules are started and loaded, and on which the data that
// all users share are based.
enum class MachineFolder {
    Windows,
    ProgramFiles,
    ProgramFilesX86,
    CommonProgramFiles,
    // The folder for all users' application data.
    CommonAppData,
};

// Where the machine keeps one of its folders, as a full path. The program-files folders are the values of
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion, and the folder for all users' data is the value ProgramData of
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList, all of which only an administrator can change; never
// the environment variables of the same names (ProgramFiles, ProgramFiles(x86), CommonProgramFiles, ProgramData,
// ALLUSERSPROFILE), which each user may set for every process of theirs, an elevated one too, and never a value that
// would be expanded from them. Of the variables in a value only a leading %SystemDrive% is taken, from the drive of the
// Windows folder. Empty when the machine names no such folder.
//
// Hosts that are not elevated take the same folders: the environment's variables are set from these values when the
// user signs in, so they differ only where the user has changed them, and what an administrator installed there is
// where the registry says.
[[nodiscard]] CString MachineFolderPath(MachineFolder folder);

} // namespace kelv
