#include "platform/shared_folder.h"

#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/folder_entries.h"

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

// What the folder's handle is for: opening what it holds, and judging the folder itself.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL;
// Readers may read what is being written.
constexpr RelativeOpen kWriteFile = {.access = FILE_GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                     .share = FILE_SHARE_READ,
                                     .disposition = FILE_OPEN_IF,
                                     .options = FILE_NON_DIRECTORY_FILE};

constexpr DWORD kReadAndRun = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
constexpr DWORD kAddEntries = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
constexpr DWORD kEverywhere = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// The protected list of every folder that SharedFolder makes, so that it holds what the machine writes and nothing
// that its parent's list would hand to others ("Security Descriptors for New Objects": a new entry takes its parent's
// inheritable entries). It is the list that such a folder inherits in the common application-data folder, which an
// installer's folders have too: the machine has full control, and in a process that is not elevated its own user too,
// who writes there; every user may read and run what is there, and add files and folders, whose creator owns what they
// add. So a log's folder made in NORVO, and the logs, stay every user's hosts' to write, and a host that is not
// elevated can still place the support content in a UT folder that an elevated host made; what they add is theirs,
// and no host of anybody else's trusts it.
Bytes MadeFolderList()
{
    WellKnownSid system(WinLocalSystemSid);
    WellKnownSid administrators(WinBuiltinAdministratorsSid);
    WellKnownSid users(WinBuiltinUsersSid);
    WellKnownSid creator(WinCreatorOwnerSid);
    std::vector<Grant> grants = {
        {.holder = system.Get()}, {.holder = administrators.Get()}, {.holder = users.Get(), .rights = kReadAndRun}};
    if (const PSID user = TrustedUser())
        grants.push_back({.holder = user});
    grants.push_back({.holder = users.Get(), .rights = kAddEntries, .inheritance = CONTAINER_INHERIT_ACE});
    grants.push_back({.holder = creator.Get(), .inheritance = kEverywhere | INHERIT_ONLY_ACE});
    return ProtectedDescriptor(grants);
}

// Opens, or makes with the list `made`, the folder `name` of `parent`, and judges it on the handle. A folder that is
// there keeps its own list.
Distrust OpenFolderIn(HANDLE parent, const CString& name, ACCESS_MASK extraAccess, const Bytes& made,
                      UniqueHandle& folder)
{
    if (made.empty() || !IsSingleEntryName(name.View()) || IsDeviceName(name.View()) ||
        OpenIn(parent, name,
               {.access = kFolderAccess | extraAccess,
                .share = FILE_SHARE_READ | FILE_SHARE_WRITE,
                .disposition = FILE_OPEN_IF,
                .options = FILE_DIRECTORY_FILE,
                .descriptor = made.data()},
               folder) < 0)
        return Distrust::Missing;
    return JudgeOpenEntry(folder.Get());
}

// Zero times leave the entry's times as they are.
void AddAttributes(HANDLE entry, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & attributes) == attributes)
        return;
    FILE_BASIC_INFO changed{.FileAttributes = basic.FileAttributes | attributes};
    SetFileInformationByHandle(entry, FileBasicInfo, &changed, sizeof changed);
}

bool MayOverwrite(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file, &information) && information.nNumberOfLinks == 1 &&
           JudgeOpenEntry(file) == Distrust::None;
}

std::vector<CString> PartsOf(std::wstring_view path)
{
    std::vector<CString> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t separator = std::min(path.find_first_of(L"\\/", start), path.size());
        parts.emplace_back(path.substr(start, separator - start));
        start = separator + 1;
    }
    return parts;
}

} // namespace

SharedFolder::SharedFolder(const CString& base, std::initializer_list<CString> names, DWORD attributes)
{
    UniqueHandle opened(IsFullPath(base) && names.size() != 0
                            ? CreateFileW(base, FILE_TRAVERSE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                            : nullptr);
    if (!opened)
        return;
    m_folders.push_back(std::move(opened));
    m_madeList = MadeFolderList();
    for (const CString& name : names) {
        const bool isLast = &name == names.end() - 1;
        UniqueHandle folder;
        m_verdict = OpenFolderIn(m_folders.back().Get(), name, isLast && attributes ? FILE_WRITE_ATTRIBUTES : 0,
                                 m_madeList, folder);
        if (m_verdict != Distrust::None) {
            m_folders.clear();
            return;
        }
        m_folders.push_back(std::move(folder));
    }
    if (attributes)
        AddAttributes(m_folders.back().Get(), attributes);
}

bool SharedFolder::Write(std::wstring_view name, ByteSpan bytes) const
{
    if (!*this || !StaysInFolder(name))
        return false;
    const std::vector<CString> parts = PartsOf(name);
    std::vector<UniqueHandle> inner;
    HANDLE folder = m_folders.back().Get();
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        UniqueHandle opened;
        if (OpenFolderIn(folder, parts[i], 0, m_madeList, opened) != Distrust::None)
            return false;
        folder = inner.emplace_back(std::move(opened)).Get();
    }
    UniqueHandle file;
    if (IsDeviceName(parts.back().View()) || OpenIn(folder, parts.back(), kWriteFile, file) < 0 ||
        !MayOverwrite(file.Get()))
        return false;
    FILE_END_OF_FILE_INFO empty{};
    return SetFileInformationByHandle(file.Get(), FileEndOfFileInfo, &empty, sizeof empty) &&
           WriteAllBytes(file.Get(), bytes);
}

} // namespace kelv
