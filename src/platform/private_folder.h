#pragma once

#include "platform/access_list.h"
#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace kelv {

// Why a private folder cannot be run from; the first fault found.
enum class FolderFault {
    None,
    NotMade,            // It could not be made, or named.
    KeepsNoAccessLists, // Its volume drops access lists, as FAT and exFAT do.
    Remote,             // It lies on another machine, whose server decides what each read returns.
    NotPlaced,          // A file could not be written in it in full.
    NotSealed,          // Its access list could not be set.
    Link,               // It has become a link to elsewhere, or cannot be shown not to be one.
    HoldsOthers,        // It holds more than the placed files, or other files under their names.
};

// What a trace line says of a folder with the fault, such as "cannot be made".
[[nodiscard]] const wchar_t* DescribeFault(FolderFault fault);

// A folder made new for one use, with the access lists of PrivateFolderAccessFor, which say who may change what is in
// it. It is made and opened in one step, so nobody can put another in its place, and held open sharing only reading,
// so nobody can open it to write (which would let them make it a link), rename it or remove it meanwhile. Its files
// are made, opened and removed by their names relative to that handle, which are looked up in this folder itself:
// by path, each folder of the path would be looked up anew at every open, and a link among them could lead it
// elsewhere. When the owner ends, the folder is removed with the files placed in it and whatever else was put there,
// such as a program's log, as far as this process may remove them and nobody else holds them; a link inside is
// removed, never followed.
class PrivateFolder : Pinned
{
public:
    // In `parent`, which must be a full path. The folder's name is `namePrefix` and a new GUID each time. Not made
    // without `access.made`. Only a folder on a local volume that keeps access lists is used.
    PrivateFolder(const CString& parent, PrivateFolderAccess access, const wchar_t* namePrefix = L"KelvRun-");
    ~PrivateFolder();

    explicit operator bool() const { return static_cast<bool>(m_folder); }
    // Empty when the folder could not be made.
    const CString& Path() const { return m_path; }
    [[nodiscard]] FolderFault Fault() const { return m_fault; }

    // Writes a new file `name` that holds `bytes`, and holds it open until the end, shared with readers only. Its
    // path, or nothing when `name` is not one name of this folder or is a device's (IsDeviceName), the folder is not to
    // be used, or the file could not be written in full.
    CString Place(const CString& name, ByteSpan bytes);
    // The handle that holds the file placed at `path`, which reads it; null for any other path.
    [[nodiscard]] HANDLE Held(const CString& path) const;

    // The whole of the file at `name`, a path relative to the folder that stays inside it (StaysInFolder), such as one
    // that a program put there, read through a handle opened relative to the folder's; nothing when it cannot all be
    // read.
    [[nodiscard]] std::optional<Bytes> Read(const CString& name) const;

    // Whether `path`, opened by that path as the loader opens a program (to read, sharing reading), is the file that
    // Held(path) holds: on the same volume, with the same file ID. A path is normalised at every open by path, which
    // the held handle's name may have been spared.
    [[nodiscard]] bool OpensHeld(const CString& path) const;

    // Gives the folder its sealed access list, through the handle that made it, and then makes sure through that
    // handle that it is no link and holds nothing but the files placed in it, each the very file that is held:
    // whatever others could add before is there to be seen. False, with the fault, when any of that fails.
    [[nodiscard]] bool Seal();

    // Lets the folder and its files go without removing them, for a program that was started with one of them and
    // removes them itself once it has read it (LetGoFile::Remove). Its sealed access list still lets nobody but the
    // machine add to it, change what it holds or remove the folder itself.
    void Release();

private:
    struct Placed
    {
        CString name;
        CString path;
        UniqueHandle held;
    };

    bool SetAccessList(const Bytes& descriptor) const;
    UniqueHandle CreateNew(const CString& name);
    FolderFault Verify() const;
    bool Fail(FolderFault fault);

    PrivateFolderAccess m_access;
    CString m_path;
    UniqueHandle m_folder;
    FolderFault m_fault = FolderFault::None;
    std::vector<Placed> m_files;
};

// Where this process makes its private folders: the user's temporary folder, or for an elevated process the Windows
// folder's, since the user's environment chooses the user's (TMP, TEMP, USERPROFILE) and may name a memory card or a
// network share there, or a folder that the user's other programs control. Empty when it cannot be had.
[[nodiscard]] CString PrivateFolderParent(bool isElevated);

// A file that an elevated process placed and let go (PrivateFolder::Release), with its folder, opened to be read and
// removed when they are what such a process placed: the file lies in a folder named `namePrefix` and a GUID in the
// elevated kind's PrivateFolderParent, the folder has a protected access list of its own (HasProtectedList), and nobody
// but the machine may add to that folder or change the file (IsTheMachinesToFill), so that only an administrator can
// have put it there. A folder that an elevated program made inside such a folder inherits its entries instead, which
// let the user remove it, and so move it into the parent. Each is opened relative to the one before, never through a
// link, and the file must have no second name. Both are opened to be read alone, sharing reading as the handles of the
// process that placed them do, so that a program that was started with the file reads it before that process has let
// it go too. They stay open from that judgement on, the file shared with no writer, so what is read and what is removed
// are what was judged, whatever the path leads to meanwhile.
class LetGoFile
{
public:
    LetGoFile() = default;
    // Opens nothing for any other path.
    LetGoFile(const CString& path, const wchar_t* namePrefix);

    explicit operator bool() const { return static_cast<bool>(m_file); }
    // The whole file, from its start; nothing when it cannot all be read.
    [[nodiscard]] std::optional<Bytes> Read() const;
    // Removes the file and then its folder, once emptied, through opens that ask for DELETE by their names relative to
    // the held folders, each of which must give the entry that was judged (the same volume and file ID), and lets both
    // go. False, removing nothing, when nothing was opened, when a name gives another entry, or while the process that
    // placed them still holds them, as it does until the start of the program that they were written for has returned
    // (an open that asks for DELETE fails while another handle shares no deletion); false too when the folder cannot
    // be removed once the file has gone. GetLastError then says why.
    bool Remove();

private:
    UniqueHandle m_parent;
    UniqueHandle m_folder;
    UniqueHandle m_file;
    CString m_folderName;
    CString m_fileName;
};

} // namespace kelv
