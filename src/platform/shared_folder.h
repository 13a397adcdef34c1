#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/file_trust.h"
#include "platform/handles.h"

#include <windows.h>

#include <initializer_list>
#include <string_view>
#include <vector>

namespace kelv {

// A folder that others may add to, such as one of the common application-data folder, below a base that only an
// administrator can change, for a process that writes there with rights that others lack. A path is looked up anew at
// every open, and a link that a user put in place of one of its folders, even between a check and the open, would lead
// a write elsewhere. So the folder is opened from the base one name at a time, each relative to the handle of the one
// above and never through a link, made when it is missing, and judged by the trust rule on that handle
// (JudgeOpenEntry). Each is held while the object lives, shared with readers and writers but not with deleters, so
// nobody renames or removes it meanwhile; what is written is written relative to the last one's handle. A folder that
// is made gets a protected list of its own: the machine's, which every user may read, and on the way to the last one
// also add to.
class SharedFolder : Pinned
{
public:
    // `names` are the folders below `base`, a full path, each one name (IsSingleEntryName). The last is given
    // `attributes` where it lacks them, such as FILE_ATTRIBUTE_HIDDEN.
    SharedFolder(const CString& base, std::initializer_list<CString> names, DWORD attributes = 0);

    explicit operator bool() const { return m_verdict == Distrust::None; }
    // Why it cannot be written to: the first folder that is missing and could not be made, a link, or not trusted.
    [[nodiscard]] Distrust Verdict() const { return m_verdict; }

    // Writes `bytes` as the file at `name`, a path relative to the folder that stays inside it, whose folders are made
    // and judged as the folder's own were. A file already there is overwritten only when it is no link, has no other
    // name (what is written through one name of a file is written through all of them) and is trusted; else nothing
    // is written. False too when not every byte was written.
    bool Write(std::wstring_view name, ByteSpan bytes) const;

private:
    Distrust m_verdict = Distrust::Missing;
    std::vector<UniqueHandle> m_folders; // From the base down.
    Bytes m_madeList;                    // Of the folders that Write makes.
};

} // namespace kelv
