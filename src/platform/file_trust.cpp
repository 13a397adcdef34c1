#include "platform/file_trust.h"

#include "platform/access_list.h"
#include "platform/files.h"

#include <aclapi.h>
#include <winternl.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace kelv {
namespace {

constexpr DWORD kJudgeAccess = READ_CONTROL | FILE_READ_ATTRIBUTES;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The user of the process's token; empty on failure.
std::vector<BYTE> ReadProcessUser()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return {};
    const UniqueHandle token(opened);
    DWORD size = 0;
    if (GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// Trivially destroyed: the trace log asks while the library unloads.
struct UserSid
{
    bool isKnown = false;
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
};

Distrust JudgeOpenEntry(HANDLE handle, PSID user)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return Distrust::Missing;
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const bool isRead = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                        &owner, nullptr, &list, nullptr, &descriptor) == ERROR_SUCCESS;
    const UniqueLocal<> descriptorOwner(descriptor);
    return JudgeEntry(isRead ? owner : nullptr, isRead ? list : nullptr, information.dwFileAttributes, user);
}

// CreateFileW's dispositions as the kernel's create takes them, but without emptying the file: an open empties it
// before anything of it could be judged, so a file that is to be emptied is opened as it stands and emptied once it
// has passed.
constexpr ULONG kNoDisposition = ~ULONG{0};
struct Disposition
{
    ULONG created = kNoDisposition;
    bool isEmptied = false;
};
Disposition OpenedDisposition(DWORD disposition)
{
    switch (disposition) {
    case CREATE_NEW:
        return {FILE_CREATE};
    case CREATE_ALWAYS:
        return {FILE_OPEN_IF, true};
    case OPEN_EXISTING:
        return {FILE_OPEN};
    case OPEN_ALWAYS:
        return {FILE_OPEN_IF};
    case TRUNCATE_EXISTING:
        return {FILE_OPEN, true};
    default:
        return {};
    }
}

// The file's own rights that `access` stands for, its generic rights included.
ACCESS_MASK FileRightsOf(ACCESS_MASK access)
{
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&access, &mapping);
    return access;
}

bool IsWriting(ACCESS_MASK access)
{
    return (FileRightsOf(access) & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

// A file has a second name when someone made one for it (CreateHardLinkW), which whoever may add a file to one of its
// folders can do for a file elsewhere: a write through that name would change that other file, whoever owns it, and a
// read would take that file for the one that the name stands for.
bool HasOneName(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file, &information) && information.nNumberOfLinks == 1;
}

bool Empty(HANDLE file)
{
    FILE_END_OF_FILE_INFO end{};
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != FALSE;
}

struct StepOpen
{
    ACCESS_MASK access;
    ULONG share;
    ULONG disposition;
    ULONG options;
};

// Opens or makes `name`, one entry of the folder that `folder` holds open, looked up in that folder itself. A link in
// its place is opened, never followed. Null when `name` is not one name of a folder.
UniqueHandle OpenStepIn(HANDLE folder, const CString& name, const StepOpen& how)
{
    UniqueHandle opened;
    if (!IsSingleEntryName(name.View()))
        return opened;
    UNICODE_STRING objectName{};
    objectName.Length = static_cast<USHORT>(name.GetLength() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    objectName.Buffer = const_cast<wchar_t*>(name.GetString());
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status{};
    if (NtCreateFile(opened.Put(), how.access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL,
                     how.share, how.disposition, how.options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT,
                     nullptr, 0) < 0)
        opened.Reset();
    return opened;
}

TrustedFile OpenAndJudgeToRead(const CString& path, DWORD share, PSID user)
{
    if (!IsFullPath(path))
        return {};
    UniqueHandle file(CreateFileW(path, GENERIC_READ | kJudgeAccess, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return {};
    Distrust verdict = JudgeOpenEntry(file.Get(), user);
    if (verdict == Distrust::None && !HasOneName(file.Get()))
        verdict = Distrust::SecondName;
    if (verdict != Distrust::None)
        return {.verdict = verdict, .handle = {}};
    return {.verdict = verdict, .handle = std::move(file)};
}

// What would let a holder change an entry or what it holds: a file's data, a folder's new files and folders, the
// entry itself or what a folder holds, its access list and its owner.
constexpr DWORD kChangingRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;
// What a folder on the way keeps from others, who may add files and folders to it: removing it or what it holds
// ("File Security and Access Rights": FILE_DELETE_CHILD removes any entry, whatever the entry's own list says),
// changing its list, and taking it over.
constexpr DWORD kChangingAFolder = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;

// The Windows modules installer's service, which owns the system's own folders (NT SERVICE\TrustedInstaller).
constexpr DWORD kInstallerServiceRids[] = {
    SECURITY_SERVICE_ID_BASE_RID, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};

bool IsInstallerService(PSID sid)
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (*GetSidSubAuthorityCount(sid) != std::size(kInstallerServiceRids) ||
        std::memcmp(GetSidIdentifierAuthority(sid), &nt, sizeof nt) != 0)
        return false;
    for (DWORD i = 0; i < std::size(kInstallerServiceRids); ++i) {
        if (*GetSidSubAuthority(sid, i) != kInstallerServiceRids[i])
            return false;
    }
    return true;
}

bool IsTheMachines(PSID sid)
{
    return sid && IsValidSid(sid) &&
           (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
            IsInstallerService(sid));
}

// The machine's, or `user`, null for nobody.
bool IsTrusted(PSID sid, PSID user)
{
    return IsTheMachines(sid) || (sid && IsValidSid(sid) && user && IsValidSid(user) && EqualSid(sid, user));
}

// Whom an entry of a list is weighed for: the entry that holds the list, or each file made in it when it is a folder.
enum class Reach { Entry, ItsFiles };

// The rights that an entry of a list gives holders that are not trusted (neither the machine's nor `user`) over what
// `reach` says. An entry for the creator matches no token and only passes on to what is made inside, whose maker owns
// it; an entry that is only inherited grants nothing on the entry itself, and one that is not inherited by files
// nothing on them ("ACE Inheritance Rules"); an entry that denies grants nothing, and one of a form that is not read
// here counts as granting everything.
DWORD OthersRights(const ACE_HEADER& header, PSID user, Reach reach)
{
    const bool applies =
        reach == Reach::Entry ? !(header.AceFlags & INHERIT_ONLY_ACE) : (header.AceFlags & OBJECT_INHERIT_ACE) != 0;
    if (!applies)
        return 0;
    switch (header.AceType) {
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
        return 0;
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        break;
    default:
        return ~DWORD{0};
    }
    const auto& entry = reinterpret_cast<const ACCESS_ALLOWED_ACE&>(header);
    const PSID holder = const_cast<DWORD*>(&entry.SidStart);
    if (IsTrusted(holder, user) || IsWellKnownSid(holder, WinCreatorOwnerSid) ||
        IsWellKnownSid(holder, WinCreatorGroupSid))
        return 0;
    return FileRightsOf(entry.Mask);
}

// All that a list gives holders that are not trusted, on the entry and on the files made in it.
struct OthersMay
{
    DWORD onEntry = 0;
    DWORD onItsFiles = 0;
};

// Without a list, everybody may do everything.
OthersMay WhatOthersMay(const ACL* list, PSID user)
{
    if (!list)
        return {.onEntry = ~DWORD{0}, .onItsFiles = ~DWORD{0}};
    OthersMay may;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(list), i, &entry))
            return WhatOthersMay(nullptr, user);
        const auto& header = *static_cast<const ACE_HEADER*>(entry);
        may.onEntry |= OthersRights(header, user, Reach::Entry);
        may.onItsFiles |= OthersRights(header, user, Reach::ItsFiles);
    }
    return may;
}

// Whether one of the machine's owns the entry that `handle` has open and its list grants nobody else any of `rights`.
bool OnlyTheMachineMay(HANDLE handle, DWORD rights)
{
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const UniqueLocal<> descriptorOwner(descriptor);
    return IsTheMachines(owner) && (WhatOthersMay(list, nullptr).onEntry & rights) == 0;
}

} // namespace

bool IsTheMachinesAlone(HANDLE handle)
{
    return OnlyTheMachineMay(handle, kChangingRights);
}

bool IsTheMachinesToFill(HANDLE handle)
{
    return OnlyTheMachineMay(handle, kChangingRights & ~(DELETE | FILE_DELETE_CHILD));
}

bool HasProtectedList(HANDLE handle)
{
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const UniqueLocal<> descriptorOwner(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    return list && GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED);
}

// It is the same for the life of the process.
PSID ProcessUser()
{
    static UserSid user = [] {
        UserSid read;
        std::vector<BYTE> token = ReadProcessUser();
        read.isKnown =
            !token.empty() && CopySid(sizeof read.sid, read.sid, reinterpret_cast<TOKEN_USER*>(token.data())->User.Sid);
        return read;
    }();
    return user.isKnown ? user.sid : nullptr;
}

PSID TrustedUser()
{
    return IsProcessElevated() ? nullptr : ProcessUser();
}

Distrust JudgeEntry(PSID owner, const ACL* list, DWORD attributes, PSID user)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Distrust::Link;
    if (!owner || !IsValidSid(owner))
        return Distrust::UnknownOwner;
    // The machine's owners are those of IsTheMachinesAlone for every process: no user can give an entry to the Windows
    // modules installer's service, so a process that is not elevated trusts its entries too.
    if (!IsTrusted(owner, user))
        return Distrust::OtherOwner;
    // A file is IsTheMachinesAlone's, with the trusted user beside the machine. A folder may let others add to it, but
    // not hand them the files that are made in it: those inherit its entries, the unpacked model data and the logs
    // included.
    const OthersMay others = WhatOthersMay(list, user);
    const bool isOpen = (attributes & FILE_ATTRIBUTE_DIRECTORY)
                            ? (others.onEntry & kChangingAFolder) != 0 || (others.onItsFiles & kChangingRights) != 0
                            : (others.onEntry & kChangingRights) != 0;
    return isOpen ? Distrust::OpenToOthers : Distrust::None;
}

Distrust JudgeOpenEntry(HANDLE handle)
{
    return JudgeOpenEntry(handle, TrustedUser());
}

Distrust JudgePath(const CString& path, int folders)
{
    // A path without a folder of its own names a file of whatever folder the host's process works in, which no
    // installer made: such a path comes from a folder that could not be found, and names nothing shared.
    if (!IsFullPath(path))
        return Distrust::Missing;
    CString entry = path;
    entry.TrimRight(L"\\");
    const PSID user = TrustedUser();
    // A drive's root is no place that the library shares.
    for (int level = 0; level <= folders && entry.Find(L'\\') >= 0; ++level, entry = FolderOf(entry)) {
        const UniqueHandle opened(CreateFileW(entry, kJudgeAccess, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        const Distrust reason = opened ? JudgeOpenEntry(opened.Get(), user) : Distrust::Missing;
        if (reason != Distrust::None)
            return reason;
    }
    return Distrust::None;
}

bool IsTrustedFile(const CString& path)
{
    return FileExists(path) && JudgePath(path) == Distrust::None;
}

UniqueHandle OpenTrustedFile(const CString& path, DWORD access, DWORD share, DWORD disposition, int folders)
{
    const Disposition how = OpenedDisposition(disposition);
    if (!IsFullPath(path) || how.created == kNoDisposition)
        return {};
    // The judged folders and the file, outermost first. A drive's root is no place that the library shares.
    std::vector<CString> steps = {FileNameOf(path)};
    CString top = FolderOf(path);
    for (int level = 0; level < folders && top.Find(L'\\') >= 0; ++level, top = FolderOf(top))
        steps.insert(steps.begin(), FileNameOf(top));
    // Each step is opened relative to the handle that was judged before it, which stays with the folder that was
    // judged: by path, each folder would be looked up anew, and one that was swapped for a link meanwhile would lead
    // the file elsewhere. The folder above them all is not the library's to judge.
    UniqueHandle folder(CreateFileW(top.Find(L'\\') >= 0 ? top : top + L'\\', FILE_TRAVERSE | SYNCHRONIZE, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    for (std::size_t step = 0; folder && step + 1 < steps.size(); ++step) {
        UniqueHandle inner = OpenStepIn(folder.Get(), steps[step],
                                        {kJudgeAccess | FILE_TRAVERSE, kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE});
        // Nothing is to be created in a folder that another user could empty or swap.
        if (!inner || JudgeOpenEntry(inner.Get()) != Distrust::None)
            return {};
        folder = std::move(inner);
    }
    if (!folder)
        return {};
    const ACCESS_MASK opened = access | kJudgeAccess | (how.isEmptied ? FILE_WRITE_DATA : 0);
    UniqueHandle file = OpenStepIn(folder.Get(), steps.back(), {opened, share, how.created, FILE_NON_DIRECTORY_FILE});
    if (!file || JudgeOpenEntry(file.Get()) != Distrust::None)
        return {};
    if (IsWriting(opened) && !HasOneName(file.Get()))
        return {};
    if (how.isEmptied && !Empty(file.Get()))
        return {};
    return file;
}

TrustedFile OpenTrustedFileToRead(const CString& path, PSID user)
{
    // GENERIC_READ is also what makes the share mode bind others: a handle that reads no data reserves nothing.
    return OpenAndJudgeToRead(path, FILE_SHARE_READ, user);
}

// The bytes come from the judged handle alone, so keeping others from the file would gain nothing; it would only make a
// file that the installer or another process has open for writing count as missing.
TrustedBytes ReadTrustedFile(const CString& path, PSID user)
{
    const TrustedFile file = OpenAndJudgeToRead(path, kShareAll, user);
    if (file.verdict != Distrust::None)
        return {.verdict = file.verdict, .bytes = {}};
    auto bytes = ReadAllBytes(file.handle.Get());
    if (!bytes)
        return {};
    return {.verdict = Distrust::None, .bytes = std::move(*bytes)};
}

const wchar_t* DistrustText(Distrust reason)
{
    switch (reason) {
    case Distrust::None:
        return L"trusted";
    case Distrust::Missing:
        return L"missing";
    case Distrust::Link:
        return L"a link";
    case Distrust::UnknownOwner:
        return L"of an unknown owner";
    case Distrust::OtherOwner:
        return L"owned by a user who is not trusted";
    case Distrust::SecondName:
        return L"a second name of a file";
    case Distrust::OpenToOthers:
        return L"open to changes by others";
    }
    return L"";
}

} // namespace kelv
