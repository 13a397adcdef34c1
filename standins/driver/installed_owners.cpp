#include "standins/driver/installed_owners.h"

#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/private_folder.h"
#include "standins/state/import_patch.h"
#include "standins/state/store.h"
#include "standins/support/unclog_tool.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>
#include <winternl.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <ranges>
#include <vector>

namespace standin {
namespace {

struct Place
{
    CString path;                    // Full, without a trailing backslash.
    std::optional<InstalledAs> form; // None for the user's own.
    bool isTree = true;
    // When set, only the entries of the folders in `path` whose names start so, and what they hold.
    const wchar_t* folderPrefix = nullptr;
};

// The folders in which an elevated host hands its option files over.
constexpr wchar_t kOptionFolderPrefix[] = L"KelvOptions-";

// The path that a file's handle has, without the prefix of a long path: "C:\KelvStandIns\Drivers\K_DRIVER.DLL".
CString PathOfEntry(HANDLE handle)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD size = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0)
            return {};
        if (size < path.size())
            break;
        path.resize(size + 1);
    }
    CString entry(path.data());
    if (entry.Left(4) == L"\\\\?\\")
        entry = entry.Mid(4);
    return entry.TrimRight(L"\\");
}

CString FullPathOf(const CString& path)
{
    wchar_t full[MAX_PATH] = {};
    const DWORD size = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return CString(size > 0 && size < MAX_PATH ? full : path.GetString()).TrimRight(L"\\");
}

bool IsSamePath(const CString& one, const CString& other)
{
    return CompareStringOrdinal(one, one.GetLength(), other, other.GetLength(), TRUE) == CSTR_EQUAL;
}

bool Holds(const Place& place, const CString& entry)
{
    const int length = place.path.GetLength();
    const bool isBelow = place.isTree && entry.GetLength() > length && entry[length] == L'\\' &&
                         IsSamePath(entry.Left(length), place.path);
    if (place.folderPrefix) {
        const CString prefix(place.folderPrefix);
        return isBelow && IsSamePath(entry.Mid(length + 1, prefix.GetLength()), prefix);
    }
    return IsSamePath(entry, place.path) || isBelow;
}

std::mutex g_placesLock;

std::vector<Place>& Places()
{
    static std::vector<Place> places = {
        {.path = FullPathOf(kelv::JoinPath(kelv::SpecialFolder(CSIDL_COMMON_APPDATA), L"NORVO")),
         .form = InstalledAs::AdministratorsOwn},
        {.path = FullPathOf(kelv::JoinPath(kFolder, L"Drivers")), .form = InstalledAs::MachinesAlone},
        // The unclog tool, as its installer leaves it: the folder that it is installed in, and the tool.
        {.path = FullPathOf(kFolder), .form = InstalledAs::MachinesAlone, .isTree = false},
        {.path = FullPathOf(kelv::JoinPath(kFolder, unclog_tool::kTool)),
         .form = InstalledAs::MachinesAlone,
         .isTree = false},
        {.path = FullPathOf(kelv::PrivateFolderParent(true)),
         .form = InstalledAs::PlacedElevated,
         .folderPrefix = kOptionFolderPrefix},
    };
    return places;
}

void AddPlace(Place place)
{
    const std::scoped_lock lock(g_placesLock);
    Places().push_back(std::move(place));
}

// The form of an entry, and whether it is the place's own entry, in place of one that it holds: for a place of
// folders that start so, each of those folders.
struct PlayedEntry
{
    InstalledAs form;
    bool isPlaced = false;
};

std::optional<PlayedEntry> FormOf(HANDLE handle)
{
    const CString entry = PathOfEntry(handle);
    if (entry.IsEmpty())
        return std::nullopt;
    const std::scoped_lock lock(g_placesLock);
    const auto& places = Places();
    const auto place =
        std::ranges::find_if(places | std::views::reverse, [&](const Place& p) { return Holds(p, entry); });
    if (place == places.rend() || !place->form)
        return std::nullopt;
    const bool isPlaced =
        place->folderPrefix ? IsSamePath(kelv::FolderOf(entry), place->path) : IsSamePath(entry, place->path);
    return PlayedEntry{.form = *place->form, .isPlaced = isPlaced};
}

PSID Administrators()
{
    static BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    static const bool isMade = [] {
        DWORD size = sizeof sid;
        return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) != FALSE;
    }();
    return isMade ? sid : nullptr;
}

// The list that `sddl` describes, for the life of the process: the descriptor that holds it is never freed.
PACL ListOf(const CString& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL made = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        GetSecurityDescriptorDacl(descriptor, &present, &made, &defaulted);
    return made;
}

// The user of this process, as a SID's text; empty when it cannot be read.
CString ProcessUserText()
{
    kelv::UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return {};
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* text = nullptr;
    if (user.empty() || !GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        return {};
    const kelv::UniqueLocal<> textOwner(text);
    return CString(text);
}

// The sealed list of a private folder of the elevated kind, for its folder and its files alike: what the files
// inherit grants no holder more than the folder's entries do.
PACL PlacedElevatedList()
{
    static const kelv::Bytes descriptor = kelv::PrivateFolderAccessFor(true, kelv::ProcessUser()).sealed;
    static PACL list = [] {
        PACL made = nullptr;
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (!descriptor.empty())
            GetSecurityDescriptorDacl(const_cast<std::uint8_t*>(descriptor.data()), &present, &made, &defaulted);
        return made;
    }();
    return list;
}

// The list of an entry in the form, for a folder or a file.
PACL ListOf(InstalledAs form, bool isFolder)
{
    // The common application-data folder's own list is
    // "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)(A;CI;0x116;;;BU)", and the creator
    // of what an elevated administrator makes there is the administrators.
    static const PACL commonDataFolder = ListOf(L"D:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;ID;FA;;;BA)"
                                                L"(A;OICIIOID;GA;;;CO)(A;OICIID;0x1200a9;;;BU)(A;CIID;0x116;;;BU)");
    static const PACL commonDataFile = ListOf(L"D:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)");
    static const PACL machines = ListOf(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
    // A user's profile gives the system, the administrators and the user full control, inherited by everything.
    static const PACL usersFolder = [] {
        const CString user = ProcessUserText();
        return user.IsEmpty() ? nullptr
                              : ListOf(L"D:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" + user + L")");
    }();
    // What is made in a private folder of the elevated kind inherits its entries, the user's right to list and its
    // inherit-only DELETE alike, as effective ones.
    static const PACL insidePlacedElevated = [] {
        const CString user = ProcessUserText();
        return user.IsEmpty() ? nullptr
                              : ListOf(L"D:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1000a1;;;" + user +
                                       L")(A;OICIID;SD;;;" + user + L")");
    }();
    switch (form) {
    case InstalledAs::AdministratorsOwn:
        return isFolder ? commonDataFolder : commonDataFile;
    case InstalledAs::MachinesAlone:
        return machines;
    case InstalledAs::MovedFromUsersFolder:
        return usersFolder;
    case InstalledAs::PlacedElevated:
        return PlacedElevatedList();
    case InstalledAs::MovedFromPlacedElevated:
        return insidePlacedElevated;
    }
    return nullptr;
}

// A handle that cannot say is taken for a file's, whose list lets others do less. Only the attributes are asked for:
// Wine's GetFileInformationByHandle also asks the mount manager for the volume's serial number, which made up most of
// the time that the played answer took, and it is asked for each line of the library's trace log, three times.
bool IsFolder(HANDLE handle)
{
    FILE_BASIC_INFO information{};
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information) &&
           (information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

using SecurityQuestion = decltype(&GetSecurityInfo);

SecurityQuestion RealSecurityInfo()
{
    static const auto real = reinterpret_cast<SecurityQuestion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "GetSecurityInfo")));
    return real;
}

// The descriptor that the real one would be for an installed entry, in memory of LocalAlloc as the real one's. Of the
// played lists only an option folder's own is protected, which the library asks of no other entry.
DWORD PlayedDescriptor(const PlayedEntry& entry, bool isFolder, SECURITY_INFORMATION parts, PSECURITY_DESCRIPTOR real,
                       PSECURITY_DESCRIPTOR* played)
{
    const InstalledAs form = entry.form;
    const bool isProtected = form == InstalledAs::PlacedElevated && entry.isPlaced && isFolder;
    PSID group = nullptr;
    PACL auditList = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorGroup(real, &group, &defaulted);
    GetSecurityDescriptorSacl(real, &present, &auditList, &defaulted);
    const PACL list = ListOf(form, isFolder);
    if ((parts & DACL_SECURITY_INFORMATION) && !list)
        return ERROR_INVALID_SECURITY_DESCR;

    SECURITY_DESCRIPTOR absolute{};
    if (!InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION) ||
        ((parts & OWNER_SECURITY_INFORMATION) && !SetSecurityDescriptorOwner(&absolute, Administrators(), FALSE)) ||
        ((parts & GROUP_SECURITY_INFORMATION) && !SetSecurityDescriptorGroup(&absolute, group, FALSE)) ||
        ((parts & DACL_SECURITY_INFORMATION) && !SetSecurityDescriptorDacl(&absolute, TRUE, list, FALSE)) ||
        ((parts & DACL_SECURITY_INFORMATION) && isProtected &&
         !SetSecurityDescriptorControl(&absolute, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) ||
        ((parts & SACL_SECURITY_INFORMATION) && !SetSecurityDescriptorSacl(&absolute, TRUE, auditList, FALSE)))
        return ERROR_INVALID_SECURITY_DESCR;
    DWORD size = 0;
    MakeSelfRelativeSD(&absolute, nullptr, &size);
    kelv::UniqueLocal<> relative(LocalAlloc(LMEM_FIXED, size));
    if (!relative || !MakeSelfRelativeSD(&absolute, relative.Get(), &size))
        return ERROR_NOT_ENOUGH_MEMORY;
    *played = relative.Release();
    return ERROR_SUCCESS;
}

DWORD WINAPI PlayedSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION parts, PSID* owner,
                                PSID* group, PACL* list, PACL* auditList, PSECURITY_DESCRIPTOR* descriptor)
{
    const std::optional<PlayedEntry> form = type == SE_FILE_OBJECT && descriptor ? FormOf(handle) : std::nullopt;
    if (!form)
        return RealSecurityInfo()(handle, type, parts, owner, group, list, auditList, descriptor);
    PSECURITY_DESCRIPTOR real = nullptr;
    const DWORD result = RealSecurityInfo()(handle, type, parts, nullptr, nullptr, nullptr, nullptr, &real);
    if (result != ERROR_SUCCESS)
        return result;
    const kelv::UniqueLocal<> realOwner(real);
    PSECURITY_DESCRIPTOR played = nullptr;
    if (const DWORD made = PlayedDescriptor(*form, IsFolder(handle), parts, real, &played); made != ERROR_SUCCESS)
        return made;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (owner)
        GetSecurityDescriptorOwner(played, owner, &defaulted);
    if (group)
        GetSecurityDescriptorGroup(played, group, &defaulted);
    if (list && (!GetSecurityDescriptorDacl(played, &present, list, &defaulted) || !present))
        *list = nullptr;
    if (auditList && (!GetSecurityDescriptorSacl(played, &present, auditList, &defaulted) || !present))
        *auditList = nullptr;
    *descriptor = played;
    return ERROR_SUCCESS;
}

void PlayOwnersIn(HMODULE module)
{
    PatchImport(module, "GetSecurityInfo", reinterpret_cast<void*>(&PlayedSecurityInfo));
}

// What LdrRegisterDllNotification hands its callback ("LdrDllNotification callback function"), which no header of the
// SDK declares.
struct LoadedModuleData
{
    ULONG flags;
    const UNICODE_STRING* fullName;
    const UNICODE_STRING* baseName;
    void* base;
    ULONG size;
};
constexpr ULONG kModuleLoaded = 1;
using LoadNotification = VOID(CALLBACK*)(ULONG reason, const LoadedModuleData* data, void* context);
using LoadNotificationRegistration = LONG(NTAPI*)(ULONG flags, LoadNotification notification, void* context,
                                                  void** cookie);

// Called once the loader has mapped a module and bound its imports, before its entry point runs.
VOID CALLBACK OnModuleLoaded(ULONG reason, const LoadedModuleData* data, void*)
{
    if (reason != kModuleLoaded || !data || !data->baseName)
        return;
    const CString name(std::wstring_view(data->baseName->Buffer, data->baseName->Length / sizeof(wchar_t)));
    if (IsSamePath(name, L"kelv.dll"))
        PlayOwnersIn(static_cast<HMODULE>(data->base));
}

} // namespace

void PlayInstalled(const CString& path, InstalledAs form, bool isTree)
{
    AddPlace({.path = FullPathOf(path), .form = form, .isTree = isTree});
}

void PlayUsersOwn(const CString& path)
{
    AddPlace({.path = FullPathOf(path), .form = std::nullopt});
}

bool PlayInstallationOwners()
{
    PlayOwnersIn(GetModuleHandleW(nullptr));
    // A program that imports the library has it loaded already.
    if (const HMODULE loaded = GetModuleHandleW(L"kelv.dll"))
        PlayOwnersIn(loaded);
    static const bool isRegistered = [] {
        const auto registerNotification = reinterpret_cast<LoadNotificationRegistration>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "LdrRegisterDllNotification")));
        void* cookie = nullptr;
        return registerNotification && registerNotification(0, &OnModuleLoaded, nullptr, &cookie) >= 0;
    }();
    return isRegistered;
}

} // namespace standin
