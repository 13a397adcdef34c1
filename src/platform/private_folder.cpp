#include "platform/private_folder.h"

#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/folder_entries.h"
#include "platform/guard.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {
namespace {

// Names taken by others are passed over; a few in a row mean that something else is wrong.
constexpr int kNameTries = 4;
// STATUS_OBJECT_NAME_COLLISION, whose header cannot follow windows.h.
constexpr NTSTATUS kNameTaken = static_cast<NTSTATUS>(0xC0000035);
// The device characteristic of a volume that another machine serves, whose header is the driver kit's.
constexpr ULONG kRemoteDevice = 0x00000010;
// What the library does with the folder's own handle: list it, make and read its files, and set its access list.
// Placing and removing a file relative to it need no right on the handle.
constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL | WRITE_DAC | SYNCHRONIZE;
// Folders inside what a program left are removed this deep, and what lies deeper stays.
constexpr int kDeepestRemoval = 32;

CString NewFolderName(const wchar_t* prefix)
{
    GUID id{};
    wchar_t text[40] = {};
    if (FAILED(CoCreateGuid(&id)) || StringFromGUID2(id, text, static_cast<int>(std::size(text))) == 0)
        return {};
    // Without its braces.
    return prefix + CString(text).Mid(1, 36);
}

// CreateDirectoryW leaves a moment between making the folder and opening it, in which whoever may rename entries of
// the parent could put a folder of their own under its name. The creator is granted what it asks for, whatever the
// access list says.
NTSTATUS CreateFolderIn(HANDLE parent, const CString& name, ByteSpan descriptor, UniqueHandle& folder)
{
    return OpenIn(parent, name,
                  {.access = kFolderAccess,
                   .share = FILE_SHARE_READ,
                   .disposition = FILE_CREATE,
                   .options = FILE_DIRECTORY_FILE,
                   .descriptor = descriptor.data()},
                  folder);
}

// Access lists that the volume drops, or a server that answers each read as it likes, would bind nothing.
FolderFault VolumeFault(HANDLE folder)
{
    DWORD flags = 0;
    if (!GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
        !(flags & FILE_PERSISTENT_ACLS))
        return FolderFault::KeepsNoAccessLists;
    FILE_FS_DEVICE_INFORMATION device{};
    IO_STATUS_BLOCK status{};
    if (NtQueryVolumeInformationFile(folder, &status, &device, sizeof device, FileFsDeviceInformation) < 0 ||
        (device.Characteristics & kRemoteDevice))
        return FolderFault::Remote;
    return FolderFault::None;
}

std::optional<LONGLONG> FileIdOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return std::nullopt;
    return static_cast<LONGLONG>((ULONGLONG{information.nFileIndexHigh} << 32) | information.nFileIndexLow);
}

// Whether both handles have the same entry open: on the same volume, with the same file ID.
bool IsSameEntry(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

struct Entry
{
    CString name;
    DWORD attributes = 0;
    LONGLONG id = 0;
};

// What the folder that `folder` holds open lists, without "." and "..", read through that handle; nothing when it
// cannot all be read.
std::optional<std::vector<Entry>> EntriesOf(HANDLE folder)
{
    std::vector<Entry> entries;
    // 8-byte blocks keep the entries aligned.
    std::vector<std::uint64_t> block(1024);
    const DWORD size = static_cast<DWORD>(block.size() * sizeof block[0]);
    for (auto kind = FileIdBothDirectoryRestartInfo;; kind = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(folder, kind, block.data(), size)) {
            if (GetLastError() != ERROR_NO_MORE_FILES)
                return std::nullopt;
            return entries;
        }
        const auto* const start = reinterpret_cast<const BYTE*>(block.data());
        for (DWORD offset = 0, next = 1; next != 0 && offset < size; offset += next) {
            const auto* const entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(start + offset);
            next = entry->NextEntryOffset;
            const CString name(std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t)));
            if (name != L"." && name != L"..")
                entries.push_back({name, entry->FileAttributes, entry->FileId.QuadPart});
        }
    }
}

// Answers that a larger buffer would mend.
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
// The most that the streams of one folder are read into.
constexpr std::size_t kLargestStreamList = 1 << 20;
// The unnamed data stream, as the system lists it.
constexpr std::wstring_view kUnnamedStream = L"::$DATA";

// Whether the entry that `entry` holds open has a named stream, which its folder's listing does not show, read through
// that handle; nothing when that cannot be read. A volume that keeps no named streams has none to read.
std::optional<bool> HasNamedStream(HANDLE entry)
{
    DWORD flags = 0;
    if (!GetVolumeInformationByHandleW(entry, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return std::nullopt;
    if (!(flags & FILE_NAMED_STREAMS))
        return false;
    for (std::size_t size = 4096; size <= kLargestStreamList; size *= 2) {
        // 8-byte blocks keep the entries aligned.
        std::vector<std::uint64_t> block(size / sizeof(std::uint64_t));
        IO_STATUS_BLOCK status{};
        const NTSTATUS result =
            NtQueryInformationFile(entry, &status, block.data(), static_cast<ULONG>(size), FileStreamInformation);
        if (result == kBufferOverflow || result == kBufferTooSmall)
            continue;
        if (result < 0)
            return std::nullopt;
        const auto* const start = reinterpret_cast<const BYTE*>(block.data());
        const std::size_t filled = std::min<std::size_t>(status.Information, size);
        for (std::size_t offset = 0, next = 1; next != 0 && offset + sizeof(FILE_STREAM_INFORMATION) <= filled;
             offset += next) {
            const auto* const stream = reinterpret_cast<const FILE_STREAM_INFORMATION*>(start + offset);
            next = stream->NextEntryOffset;
            if (offset + offsetof(FILE_STREAM_INFORMATION, StreamName) + stream->StreamNameLength > filled)
                return std::nullopt;
            const std::wstring_view name(stream->StreamName, stream->StreamNameLength / sizeof(wchar_t));
            if (name != kUnnamedStream)
                return true;
        }
        return false;
    }
    return std::nullopt;
}

bool MarkForRemoval(HANDLE entry)
{
    FILE_DISPOSITION_INFO removal{.DeleteFile = TRUE};
    return SetFileInformationByHandle(entry, FileDispositionInfo, &removal, sizeof removal);
}

// Removes the entry itself, never what a link in its place leads to, a read-only file too, and a folder with what it
// holds.
void RemoveEntryOf(HANDLE folder, const Entry& entry, int depth)
{
    constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const bool isFolder =
        (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    const ACCESS_MASK access = DELETE | (isFolder ? FILE_LIST_DIRECTORY : 0);
    UniqueHandle opened;
    if (OpenIn(folder, entry.name, {access | FILE_WRITE_ATTRIBUTES, kShareAll, FILE_OPEN, 0}, opened) >= 0) {
        FILE_BASIC_INFO attributes{.FileAttributes = FILE_ATTRIBUTE_NORMAL};
        SetFileInformationByHandle(opened.Get(), FileBasicInfo, &attributes, sizeof attributes);
    } else if (OpenIn(folder, entry.name, {access, kShareAll, FILE_OPEN, 0}, opened) < 0) {
        // Whoever made it may have let others remove it without changing it.
        return;
    }
    if (isFolder && !IsLink(opened.Get()) && depth < kDeepestRemoval) {
        for (const Entry& inner : EntriesOf(opened.Get()).value_or(std::vector<Entry>()))
            RemoveEntryOf(opened.Get(), inner, depth + 1);
    }
    MarkForRemoval(opened.Get());
}

// A GUID as NewFolderName writes it, without its braces.
bool IsGuidText(std::wstring_view text)
{
    constexpr std::size_t kGuidLength = 36;
    constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    if (text.size() != kGuidLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool isDash = std::ranges::find(kDashes, i) != std::end(kDashes);
        if (isDash ? text[i] != L'-' : !std::iswxdigit(text[i]))
            return false;
    }
    return true;
}

// The entry `name` of `folder` itself, opened to be read or listed and judged: no link, and only the machine may fill
// it; a folder also has a protected list of its own. Not IsTheMachinesAlone: the elevated kind's list lets the user
// remove what the folder holds, which can put nothing there that an administrator did not. It asks for no DELETE and
// shares reading, as the placing host's handles do, which share nothing else. Reading data also makes the share mode
// keep writers out; sharing deletion lets the reader's own open for removal through.
UniqueHandle OpenLetGo(HANDLE folder, const CString& name, bool isFolder)
{
    const ULONG kind = isFolder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE;
    UniqueHandle opened;
    if (OpenIn(folder, name,
               {READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE | (isFolder ? FILE_TRAVERSE : FILE_READ_DATA),
                FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_OPEN, kind},
               opened) < 0 ||
        IsLink(opened.Get()) || !IsTheMachinesToFill(opened.Get()) || (isFolder && !HasProtectedList(opened.Get())))
        opened.Reset();
    return opened;
}

// The entry `name` of `folder` itself, opened to be removed, when it is the one that `judged` holds open; null, with
// the reason as the last error, otherwise.
UniqueHandle OpenToRemove(HANDLE folder, const CString& name, HANDLE judged, bool isFolder)
{
    UniqueHandle opened;
    const NTSTATUS status = OpenIn(folder, name,
                                   {DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_OPEN,
                                    isFolder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE},
                                   opened);
    if (status < 0) {
        SetLastError(RtlNtStatusToDosError(status));
        opened.Reset();
    } else if (!IsSameEntry(opened.Get(), judged)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        opened.Reset();
    }
    return opened;
}

} // namespace

PrivateFolder::PrivateFolder(const CString& parent, PrivateFolderAccess access, const wchar_t* namePrefix)
    : m_access(std::move(access))
{
    const ByteSpan descriptor = m_access.made;
    const UniqueHandle opened(IsFullPath(parent) && !descriptor.empty()
                                  ? CreateFileW(parent, FILE_TRAVERSE | FILE_ADD_SUBDIRECTORY,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                  : nullptr);
    for (int tries = 0; opened && !m_folder && tries < kNameTries; ++tries) {
        const CString name = NewFolderName(namePrefix);
        if (name.IsEmpty() || CreateFolderIn(opened.Get(), name, descriptor, m_folder) != kNameTaken)
            break;
    }
    if (m_folder)
        m_path = RealPath(m_folder.Get());
    // A folder that cannot be named cannot be used, nor removed by name.
    if (m_path.IsEmpty()) {
        m_folder.Reset();
        m_fault = FolderFault::NotMade;
    } else {
        m_fault = VolumeFault(m_folder.Get());
    }
}

PrivateFolder::~PrivateFolder()
{
    if (!m_folder)
        return;
    if (!m_access.emptied.empty())
        SetAccessList(m_access.emptied);
    for (Placed& file : m_files)
        file.held.Reset();
    // The placed files and what the program left there: its log, or what it unpacked. While the folder is held,
    // nobody can put another in its place. For want of memory the rest stays behind, and so does the folder.
    GuardExport([this] {
        for (const Entry& entry : EntriesOf(m_folder.Get()).value_or(std::vector<Entry>()))
            RemoveEntryOf(m_folder.Get(), entry, 0);
    });
    m_folder.Reset();
    RemoveDirectoryW(m_path);
}

void PrivateFolder::Release()
{
    m_files.clear();
    m_folder.Reset();
}

bool PrivateFolder::Fail(FolderFault fault)
{
    m_fault = fault;
    return false;
}

// A process whose token is the user's may add the file only while the user may: for that moment alone.
UniqueHandle PrivateFolder::CreateNew(const CString& name)
{
    const bool widens = !m_access.adding.empty();
    UniqueHandle created;
    if (widens && !SetAccessList(m_access.adding))
        return created;
    const NTSTATUS status =
        OpenIn(m_folder.Get(), name, {FILE_GENERIC_WRITE, 0, FILE_CREATE, FILE_NON_DIRECTORY_FILE}, created);
    const bool isNarrowed = !widens || SetAccessList(m_access.sealed);
    if (status < 0 || !isNarrowed)
        created.Reset();
    return created;
}

CString PrivateFolder::Place(const CString& name, ByteSpan bytes)
{
    if (!m_folder || m_fault != FolderFault::None || !IsSingleEntryName(name.View()) || IsDeviceName(name.View()))
        return {};
    UniqueHandle written = CreateNew(name);
    if (!written) {
        Fail(FolderFault::NotPlaced);
        return {};
    }
    // Removed in the end, however far it gets.
    Placed& placed = m_files.emplace_back(Placed{.name = name, .path = JoinPath(m_path, name)});
    const bool isWhole = WriteAllBytes(written.Get(), bytes);
    written.Reset();
    // A handle that writes would keep the loader from opening the program.
    if (!isWhole || OpenIn(m_folder.Get(), name, {GENERIC_READ, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE},
                           placed.held) < 0) {
        placed.held.Reset();
        Fail(FolderFault::NotPlaced);
        return {};
    }
    return placed.path;
}

HANDLE PrivateFolder::Held(const CString& path) const
{
    const auto placed = std::ranges::find_if(m_files, [&](const Placed& file) { return file.path == path; });
    return placed == m_files.end() ? nullptr : placed->held.Get();
}

std::optional<Bytes> PrivateFolder::Read(const CString& name) const
{
    CString relative = name;
    relative.Replace(L'/', L'\\');
    UniqueHandle file;
    if (!m_folder || !StaysInFolder(name.View()) ||
        OpenIn(m_folder.Get(), relative, {GENERIC_READ, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE}, file) < 0)
        return std::nullopt;
    return ReadAllBytes(file.Get());
}

bool PrivateFolder::OpensHeld(const CString& path) const
{
    const HANDLE held = Held(path);
    const UniqueHandle opened(
        held ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
             : nullptr);
    return opened && IsSameEntry(held, opened.Get());
}

bool PrivateFolder::Seal()
{
    if (!m_folder || m_fault != FolderFault::None)
        return false;
    if (!m_access.sealed.empty() && !SetAccessList(m_access.sealed))
        return Fail(FolderFault::NotSealed);
    const FolderFault fault = Verify();
    return fault == FolderFault::None || Fail(fault);
}

bool PrivateFolder::SetAccessList(const Bytes& descriptor) const
{
    return SetKernelObjectSecurity(m_folder.Get(), DACL_SECURITY_INFORMATION,
                                   const_cast<std::uint8_t*>(descriptor.data()));
}

// Read through the handle that made the folder, which no path can lead astray: a link would send what is started by
// its path elsewhere, and a file of the same name in the listing need not be the one that is held.
FolderFault PrivateFolder::Verify() const
{
    if (IsLink(m_folder.Get()))
        return FolderFault::Link;
    const std::optional<std::vector<Entry>> entries = EntriesOf(m_folder.Get());
    // A named stream of the folder itself, which a user may add while the user may add the copy, is no entry.
    if (!entries || entries->size() != m_files.size() || HasNamedStream(m_folder.Get()) != false)
        return FolderFault::HoldsOthers;
    for (const Entry& entry : *entries) {
        const auto placed =
            std::ranges::find_if(m_files, [&](const Placed& file) { return file.name.EqualsNoCase(entry.name); });
        if (placed == m_files.end() || !placed->held || FileIdOf(placed->held.Get()) != entry.id)
            return FolderFault::HoldsOthers;
    }
    return FolderFault::None;
}

const wchar_t* DescribeFault(FolderFault fault)
{
    constexpr struct
    {
        FolderFault fault;
        const wchar_t* text;
    } kDescriptions[] = {
        {FolderFault::None, L"can be used"},
        {FolderFault::NotMade, L"cannot be made"},
        {FolderFault::KeepsNoAccessLists, L"lies on a volume that keeps no access lists"},
        {FolderFault::Remote, L"lies on another machine"},
        {FolderFault::NotPlaced, L"cannot take the copy"},
        {FolderFault::NotSealed, L"cannot be closed to others"},
        {FolderFault::Link, L"may be a link to elsewhere"},
        {FolderFault::HoldsOthers, L"holds more than the installer"},
    };
    const auto* const row =
        std::ranges::find(kDescriptions, fault, [](const auto& description) { return description.fault; });
    return row == std::end(kDescriptions) ? L"cannot be used" : row->text;
}

CString PrivateFolderParent(bool isElevated)
{
    if (!isElevated)
        return TempFolder();
    const CString windows =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); });
    return windows.IsEmpty() ? CString() : JoinPath(windows, L"Temp");
}

LetGoFile::LetGoFile(const CString& path, const wchar_t* namePrefix)
{
    const CString parent = PrivateFolderParent(true);
    const CString prefix(namePrefix);
    const CString inParent = path.Mid(parent.GetLength() + 1);
    const int split = inParent.Find(L'\\');
    const CString folderName = inParent.Left(split);
    const CString fileName = inParent.Mid(split + 1);
    if (parent.IsEmpty() || split < 0 || !path.Left(parent.GetLength() + 1).EqualsNoCase(parent + L'\\') ||
        !folderName.Left(prefix.GetLength()).EqualsNoCase(prefix) ||
        !IsGuidText(folderName.Mid(prefix.GetLength()).View()) || !IsSingleEntryName(fileName.View()) ||
        IsDeviceName(fileName.View()))
        return;
    UniqueHandle parentFolder(CreateFileW(parent, FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    if (!parentFolder || IsLink(parentFolder.Get()))
        return;
    UniqueHandle folder = OpenLetGo(parentFolder.Get(), folderName, true);
    UniqueHandle file = folder ? OpenLetGo(folder.Get(), fileName, false) : UniqueHandle();
    BY_HANDLE_FILE_INFORMATION information{};
    // A second name would be another file's, which the machine's folder need not hold.
    if (!file || !GetFileInformationByHandle(file.Get(), &information) || information.nNumberOfLinks != 1)
        return;
    m_parent = std::move(parentFolder);
    m_folder = std::move(folder);
    m_file = std::move(file);
    m_folderName = folderName;
    m_fileName = fileName;
}

std::optional<Bytes> LetGoFile::Read() const
{
    const LARGE_INTEGER start{};
    if (!m_file || !SetFilePointerEx(m_file.Get(), start, nullptr, FILE_BEGIN))
        return std::nullopt;
    return ReadAllBytes(m_file.Get());
}

bool LetGoFile::Remove()
{
    if (!m_file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // Both are opened before either is removed: the placing host lets them go together.
    UniqueHandle file = OpenToRemove(m_folder.Get(), m_fileName, m_file.Get(), false);
    UniqueHandle folder = file ? OpenToRemove(m_parent.Get(), m_folderName, m_folder.Get(), true) : UniqueHandle();
    if (!folder || !MarkForRemoval(file.Get()))
        return false;
    // The file goes with its last handle, and the folder can be removed once it has gone.
    file.Reset();
    m_file.Reset();
    const bool isRemoved = MarkForRemoval(folder.Get());
    folder.Reset();
    m_folder.Reset();
    m_parent.Reset();
    return isRemoved;
}

} // namespace kelv
