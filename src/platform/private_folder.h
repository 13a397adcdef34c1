#pragma once

#include "platform/access_list.h"
#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace kelv {

// A folder made new for one use, with the access lists of PrivateFolderAccessFor, which say who may change what is in
// it. It is made and opened in one step, so nobody can put another in its place, and held open without sharing
// deletion, so nobody can rename or remove it meanwhile. When the owner ends, the folder is removed with the files
// placed in it and whatever else was put there, such as a program's log, as far as this process may remove them and
// nobody else holds them; a link inside is removed, never followed.
class PrivateFolder : Pinned
{
public:
    // In `parent`, which must be a full path. The folder's name is new each time. Not made without `access.made`.
    PrivateFolder(const CString& parent, PrivateFolderAccess access);
    ~PrivateFolder();

    explicit operator bool() const { return static_cast<bool>(m_folder); }
    // Empty when the folder could not be made.
    const CString& Path() const { return m_path; }

    // Writes a new file `name` that holds `bytes`, and holds it open until the end, shared with readers only. Its
    // path, or nothing when `name` is not one name of this folder or the file could not be written in full.
    CString Place(const CString& name, ByteSpan bytes);
    // The handle that holds the file placed at `path`, which reads it; null for any other path.
    [[nodiscard]] HANDLE Held(const CString& path) const;

    // Gives the folder its sealed access list, through the handle that made it, and then makes sure that it holds
    // nothing but the files placed in it: whatever others could add before is there to be seen. False when either
    // fails.
    [[nodiscard]] bool Seal();

private:
    bool SetAccessList(const Bytes& descriptor) const;
    bool HoldsOnlyWhatWasPlaced() const;

    PrivateFolderAccess m_access;
    CString m_path;
    UniqueHandle m_folder;
    std::vector<std::pair<CString, UniqueHandle>> m_files;
};

} // namespace kelv
