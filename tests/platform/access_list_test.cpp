// Wine keeps no access list of a file: it answers one made from the Unix permissions, with the user as the owner, and
// it lets a folder be renamed that another handle holds without sharing deletion. So the descriptors are read back from
// their own bytes, and what the folder keeps from others is left to Windows.
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/private_folder.h"
#include "support/library.h"
#include "support/rig.h"

#include <sddl.h>
#include <winternl.h>

#include <vector>

namespace kelv {
namespace {

constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

UniqueLocal<> SidOf(const wchar_t* text)
{
    PSID sid = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(text, &sid)) << text;
    return UniqueLocal<>(sid);
}

CString TextOf(const Bytes& descriptor)
{
    wchar_t* text = nullptr;
    if (descriptor.empty() ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(
            const_cast<std::uint8_t*>(descriptor.data()), SDDL_REVISION_1,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    const UniqueLocal<wchar_t> owner(text);
    return text;
}

// All that adds to a folder, changes it or a file in it, or changes an access list or an owner: adding a file is
// FILE_WRITE_DATA on a folder, and adding a folder FILE_APPEND_DATA. Removing is left to the user.
constexpr DWORD kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                           FILE_WRITE_ATTRIBUTES | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// What the entries of the descriptor's access list allow to any holder but the system and the administrators, of that
// what is inherited, and what holds for the folder itself.
struct Allowed
{
    DWORD rights = 0;
    DWORD inherited = 0;
    DWORD itself = 0;
};

Allowed AllowedToOthers(const Bytes& descriptor)
{
    auto* const read = const_cast<std::uint8_t*>(descriptor.data());
    BOOL isPresent = FALSE, isDefaulted = FALSE;
    ACL* list = nullptr;
    if (!GetSecurityDescriptorDacl(read, &isPresent, &list, &isDefaulted) || !isPresent || !list)
        return {GENERIC_ALL, GENERIC_ALL, GENERIC_ALL};
    const UniqueLocal<> system = SidOf(L"SY");
    const UniqueLocal<> administrators = SidOf(L"BA");
    Allowed allowed;
    for (DWORD index = 0; index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry))
            return {GENERIC_ALL, GENERIC_ALL, GENERIC_ALL};
        const auto* const allow = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (allow->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            return {GENERIC_ALL, GENERIC_ALL, GENERIC_ALL};
        auto* const holder = const_cast<DWORD*>(&allow->SidStart);
        if (EqualSid(holder, system.Get()) || EqualSid(holder, administrators.Get()))
            continue;
        allowed.rights |= allow->Mask;
        if (allow->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
            allowed.inherited |= allow->Mask;
        if (!(allow->Header.AceFlags & INHERIT_ONLY_ACE))
            allowed.itself |= allow->Mask;
    }
    return allowed;
}

TEST(AccessList, APrivateFolderIsKeptFromTheUsersOtherPrograms)
{
    const UniqueLocal<> user = SidOf(kUser);
    constexpr wchar_t kFull[] = L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    // Listing and traversing, and removing what the folder holds (inherit-only, "ACE Inheritance Rules"); with an
    // unelevated host also reading, running and removing the folder itself, for the user and for the owner's rights,
    // which take the place of an owner's own.
    const CString elevated =
        CString(L"O:BAD:P") + kFull + L"(A;OICI;0x1000a1;;;" + kUser + L")(A;OICIIO;SD;;;" + kUser + L")";
    const CString unelevated = CString(L"D:P") + kFull + L"(A;OICI;0x1300a9;;;" + kUser + L")(A;OICI;0x1300a9;;;OW)";
    const struct
    {
        bool isElevated;
        PSID user;
        CString stages, adding;
    } cases[] = {
        {true, user.Get(), elevated},
        {true, nullptr, CString(L"O:BAD:P") + kFull},
        {false, user.Get(), unelevated, unelevated + L"(A;;DC;;;" + kUser + L")"},
        {false, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stages);
        const PrivateFolderAccess access = PrivateFolderAccessFor(row.isElevated, row.user);
        EXPECT_EQ(TextOf(access.made), row.stages);
        EXPECT_EQ(TextOf(access.sealed), row.stages);
        EXPECT_EQ(TextOf(access.emptied), row.stages) << "no stage opens the folder up again";
        EXPECT_EQ(TextOf(access.adding), row.adding);
        for (const Bytes* descriptor : {&access.made, &access.sealed, &access.emptied, &access.adding}) {
            if (descriptor->empty())
                continue;
            auto* const read = const_cast<std::uint8_t*>(descriptor->data());
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            ASSERT_TRUE(IsValidSecurityDescriptor(read) && GetSecurityDescriptorControl(read, &control, &revision));
            EXPECT_EQ(control & (SE_DACL_PRESENT | SE_DACL_PROTECTED | SE_SELF_RELATIVE),
                      SE_DACL_PRESENT | SE_DACL_PROTECTED | SE_SELF_RELATIVE);
        }
        if (row.stages.IsEmpty())
            continue;
        for (const Bytes* stage : {&access.made, &access.sealed, &access.emptied}) {
            EXPECT_EQ(AllowedToOthers(*stage).rights & kChanges, 0u);
            // "File Security and Access Rights": removing or renaming a folder (RemoveDirectoryW, MoveFileW) takes
            // DELETE on it or FILE_DELETE_CHILD on its parent, which the Windows folder's Temp grants users not; so
            // the name of an elevated host's folder, once let go, stays the administrators'. What it holds the user
            // may still remove (DeleteFileW), which is what a host that died leaves.
            if (row.isElevated && row.user) {
                EXPECT_EQ(AllowedToOthers(*stage).itself & (DELETE | FILE_DELETE_CHILD), 0u) << "the folder itself";
                EXPECT_EQ(AllowedToOthers(*stage).inherited & DELETE, DWORD{DELETE}) << "what it holds";
            }
        }
        if (!access.adding.empty()) {
            // Adding a file alone, for the moment of the create, and nothing made inside inherits it.
            EXPECT_EQ(AllowedToOthers(access.adding).rights & kChanges, DWORD{FILE_ADD_FILE});
            EXPECT_EQ(AllowedToOthers(access.adding).inherited & kChanges, 0u);
        }
    }
}

TEST(AccessList, EveryHolderAndTheOwnerMustBeASid)
{
    const UniqueLocal<> user = SidOf(kUser);
    BYTE notASid[SECURITY_MAX_SID_SIZE] = {};
    const PSID holders[] = {user.Get()};
    EXPECT_EQ(TextOf(ProtectedDescriptor(holders, user.Get())),
              L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:P(A;OICI;FA;;;S-1-5-21-1004336348-1177238915-"
              L"682003330-1001)");
    EXPECT_EQ(TextOf(ProtectedDescriptor(std::span<const PSID>())), L"D:P") << "a list that grants nothing";
    EXPECT_TRUE(ProtectedDescriptor(holders, notASid).empty());
    const PSID withNone[] = {user.Get(), nullptr};
    EXPECT_TRUE(ProtectedDescriptor(withNone).empty());
    const PSID withInvalid[] = {notASid};
    EXPECT_TRUE(ProtectedDescriptor(withInvalid).empty());
}

std::string TextIn(const CString& path)
{
    const auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(PrivateFolder, HoldsWhatIsPlacedUntilItEnds)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    const PrivateFolderAccess access = PrivateFolderAccessFor(false, ProcessUser());
    CString path, placed;
    {
        PrivateFolder folder(parent + L'\\', access);
        ASSERT_TRUE(folder);
        path = folder.Path();
        EXPECT_EQ(FolderOf(path), parent);
        EXPECT_TRUE(FolderExists(path));
        EXPECT_NE(PrivateFolder(parent, access).Path(), path) << "a new folder each time";
        // Making the folder a mount point needs a handle that writes to it, and renaming or removing it one that
        // deletes; the folder's own handle shares neither.
        constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        constexpr DWORD kTheFolderItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
        for (const DWORD rights : {DWORD{FILE_WRITE_DATA}, DWORD{GENERIC_WRITE}, DWORD{DELETE}}) {
            SCOPED_TRACE(rights);
            EXPECT_FALSE(
                UniqueHandle(CreateFileW(path, rights, kShareAll, nullptr, OPEN_EXISTING, kTheFolderItself, nullptr)));
        }
        EXPECT_TRUE(UniqueHandle(
            CreateFileW(path, FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING, kTheFolderItself, nullptr)))
            << "it may be listed";

        placed = folder.Place(L"Setup.exe", AsBytes("program"));
        EXPECT_EQ(placed, JoinPath(path, L"Setup.exe"));
        EXPECT_EQ(TextIn(placed), "program");
        EXPECT_FALSE(UniqueHandle(
            CreateFileW(placed, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)))
            << "nobody writes to it while it is held";
        EXPECT_FALSE(DeleteFileW(placed));

        for (const wchar_t* name : {L"Setup.exe", L"..\\Setup.exe", L"sub\\Setup.exe", L"..", L"C:Setup.exe", L""}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(folder.Place(name, AsBytes("other")).IsEmpty());
        }
        EXPECT_EQ(TextIn(placed), "program");
        EXPECT_FALSE(PathIsListed(parent + L"\\Setup.exe"));
        EXPECT_FALSE(PathIsListed(path + L"\\sub"));
    }
    EXPECT_FALSE(PathIsListed(placed));
    EXPECT_FALSE(PathIsListed(path));

    for (const CString& nowhere : {parent + L"\\missing", CString(L"parent"), CString()}) {
        SCOPED_TRACE(nowhere);
        PrivateFolder folder(nowhere, access);
        EXPECT_FALSE(folder);
        EXPECT_TRUE(folder.Path().IsEmpty());
        EXPECT_TRUE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
    }
    EXPECT_FALSE(PrivateFolder(parent, PrivateFolderAccess{})) << "no descriptor";
}

// An installer may leave its log or what it unpacked in its current folder, which is this one.
TEST(PrivateFolder, RemovesWhatTheProgramLeftInIt)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    CString path;
    {
        PrivateFolder folder(parent, PrivateFolderAccessFor(false, ProcessUser()));
        ASSERT_TRUE(folder);
        path = folder.Path();
        ASSERT_FALSE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"setup.log"), AsBytes("log")));
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"kept.ini"), AsBytes("ini")));
        ASSERT_TRUE(SetFileAttributesW(JoinPath(path, L"kept.ini"), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(CreateFolders(JoinPath(path, L"unpacked\\deeper")));
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"unpacked\\deeper\\data.cab"), AsBytes("cab")));
    }
    EXPECT_FALSE(PathIsListed(path));
    EXPECT_TRUE(FolderExists(parent)) << "nothing above it";
}

// Until it is sealed, the user's other programs may add to the folder of an unelevated process.
TEST(PrivateFolder, IsSealedOnlyWhileItHoldsWhatWasPlacedAlone)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    const struct
    {
        const wchar_t* planted;
        bool isFolder;
    } cases[] = {{nullptr}, {L"CRYPT32.dll"}, {L"Setup.exe.local", true}};
    for (const bool isElevated : {false, true}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(testing::Message() << (row.planted ? row.planted : L"nothing") << ", elevated " << isElevated);
            CString path, placed;
            {
                PrivateFolder folder(parent, PrivateFolderAccessFor(isElevated, ProcessUser()));
                ASSERT_TRUE(folder);
                path = folder.Path();
                placed = folder.Place(L"Setup.exe", AsBytes("program"));
                ASSERT_FALSE(folder.Place(L"Setup.ini", AsBytes("settings")).IsEmpty());
                if (row.planted) {
                    const CString plant = JoinPath(path, row.planted);
                    ASSERT_TRUE(row.isFolder ? CreateFolders(plant) : WriteFileBytes(plant, AsBytes("planted")));
                }
                EXPECT_EQ(folder.Seal(), !row.planted);

                const HANDLE held = folder.Held(placed);
                ASSERT_NE(held, nullptr);
                EXPECT_EQ(RealPath(held), placed);
                const std::optional<Bytes> read = ReadAllBytes(held);
                EXPECT_EQ(read ? std::string(read->begin(), read->end()) : std::string(), "program");
                EXPECT_EQ(folder.Held(JoinPath(path, L"CRYPT32.dll")), nullptr);
            }
            EXPECT_FALSE(PathIsListed(placed));
            EXPECT_FALSE(PathIsListed(path)) << "removed, with what was planted";
        }
    }
    PrivateFolder unmade(parent + L"\\missing", PrivateFolderAccessFor(false, ProcessUser()));
    EXPECT_FALSE(unmade.Seal());
}

// What the folder's handle did while it lived: the lists it set, and the entries it made and opened, with the lists
// they were made with.
std::vector<CString> g_folderCalls;
decltype(&SetKernelObjectSecurity) g_setSecurity = nullptr;
decltype(&NtCreateFile) g_createFile = nullptr;

BOOL WINAPI NoteSetSecurity(HANDLE object, SECURITY_INFORMATION kind, PSECURITY_DESCRIPTOR descriptor)
{
    const auto* const bytes = static_cast<const std::uint8_t*>(descriptor);
    g_folderCalls.push_back(L"list " + TextOf(Bytes(bytes, bytes + GetSecurityDescriptorLength(descriptor))));
    return g_setSecurity(object, kind, descriptor);
}

NTSTATUS NTAPI NoteCreateFile(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes, IO_STATUS_BLOCK* status,
                              LARGE_INTEGER* size, ULONG fileAttributes, ULONG share, ULONG disposition, ULONG options,
                              void* extended, ULONG extendedSize)
{
    const CString name(
        std::wstring_view(attributes->ObjectName->Buffer, attributes->ObjectName->Length / sizeof(wchar_t)));
    CString call = (disposition == FILE_CREATE ? L"create " : L"open ") +
                   (name.StartsWith(L"KelvRun-") ? CString(L"KelvRun-") : name);
    if (const auto* const descriptor = static_cast<const std::uint8_t*>(attributes->SecurityDescriptor))
        call +=
            L" " + TextOf(Bytes(descriptor, descriptor + GetSecurityDescriptorLength(attributes->SecurityDescriptor)));
    g_folderCalls.push_back(call);
    return g_createFile(file, access, attributes, status, size, fileAttributes, share, disposition, options, extended,
                        extendedSize);
}

// The user may add a file to an unelevated host's folder for the moment in which that host adds the copy, and at no
// other time: not while the copy is written, not once it has been placed, and not when the folder is emptied.
TEST(PrivateFolder, SetsEachListInItsTurn)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    const rig::ScopedImportPatch setSecurity(GetModuleHandleW(nullptr), "SetKernelObjectSecurity",
                                             reinterpret_cast<void*>(NoteSetSecurity));
    const rig::ScopedImportPatch createFile(GetModuleHandleW(nullptr), "NtCreateFile",
                                            reinterpret_cast<void*>(NoteCreateFile));
    g_setSecurity = reinterpret_cast<decltype(g_setSecurity)>(setSecurity.Former());
    g_createFile = reinterpret_cast<decltype(g_createFile)>(createFile.Former());
    ASSERT_TRUE(g_setSecurity && g_createFile);
    for (const bool isElevated : {false, true}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        const PrivateFolderAccess access = PrivateFolderAccessFor(isElevated, ProcessUser());
        const CString made = TextOf(access.made), sealed = TextOf(access.sealed), emptied = TextOf(access.emptied);
        g_folderCalls.clear();
        {
            PrivateFolder folder(parent, access);
            ASSERT_FALSE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
            EXPECT_TRUE(folder.Seal());
        }
        std::vector<CString> expected = {L"create KelvRun- " + made};
        if (isElevated)
            expected.insert(expected.end(), {L"create Setup.exe", L"open Setup.exe"});
        else
            expected.insert(expected.end(), {L"list " + TextOf(access.adding), L"create Setup.exe", L"list " + sealed,
                                             L"open Setup.exe"});
        expected.insert(expected.end(), {L"list " + sealed, L"list " + emptied});
        ASSERT_GE(g_folderCalls.size(), expected.size());
        EXPECT_EQ(std::vector<CString>(g_folderCalls.begin(), g_folderCalls.begin() + expected.size()), expected);
        EXPECT_EQ(std::ranges::count_if(g_folderCalls, [](const CString& call) { return call.StartsWith(L"list"); }),
                  isElevated ? 2 : 4);
    }
}

decltype(&GetFileInformationByHandle) g_fileInformation = nullptr;

BOOL WINAPI AnotherFileId(HANDLE file, BY_HANDLE_FILE_INFORMATION* information)
{
    const BOOL isRead = g_fileInformation(file, information);
    information->nFileIndexLow ^= 1;
    return isRead;
}

// A file listed under the copy's name is the one that runs, and it must be the one that was checked through the held
// handle.
TEST(PrivateFolder, IsSealedOnlyWhenTheListedFileIsTheHeldOne)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    PrivateFolder folder(parent, PrivateFolderAccessFor(false, ProcessUser()));
    ASSERT_FALSE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "GetFileInformationByHandle",
                                       reinterpret_cast<void*>(AnotherFileId));
    g_fileInformation = reinterpret_cast<decltype(g_fileInformation)>(patch.Former());
    ASSERT_TRUE(g_fileInformation);
    EXPECT_FALSE(folder.Seal());
    EXPECT_EQ(folder.Fault(), FolderFault::HoldsOthers);
}

// While an unelevated host adds the copy, the user may also add a named stream to the folder itself, which its listing
// does not show. Wine keeps no streams, and its volumes say so ("File System Flags": FILE_NAMED_STREAMS), so a volume
// that keeps them, and the folder's answer, are played.
std::vector<std::wstring> g_folderStreams;
NTSTATUS g_streamAnswer = 0;
bool g_volumeKeepsStreams = true;
decltype(&NtQueryInformationFile) g_queryFile = nullptr;
decltype(&GetVolumeInformationByHandleW) g_volumeInformation = nullptr;

BOOL WINAPI PlayVolumeWithStreams(HANDLE file, wchar_t* name, DWORD nameSize, DWORD* serial, DWORD* longest,
                                  DWORD* flags, wchar_t* system, DWORD systemSize)
{
    const BOOL isRead = g_volumeInformation(file, name, nameSize, serial, longest, flags, system, systemSize);
    if (flags && g_volumeKeepsStreams)
        *flags |= FILE_NAMED_STREAMS;
    return isRead;
}

NTSTATUS NTAPI PlayFolderStreams(HANDLE file, IO_STATUS_BLOCK* status, void* data, ULONG size,
                                 FILE_INFORMATION_CLASS kind)
{
    if (kind != FileStreamInformation || !FileNameOf(RealPath(file)).StartsWith(L"KelvRun-"))
        return g_queryFile(file, status, data, size, kind);
    auto* const start = static_cast<BYTE*>(data);
    ULONG offset = 0;
    FILE_STREAM_INFORMATION* last = nullptr;
    for (const std::wstring& name : g_folderStreams) {
        auto* const stream = reinterpret_cast<FILE_STREAM_INFORMATION*>(start + offset);
        const ULONG nameSize = static_cast<ULONG>(name.size() * sizeof(wchar_t));
        *stream = {.NextEntryOffset = 0, .StreamNameLength = nameSize, .StreamSize = {}, .StreamAllocationSize = {}};
        std::copy(name.begin(), name.end(), stream->StreamName);
        if (last)
            last->NextEntryOffset = offset - static_cast<ULONG>(reinterpret_cast<BYTE*>(last) - start);
        last = stream;
        offset += (offsetof(FILE_STREAM_INFORMATION, StreamName) + nameSize + 7) & ~7u;
    }
    status->Information = offset;
    return g_streamAnswer;
}

TEST(PrivateFolder, IsSealedOnlyWithoutANamedStreamOfItsOwn)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    const rig::ScopedImportPatch query(GetModuleHandleW(nullptr), "NtQueryInformationFile",
                                       reinterpret_cast<void*>(PlayFolderStreams));
    const rig::ScopedImportPatch volume(GetModuleHandleW(nullptr), "GetVolumeInformationByHandleW",
                                        reinterpret_cast<void*>(PlayVolumeWithStreams));
    g_queryFile = reinterpret_cast<decltype(g_queryFile)>(query.Former());
    g_volumeInformation = reinterpret_cast<decltype(g_volumeInformation)>(volume.Former());
    ASSERT_TRUE(g_queryFile && g_volumeInformation);
    // STATUS_NOT_IMPLEMENTED, whose header cannot follow windows.h.
    constexpr auto kUnanswered = static_cast<NTSTATUS>(0xC0000002);
    const struct
    {
        bool volumeKeepsStreams;
        std::vector<std::wstring> streams;
        NTSTATUS answer;
        bool isSealed;
    } cases[] = {
        {true, {}, 0, true},
        {true, {L"::$DATA"}, 0, true},
        {true, {L":planted:$DATA"}, 0, false},
        {true, {L"::$DATA", L":Zone.Identifier:$DATA"}, 0, false},
        {true, {}, kUnanswered, false},
        {false, {L":planted:$DATA"}, kUnanswered, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.streams.size() << " streams, answer " << row.answer << ", kept "
                                        << row.volumeKeepsStreams);
        g_volumeKeepsStreams = row.volumeKeepsStreams;
        g_folderStreams = row.streams;
        g_streamAnswer = row.answer;
        PrivateFolder folder(parent, PrivateFolderAccessFor(false, ProcessUser()));
        ASSERT_FALSE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
        EXPECT_EQ(folder.Seal(), row.isSealed);
        EXPECT_EQ(folder.Fault(), row.isSealed ? FolderFault::None : FolderFault::HoldsOthers);
    }
}

// An open by path of such a name opens the device, in any folder.
TEST(PrivateFolder, PlacesNoFileUnderADevicesName)
{
    const struct
    {
        const wchar_t* name;
        bool isDevice;
    } cases[] = {
        {L"CON", true},          {L"nul.exe", true},       {L"Aux.tar.gz", true}, {L"PRN .exe", true},
        {L"con  ", true},        {L"NUL.", true},          {L"com1.exe", true},   {L"LPT9", true},
        {L"COM0.dll", true},     {L"lpt\u00B9.exe", true}, {L"COM\u00B3", true},  {L"CobrithSetup.exe", false},
        {L"CONSOLE.exe", false}, {L"COM10.exe", false},    {L"LPT.exe", false},   {L"XCON.exe", false},
        {L" CON.exe", false},    {L"COMA.exe", false},     {L"NULL", false},      {L"Setup.con", false},
    };
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    PrivateFolder folder(parent, PrivateFolderAccessFor(false, ProcessUser()));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsDeviceName(row.name), row.isDevice);
        EXPECT_EQ(folder.Place(row.name, AsBytes("program")).IsEmpty(), row.isDevice);
    }
}

} // namespace
} // namespace kelv
