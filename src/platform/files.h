#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

namespace kelv {

// "C:\..." or "\\...".
bool IsFullPath(const CString& path);
// With exactly one backslash between the two. An empty folder gives an empty path, never one in the drive's root.
CString JoinPath(const CString& folder, const CString& name);
// Whether a name names one entry of a folder: it holds no separator, drive or stream, and is not made only of dots and
// blanks. Windows drops those from the end of a name, and what is left may stand for the folder itself or the one
// above.
[[nodiscard]] bool IsSingleEntryName(std::wstring_view name);
// Whether Windows takes the name for a device, whatever folder it is in: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to
// LPT9, also with the superscript digits, in any case, with any extension, and with the blanks that Windows drops from
// the end of the part before the extension. An open by path then opens the device, never a file of that name.
[[nodiscard]] bool IsDeviceName(std::wstring_view name);
// Whether a path relative to a folder stays inside it: each of its parts, between backslashes or slashes, is one name
// (IsSingleEntryName). An empty part would make it a rooted path.
[[nodiscard]] bool StaysInFolder(std::wstring_view path);
// What follows the last backslash.
CString FileNameOf(const CString& path);
// What precedes the last backslash, or nothing.
CString FolderOf(const CString& path);
// The folder that a program at `path` is to work in: FolderOf, but a drive's root keeps its backslash, since a drive
// alone ("C:") names the folder that the process last worked in on that drive.
CString WorkingFolderOf(const CString& path);
// Where the entry that `handle` has open really is, whatever links, short names or ".." it was opened through, as a
// full path without the "\\?\" prefix. Empty when the system cannot say.
CString RealPath(HANDLE handle);

// Whether `realPath`, what RealPath gives for an open handle, lies inside `folder`, at any depth, as the folder's own
// real path names it now: "..", links and short names in either count for nothing.
[[nodiscard]] bool LiesInside(const CString& realPath, const CString& folder);

// How HoldEntry shares what it holds: a folder with readers and writers, a file with readers alone. Neither shares
// deleting, so nobody can rename or remove the entry meanwhile.
inline constexpr DWORD kHeldFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
inline constexpr DWORD kHeldFileShare = FILE_SHARE_READ;
// Opens the entry at `path` itself, never what a link there leads to, to read its data, its list and its attributes,
// sharing `share`: reading data is what makes the share mode bind others, since a handle that reads only a list or
// attributes reserves nothing. Null when it cannot be opened or is a link.
[[nodiscard]] UniqueHandle HoldEntry(const CString& path, DWORD share);

// What tells one state of a file from another, read through a handle that may read its attributes: which file it is
// (its volume and file ID), its size, and the times of its last write and last change. A copy over an older file
// with the same bytes and last-write time, as CopyFileW makes, still changes the change time, which the file system
// sets at every write and every change of its attributes, and which no program's copy puts back.
struct FileStamp
{
    DWORD volume = 0;
    ULONGLONG id = 0;
    ULONGLONG size = 0;
    LONGLONG lastWrite = 0;
    LONGLONG change = 0;

    bool operator==(const FileStamp&) const = default;
};
[[nodiscard]] std::optional<FileStamp> StampOf(HANDLE file);
// The stamp of the entry at `path` itself, a link's rather than what it leads to, read through a handle that asks for
// its attributes alone and shares everything: such a handle reserves nothing, so whoever writes, renames or removes
// the entry meanwhile is not kept from it. For a check that runs again and again while another program may change the
// file; it judges nothing. Nothing when the entry cannot be opened.
[[nodiscard]] std::optional<FileStamp> StampWithoutHolding(const CString& path);

bool FileExists(const CString& path);
bool FolderExists(const CString& path);
// Whether the file system lists something at that path, be it a file or a folder.
bool PathIsListed(const CString& path);
// Makes the folder and its missing parents. True when it exists afterwards.
bool CreateFolders(const CString& path);

// A shell folder (CSIDL_...) without a closing backslash. Empty when the shell does not know it. The folder for all
// users' data (CSIDL_COMMON_APPDATA) is not the shell's, which follows the user's environment, but the one that the
// machine names (MachineFolderPath), for every host; empty while that is not there, unless `create` has it made. Once
// named it is kept for the process.
CString SpecialFolder(int csidl, bool create = false);
// The user's temporary folder with its closing backslash, or nothing.
CString TempFolder();

std::optional<Bytes> ReadFileBytes(const CString& path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE);
// The whole of a file just opened for reading; nothing when it cannot all be read.
std::optional<Bytes> ReadAllBytes(HANDLE file);
// Replaces the file. False unless every byte was written.
bool WriteFileBytes(const CString& path, ByteSpan bytes);
bool WriteAllBytes(HANDLE file, ByteSpan bytes);

// The text of a system call that returns its length, or at least the buffer's size when it needs a larger one.
CString ReadSizedText(const std::function<DWORD(wchar_t* buffer, DWORD size)>& call);

} // namespace kelv
