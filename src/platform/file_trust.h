#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

// Files and folders in places that every user of the computer can write to, such as the common application-data
// folder. Anyone may create an entry there, and owns what they create, so the library takes an entry from such a place
// only when the system, the administrators, the Windows modules installer or, in a process that is not elevated, the
// user of this process made it. An elevated process's user is also that of every unelevated program of the user's,
// each of which can make and change what that user owns.
//
// The owner alone does not settle it: what an elevated program made in the user's profile or temporary folder is the
// administrators', and yet the user's to change, by the list that it inherited there, and a move within the volume
// keeps both. So an entry passes only when its list, too, keeps out all but those trusted owners ("others"). A file
// passes when others may not change it: write to it, remove it, change its list or take it over. A folder passes when
// others may at most add to it, as every user may in the common application-data folder: they may not remove it or
// what it holds, change its list or take it over, nor does its list hand them any right to change the files that are
// made in it. What others add is theirs, and fails the owners' rule in its turn.
namespace kelv {

enum class Distrust {
    None,         // It may be used.
    Missing,      // It cannot be opened.
    Link,         // A reparse point, which could lead anywhere.
    UnknownOwner, // Its owner cannot be read.
    OtherOwner,   // Someone made it whose entries are not trusted: another user, or in an elevated process any user.
    SecondName,   // A file with more than one name, read as a file that decides: see OpenTrustedFileToRead.
    OpenToOthers, // Its list lets others change it, or, for a folder, more than add to it.
};

// The decision, from what the file system says of an entry: its owner (null when that cannot be read), its access list
// (null for none, which lets everybody do everything) and its attributes, which say whether it is a folder; `user` is
// whose entries are trusted besides the machine's, null for nobody's (TrustedUser()).
[[nodiscard]] Distrust JudgeEntry(PSID owner, const ACL* list, DWORD attributes, PSID user);

// The user of this process when it is not elevated; null in an elevated process, which trusts only the machine's
// entries. Asked anew at each judgement, as every other question of elevation is.
[[nodiscard]] PSID TrustedUser();

// The entry that `handle` has open, with READ_CONTROL and FILE_READ_ATTRIBUTES.
[[nodiscard]] Distrust JudgeOpenEntry(HANDLE handle);

// The entry at `path` itself, never what a link there leads to, and then each of the `folders` folders that hold it.
// Every function here takes only a full path: any other counts as missing.
[[nodiscard]] Distrust JudgePath(const CString& path, int folders = 0);

// A file, not a folder, is at `path`, and JudgePath trusts it. Only for a choice: what is then read must be judged
// again on the handle that reads it.
[[nodiscard]] bool IsTrustedFile(const CString& path);

// Opens a file of such a place as CreateFileW does, but never through a link and never one that another user made,
// nor in one of the `folders` folders above it that is a link or another user's: null then. Each of those folders and
// the file are opened relative to the folder before, on the handle that was judged, so a folder swapped for a link
// after its judgement leads nothing elsewhere. A file opened to be written must have no second name, which would be
// another file's, and one that is to be emptied (CREATE_ALWAYS, TRUNCATE_EXISTING) is emptied only once it has passed.
// `access` gains READ_CONTROL and FILE_READ_ATTRIBUTES.
[[nodiscard]] UniqueHandle OpenTrustedFile(const CString& path, DWORD access, DWORD share, DWORD disposition,
                                           int folders = 0);

// The user of this process; null when it cannot be read.
[[nodiscard]] PSID ProcessUser();

// A file of such a place, opened once to be read and judged on that handle. `handle` is open only when `verdict` is
// None; a file that is not there, or cannot be opened, is Missing.
struct TrustedFile
{
    Distrust verdict = Distrust::Missing;
    UniqueHandle handle;
};

// Opens the entry at `path` itself, never what a link there leads to, for GENERIC_READ, and shares it with readers
// only: while the handle is held nobody can write, rename or delete the file that was judged, and what is read by
// path meanwhile is that file, as long as the folders that hold it are trusted. `user` is whose files are trusted
// besides the machine's. A file with a second name is refused: whoever may add a file to its folder can give that
// folder's name to a file of the machine's elsewhere, such as a log whose lines are partly the user's, and the owner
// is that file's.
[[nodiscard]] TrustedFile OpenTrustedFileToRead(const CString& path, PSID user = TrustedUser());

// What ReadTrustedFile found: the whole file when `verdict` is None, else nothing.
struct TrustedBytes
{
    Distrust verdict = Distrust::Missing;
    Bytes bytes;
};

// The bytes of such a file, read from the handle that was judged, refused as OpenTrustedFileToRead refuses it. The
// file is shared with writers and deleters: what they do afterwards changes nothing that was judged. A file that cannot
// be read in full is Missing.
[[nodiscard]] TrustedBytes ReadTrustedFile(const CString& path, PSID user = TrustedUser());

// Whether only the system, the administrators and the Windows modules installer may change the entry that `handle`
// has open with READ_CONTROL: one of them owns it, and its access list lets nobody else write to it, add to it when it
// is a folder, remove it, change the list or take it over. Lying in the Windows folder is not enough: some of its
// folders, such as its Temp, let every user add files.
[[nodiscard]] bool IsTheMachinesAlone(HANDLE handle);

// The same, except that others may be let remove the entry or what it holds: a private folder of the elevated kind
// lets the user remove what a host that died left there, but nobody else may add to it, nor change what is in it.
[[nodiscard]] bool IsTheMachinesToFill(HANDLE handle);

// Whether the access list of the entry that `handle` has open with READ_CONTROL is protected (SE_DACL_PROTECTED): it
// was given as a list of its own, and takes no entry from the folder that holds it. What is made in a folder inherits
// that folder's entries unprotected, and keeps them when it is moved elsewhere on the volume.
[[nodiscard]] bool HasProtectedList(HANDLE handle);

// For a trace line, such as "owned by another user".
[[nodiscard]] const wchar_t* DistrustText(Distrust reason);

} // namespace kelv
