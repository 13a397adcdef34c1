#include "platform/private_folder.h"

#include "platform/files.h"
#include "platform/guard.h"

#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {
namespace {

// Names taken by others are passed over; a few in a row mean that something else is wrong.
constexpr int kNameTries = 4;
// STATUS_OBJECT_NAME_COLLISION, whose header cannot follow windows.h.
constexpr NTSTATUS kNameTaken = static_cast<NTSTATUS>(0xC0000035);

CString NewFolderName()
{
    GUID id{};
    wchar_t text[40] = {};
    if (FAILED(CoCreateGuid(&id)) || StringFromGUID2(id, text, static_cast<int>(std::size(text))) == 0)
        return {};
    // Without its braces.
    return L"KelvRun-" + CString(text).Mid(1, 36);
}

// CreateDirectoryW leaves a moment between making the folder and opening it, in which whoever may rename entries of
// the parent could put a folder of their own under its name.
NTSTATUS CreateFolderIn(HANDLE parent, const CString& name, ByteSpan descriptor, UniqueHandle& folder)
{
    UNICODE_STRING objectName{};
    objectName.Length = static_cast<USHORT>(name.GetLength() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    objectName.Buffer = const_cast<wchar_t*>(name.GetString());
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, parent,
                               const_cast<std::uint8_t*>(descriptor.data()));
    IO_STATUS_BLOCK status{};
    // The creator is granted what it asks for, whatever the access list says.
    return NtCreateFile(folder.Put(), FILE_LIST_DIRECTORY | SYNCHRONIZE | WRITE_DAC, &attributes, &status, nullptr,
                        FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE,
                        FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
}

UniqueHandle OpenEntryItself(const CString& path, DWORD access)
{
    return UniqueHandle(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Removes the entry itself, never what a link in its place leads to, and a read-only file too.
bool RemoveEntry(const CString& path)
{
    UniqueHandle entry = OpenEntryItself(path, DELETE | FILE_WRITE_ATTRIBUTES);
    if (entry) {
        FILE_BASIC_INFO attributes{.FileAttributes = FILE_ATTRIBUTE_NORMAL};
        SetFileInformationByHandle(entry.Get(), FileBasicInfo, &attributes, sizeof attributes);
    } else {
        // Whoever made it may have let others remove it without changing it.
        entry = OpenEntryItself(path, DELETE);
    }
    FILE_DISPOSITION_INFO removal{.DeleteFile = TRUE};
    return entry && SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &removal, sizeof removal);
}

// What the program left there: its log, or what it unpacked. A link is removed, not followed.
void RemoveContents(const CString& folder)
{
    WIN32_FIND_DATAW found{};
    const UniqueFind search(
        FindFirstFileExW(JoinPath(folder, L"*"), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.Get(), &found)) {
        const CString name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const CString path = JoinPath(folder, name);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveContents(path);
        RemoveEntry(path);
    }
}

} // namespace

PrivateFolder::PrivateFolder(const CString& parent, PrivateFolderAccess access) : m_access(std::move(access))
{
    const ByteSpan descriptor = m_access.made;
    const UniqueHandle opened(IsFullPath(parent) && !descriptor.empty()
                                  ? CreateFileW(parent, FILE_TRAVERSE | FILE_ADD_SUBDIRECTORY,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                  : nullptr);
    for (int tries = 0; opened && !m_folder && tries < kNameTries; ++tries) {
        const CString name = NewFolderName();
        if (name.IsEmpty() || CreateFolderIn(opened.Get(), name, descriptor, m_folder) != kNameTaken)
            break;
    }
    if (m_folder)
        m_path = RealPath(m_folder.Get());
    // A folder that cannot be named cannot be used, nor removed by name.
    if (m_path.IsEmpty())
        m_folder.Reset();
}

PrivateFolder::~PrivateFolder()
{
    if (m_folder && !m_access.emptied.empty())
        SetAccessList(m_access.emptied);
    for (auto& [path, file] : m_files) {
        file.Reset();
        DeleteFileW(path);
    }
    if (m_folder) {
        // While the folder is held, nobody can put another in its place. Paths are made as the walk goes; for want of
        // memory the rest stays behind, and so does the folder.
        GuardExport([this] { RemoveContents(m_path); });
        m_folder.Reset();
        RemoveDirectoryW(m_path);
    }
}

CString PrivateFolder::Place(const CString& name, ByteSpan bytes)
{
    if (!m_folder || !IsSingleEntryName(name.View()))
        return {};
    const CString path = JoinPath(m_path, name);
    UniqueHandle written(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!written)
        return {};
    // Removed in the end, however far it gets.
    auto& [placed, held] = m_files.emplace_back(path, UniqueHandle());
    const bool isWhole = WriteAllBytes(written.Get(), bytes);
    written.Reset();
    if (isWhole)
        held.Reset(
            CreateFileW(placed, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return held ? path : CString();
}

HANDLE PrivateFolder::Held(const CString& path) const
{
    const auto placed = std::ranges::find_if(m_files, [&](const auto& file) { return file.first == path; });
    return placed == m_files.end() ? nullptr : placed->second.Get();
}

bool PrivateFolder::Seal()
{
    return m_folder && (m_access.sealed.empty() || SetAccessList(m_access.sealed)) && HoldsOnlyWhatWasPlaced();
}

bool PrivateFolder::SetAccessList(const Bytes& descriptor) const
{
    return SetKernelObjectSecurity(m_folder.Get(), DACL_SECURITY_INFORMATION,
                                   const_cast<std::uint8_t*>(descriptor.data()));
}

// Read through the handle that made the folder, which no path can lead astray.
bool PrivateFolder::HoldsOnlyWhatWasPlaced() const
{
    const auto isPlaced = [this](const CString& name) {
        return std::ranges::any_of(m_files,
                                   [&](const auto& file) { return FileNameOf(file.first).EqualsNoCase(name); });
    };
    // 8-byte blocks keep the entries aligned.
    std::vector<std::uint64_t> block(1024);
    const DWORD size = static_cast<DWORD>(block.size() * sizeof block[0]);
    for (auto kind = FileFullDirectoryRestartInfo;; kind = FileFullDirectoryInfo) {
        if (!GetFileInformationByHandleEx(m_folder.Get(), kind, block.data(), size))
            return GetLastError() == ERROR_NO_MORE_FILES;
        const auto* const start = reinterpret_cast<const BYTE*>(block.data());
        for (DWORD offset = 0, next = 1; next != 0 && offset < size; offset += next) {
            const auto* const entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(start + offset);
            next = entry->NextEntryOffset;
            const CString name(std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t)));
            if (name != L"." && name != L".." && !isPlaced(name))
                return false;
        }
    }
}

} // namespace kelv
