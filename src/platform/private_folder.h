#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace kelv {

// A folder made new for one use, with a descriptor that says who may change what is in it, such as the one of
// PrivateFolderDescriptor. It is made and opened in one step, so nobody can put another in its place, and held open
// without sharing deletion, so nobody can rename or remove it meanwhile. When the owner ends, the folder is removed
// with the files placed in it and whatever else was put there, such as a program's log, as far as nobody else holds
// them; a link inside is removed, never followed.
class PrivateFolder : Pinned
{
public:
    // In `parent`, which must be a full path. The folder's name is new each time.
    PrivateFolder(const CString& parent, ByteSpan descriptor);
    ~PrivateFolder();

    explicit operator bool() const { return static_cast<bool>(m_folder); }
    // Empty when the folder could not be made.
    const CString& Path() const { return m_path; }

    // Writes a new file `name` that holds `bytes`, and holds it open until the end, shared with readers only. Its
    // path, or nothing when `name` is not one name of this folder or the file could not be written in full.
    CString Place(const CString& name, ByteSpan bytes);

private:
    CString m_path;
    UniqueHandle m_folder;
    std::vector<std::pair<CString, UniqueHandle>> m_files;
};

} // namespace kelv
