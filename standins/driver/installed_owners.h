#pragma once

#include "platform/cstring.h"

#include <windows.h>

// Wine gives every file the user's own descriptor and keeps neither an owner nor an access list that a program sets,
// while a real installer, which runs as an administrator, leaves what it installs to the administrators. A process that
// runs as an administrator trusts only the machine's files, so every test process, the driver's monitor program and
// the benchmark have the library's GetSecurityInfo give the stand-in installation's entries the descriptors that an
// installer leaves: the driver's folder, the common application-data folder's NORVO, which holds the model data, the
// images and the logs' folder, and the unclog tool and the folder that it is installed in. The option folders that an
// elevated host places in the Windows folder's Temp, and hands over to the programs that it starts, are played as such
// a host leaves them. Everything else stays as Wine gives it, the user's own: the scratch folder, the temporary folder,
// the user's folders. Wine's own list gives the owner full control, and Everyone the right to read.
namespace standin {

using kelv::CString;

enum class InstalledAs {
    // The administrators own it, with the list that what an administrator makes in the common application-data folder
    // inherits there: the system and the administrators have full control and the users may read and run it; a folder
    // also lets the users add files and folders, and hands its creator's full control to whoever adds one.
    AdministratorsOwn,
    // The administrators own it, and its list lets only the system and the administrators change it, as in the
    // program-files folders and the driver's folder: users may read and run it.
    MachinesAlone,
    // What an elevated program made in the user's profile or temporary folder, and a program of the user's then moved
    // into place, which keeps both within a volume: the administrators own it, and the list that it inherited there
    // gives the system, the administrators and this process's user full control.
    MovedFromUsersFolder,
    // The administrators own it, with the list of a private folder of the elevated kind (PrivateFolderAccessFor), which
    // lets the user list it and remove what it holds. The folder's own list is protected, as such a host gives it;
    // what the folder holds inherits that list.
    PlacedElevated,
    // What an elevated program made inside such a folder, and a program of the user's then moved into that folder's
    // parent, which keeps both within a volume: the administrators own it, and its list is the one that it inherited
    // there, unprotected, which lets the user list it and remove it and what it holds.
    MovedFromPlacedElevated,
};

// Plays the entry at the full path `path` as installed, and with `isTree` everything below it too, until the process
// ends. An entry that several places hold is played as the last one that was added.
void PlayInstalled(const CString& path, InstalledAs form, bool isTree = true);
// Plays the entry at `path` and everything below it as the user's own again, as Wine gives it: what a program of the
// user's made in an installed place.
void PlayUsersOwn(const CString& path);

// Has the program's own GetSecurityInfo, that of a kelv.dll that is loaded already, and that of each kelv.dll as the
// loader maps it, before its start-up code runs, answer so for the entries of the installed places; their other
// questions reach the real function. False when the loader cannot say when a module is mapped.
bool PlayInstallationOwners();

} // namespace standin
