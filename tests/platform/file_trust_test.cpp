// Wine reports every file as the user's own and has no reparse points, so the refusals are shown on the decision, and
// the owners that an installer leaves are played (support/installation.h).
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

#include <aclapi.h>

#include <optional>

#include <sddl.h>

namespace kelv {
namespace {

UniqueLocal<> SidOf(const wchar_t* text)
{
    PSID sid = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(text, &sid)) << text;
    return UniqueLocal<>(sid);
}

// The owner and the access list of a descriptor that SDDL describes.
struct Descriptor
{
    UniqueLocal<> held;
    PSID owner = nullptr;
    PACL list = nullptr;

    explicit Descriptor(const CString& sddl)
    {
        PSECURITY_DESCRIPTOR made = nullptr;
        EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &made, nullptr))
            << sddl.GetString();
        held = UniqueLocal<>(made);
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (made) {
            GetSecurityDescriptorOwner(made, &owner, &defaulted);
            GetSecurityDescriptorDacl(made, &present, &list, &defaulted);
        }
    }
};

TEST(FileTrust, OnlyTheMachineAndTheTrustedUserAreTrusted)
{
    const UniqueLocal<> user = SidOf(L"S-1-5-21-1004336348-1177238915-682003330-1001");
    const struct
    {
        const wchar_t* owner; // Null for one that cannot be read.
        DWORD attributes;
        Distrust verdict;
    } cases[] = {
        {L"S-1-5-18", FILE_ATTRIBUTE_NORMAL, Distrust::None},
        {L"S-1-5-32-544", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, Distrust::None},
        // The Windows modules installer's service.
        {L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", FILE_ATTRIBUTE_NORMAL, Distrust::None},
        {L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478465", FILE_ATTRIBUTE_NORMAL,
         Distrust::OtherOwner},
        {L"S-1-5-21-1004336348-1177238915-682003330-1001", FILE_ATTRIBUTE_ARCHIVE, Distrust::None},
        {L"S-1-5-21-1004336348-1177238915-682003330-1002", FILE_ATTRIBUTE_NORMAL, Distrust::OtherOwner},
        {L"S-1-5-32-545", FILE_ATTRIBUTE_NORMAL, Distrust::OtherOwner}, // Users
        {L"S-1-1-0", FILE_ATTRIBUTE_DIRECTORY, Distrust::OtherOwner},   // Everyone
        {L"S-1-5-18", FILE_ATTRIBUTE_REPARSE_POINT, Distrust::Link},
        {L"S-1-5-21-1004336348-1177238915-682003330-1001", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
         Distrust::Link},
        {nullptr, FILE_ATTRIBUTE_NORMAL, Distrust::UnknownOwner},
    };
    const Descriptor machines(L"D:(A;;FA;;;SY)");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.owner ? row.owner : L"none");
        const UniqueLocal<> owner = row.owner ? SidOf(row.owner) : UniqueLocal<>();
        EXPECT_EQ(JudgeEntry(owner.Get(), machines.list, row.attributes, user.Get()), row.verdict);
    }
    EXPECT_EQ(JudgeEntry(SidOf(L"S-1-5-21-1-2-3-1001").Get(), machines.list, FILE_ATTRIBUTE_NORMAL, nullptr),
              Distrust::OtherOwner);
}

// The list weighs as much as the owner: what an elevated program made in a user's folder is the administrators', and
// yet the user's to change ("Security Descriptors for New Objects"), and a move within the volume keeps both ("How
// permissions are handled when you copy and move files and folders"). A file passes when nobody but the trusted may
// change it, a folder when others may at most add to it ("How DACLs Control Access to an Object", "File Security and
// Access Rights", "ACE Inheritance Rules").
TEST(FileTrust, AnEntryPassesOnlyWhenOthersMayAtMostAddToIt)
{
    constexpr const wchar_t* kUser = L"S-1-5-21-1004336348-1177238915-682003330-1001";
    const UniqueLocal<> user = SidOf(kUser);
    const UniqueLocal<> stranger = SidOf(L"S-1-5-21-1004336348-1177238915-682003330-1002");
    const CString machines = L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    const CString movedIn = L"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" + CString(kUser) + L")";
    const CString commonData =
        L"O:SYD:P" + machines + L"(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)(A;CI;0x116;;;BU)"; // may add
    enum Trusted { Machine, User, Stranger };
    constexpr DWORD kFile = FILE_ATTRIBUTE_NORMAL;
    constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
    const struct
    {
        const wchar_t* what;
        CString sddl;
        DWORD attributes;
        Trusted trusted; // Whose entries are trusted beside the machine's: nobody's in an elevated process.
        Distrust verdict;
    } cases[] = {
        {L"an installed file", L"O:BAD:" + machines + L"(A;;0x1200a9;;;BU)", kFile, Machine, Distrust::None},
        {L"moved in, for an elevated host", movedIn, kFile, Machine, Distrust::OpenToOthers},
        {L"moved in, for its user's own host", movedIn, kFile, User, Distrust::None},
        {L"moved in, for another user's host", movedIn, kFile, Stranger, Distrust::OpenToOthers},
        {L"a file that others may write", L"O:BAD:" + machines + L"(A;;FW;;;BU)", kFile, Machine,
         Distrust::OpenToOthers},
        {L"append to", L"O:SYD:(A;;0x4;;;WD)", kFile, User, Distrust::OpenToOthers},
        {L"remove", L"O:SYD:(A;;SD;;;BU)", kFile, Machine, Distrust::OpenToOthers},
        {L"change the list of", L"O:SYD:(A;;WD;;;BU)", kFile, Machine, Distrust::OpenToOthers},
        {L"take over", L"O:SYD:(A;;WO;;;BU)", kFile, Machine, Distrust::OpenToOthers},
        {L"generic rights", L"O:SYD:(A;;GA;;;BU)", kFile, Machine, Distrust::OpenToOthers},
        {L"a file with the common folder's list", commonData, kFile, Machine, Distrust::OpenToOthers},
        {L"denied", L"O:BAD:(D;;FA;;;BU)" + machines, kFile, Machine, Distrust::None},
        {L"only inherited", L"O:BAD:(A;OICIIO;FA;;;BU)", kFile, Machine, Distrust::None},
        {L"the creator", L"O:BAD:(A;;FA;;;CO)", kFile, Machine, Distrust::None},
        {L"an empty list", L"O:BAD:", kFile, Machine, Distrust::None},

        {L"the common application-data folder", commonData, kFolder, Machine, Distrust::None},
        {L"add only", L"O:BAD:" + machines + L"(A;;0x1200a9;;;BU)(A;CI;0x6;;;BU)", kFolder, Machine, Distrust::None},
        {L"remove what it holds", L"O:BAD:" + machines + L"(A;;0x40;;;BU)", kFolder, Machine, Distrust::OpenToOthers},
        {L"remove the folder", L"O:BAD:(A;;SD;;;BU)", kFolder, Machine, Distrust::OpenToOthers},
        {L"change its list", L"O:BAD:(A;;WD;;;AU)", kFolder, Machine, Distrust::OpenToOthers},
        {L"take it over", L"O:BAD:(A;;WO;;;AU)", kFolder, Machine, Distrust::OpenToOthers},
        {L"its files inherit a write", L"O:BAD:(A;OIIO;FW;;;BU)", kFolder, Machine, Distrust::OpenToOthers},
        {L"adding a folder is appending to its files", L"O:BAD:(A;OI;0x4;;;BU)", kFolder, Machine,
         Distrust::OpenToOthers},
        {L"only its folders inherit it", L"O:BAD:(A;CIIO;FA;;;BU)", kFolder, Machine, Distrust::None},
        {L"a moved-in folder, for an elevated host", movedIn, kFolder, Machine, Distrust::OpenToOthers},
        {L"a moved-in folder, for its user's own host", movedIn, kFolder, User, Distrust::None},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const Descriptor descriptor(row.sddl);
        const PSID trusted = row.trusted == User ? user.Get() : row.trusted == Stranger ? stranger.Get() : nullptr;
        EXPECT_EQ(JudgeEntry(descriptor.owner, descriptor.list, row.attributes, trusted), row.verdict);
    }
    // Without a list, everybody may do everything.
    const UniqueLocal<> administrators = SidOf(L"S-1-5-32-544");
    EXPECT_EQ(JudgeEntry(administrators.Get(), nullptr, kFile, user.Get()), Distrust::OpenToOthers);
    EXPECT_EQ(JudgeEntry(administrators.Get(), nullptr, kFolder, nullptr), Distrust::OpenToOthers);
}

TEST(FileTrust, TheUsersOwnFilesAndFoldersAreUsedOnlyByAProcessThatIsNotElevated)
{
    const CString path = rig::ScratchPath(L"shared\\data\\file.txt");
    EXPECT_EQ(JudgePath(path), Distrust::Missing);
    EXPECT_FALSE(OpenTrustedFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(CreateFolders(FolderOf(path)) && WriteFileBytes(path, AsBytes("line")));

    // An elevated process's user is also that of every unelevated program of the user's, which made this file. The
    // x86-64 Wine's process is elevated and the ARM64 one's is not: each is asked as it is, then as the other.
    const CString installed = rig::ScratchPath(L"installed\\file.txt");
    ASSERT_TRUE(WriteFileBytes(installed, AsBytes("line")));
    rig::PlayInstalled(FolderOf(installed), rig::InstalledAs::AdministratorsOwn);
    for (const std::optional<bool> isElevated : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
        SCOPED_TRACE(isElevated ? (*isElevated ? "played elevated" : "played unelevated") : "as it is");
        std::optional<rig::PlayedElevation> played;
        if (isElevated)
            played.emplace(GetModuleHandleW(nullptr), *isElevated);
        const bool isTrusted = !IsProcessElevated();
        const Distrust verdict = isTrusted ? Distrust::None : Distrust::OtherOwner;
        EXPECT_EQ(isTrusted, TrustedUser() != nullptr);

        EXPECT_EQ(JudgePath(path, 2), verdict);
        EXPECT_EQ(JudgePath(FolderOf(path) + L'\\', 1), verdict);
        EXPECT_EQ(IsTrustedFile(path), isTrusted);
        EXPECT_EQ(ReadTrustedFile(path).verdict, verdict);
        EXPECT_EQ(OpenTrustedFileToRead(path).verdict, verdict);
        const UniqueHandle appended = OpenTrustedFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, 2);
        EXPECT_EQ(static_cast<bool>(appended), isTrusted);
        const UniqueHandle opened(CreateFileW(path, READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(JudgeOpenEntry(opened.Get()), verdict);

        // What an installer left to the administrators is used either way; the folders above it are the user's.
        EXPECT_EQ(JudgePath(installed, 1), Distrust::None);
        EXPECT_EQ(JudgePath(installed, 2), verdict);
        EXPECT_TRUE(IsTrustedFile(installed));
        EXPECT_EQ(AsText(ReadTrustedFile(installed).bytes), "line");
        EXPECT_TRUE(OpenTrustedFile(installed, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_EXISTING, 1));
        EXPECT_EQ(static_cast<bool>(OpenTrustedFile(installed, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_EXISTING, 2)),
                  isTrusted);
    }
    EXPECT_FALSE(IsTrustedFile(FolderOf(installed))) << "a folder";
    EXPECT_FALSE(IsTrustedFile(installed + L".missing"));
}

// A log's folder that an elevated program made in the user's profile, moved into NORVO by a program of that user's or
// of another's: no host but that user's own unelevated ones takes it, nor makes a file in it.
TEST(FileTrust, WhatWasMovedInFromAUsersFolderServesOnlyThatUsersOwnHosts)
{
    const CString folder = rig::ScratchPath(L"moved\\NORVO\\KELV3");
    const CString path = folder + L"\\KELV4.LOG";
    const CString made = folder + L"\\NEW.LOG";
    ASSERT_TRUE(CreateFolders(folder) && WriteFileBytes(path, AsBytes("line")));
    rig::PlayInstalled(rig::ScratchPath(L"moved"), rig::InstalledAs::AdministratorsOwn);
    ASSERT_EQ(JudgePath(path, 2), Distrust::None) << "as an installer would leave it";
    rig::PlayInstalled(folder, rig::InstalledAs::MovedFromUsersFolder);
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "played elevated" : "played unelevated");
        const rig::PlayedElevation played(GetModuleHandleW(nullptr), isElevated);
        ASSERT_TRUE(played.IsPlayed());
        const Distrust verdict = isElevated ? Distrust::OpenToOthers : Distrust::None;
        EXPECT_EQ(JudgePath(path, 2), verdict);
        EXPECT_EQ(JudgePath(folder, 1), verdict);
        EXPECT_EQ(ReadTrustedFile(path).verdict, verdict);
        EXPECT_EQ(static_cast<bool>(OpenTrustedFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, 2)),
                  !isElevated);
        EXPECT_EQ(static_cast<bool>(OpenTrustedFile(made, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, 2)),
                  !isElevated);
        EXPECT_EQ(FileExists(made), !isElevated);
        DeleteFileW(made);
    }
    const UniqueLocal<> stranger = SidOf(L"S-1-5-21-1004336348-1177238915-682003330-1002");
    EXPECT_EQ(ReadTrustedFile(path, stranger.Get()).verdict, Distrust::OpenToOthers) << "another user's host";
}

TEST(FileTrust, APathWithoutAFolderNamesNothingShared)
{
    // Such a path comes from a folder that could not be found; the process's current folder is nobody's shared place.
    const CString folder = rig::ScratchPath(L"current");
    ASSERT_TRUE(CreateFolders(folder) && WriteFileBytes(folder + L"\\WAR.ico", AsBytes("icon")));
    rig::PlayInstalled(folder, rig::InstalledAs::AdministratorsOwn);
    wchar_t former[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, former), 0U);
    ASSERT_TRUE(SetCurrentDirectoryW(folder));
    for (const wchar_t* relative : {L"WAR.ico", L".\\WAR.ico", L"..\\current\\WAR.ico"}) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(JudgePath(relative), Distrust::Missing);
        EXPECT_FALSE(IsTrustedFile(relative));
        EXPECT_EQ(ReadTrustedFile(relative).verdict, Distrust::Missing);
        EXPECT_FALSE(OpenTrustedFileToRead(relative).handle);
    }
    EXPECT_EQ(ReadTrustedFile(folder + L"\\WAR.ico").verdict, Distrust::None);
    EXPECT_TRUE(SetCurrentDirectoryW(former));
}

TEST(FileTrust, AFileIsReadFromTheHandleThatWasJudged)
{
    const CString path = rig::ScratchPath(L"shared\\file.txt");
    const CString planted = rig::ScratchPath(L"planted.txt");
    rig::PlayInstalled(FolderOf(path), rig::InstalledAs::AdministratorsOwn);
    EXPECT_EQ(ReadTrustedFile(path).verdict, Distrust::Missing);
    ASSERT_TRUE(CreateFolders(FolderOf(path)) && WriteFileBytes(path, AsBytes("judged")) &&
                WriteFileBytes(planted, AsBytes("planted")));
    EXPECT_EQ(ReadTrustedFile(FolderOf(path)).verdict, Distrust::Missing);

    const TrustedBytes own = ReadTrustedFile(path);
    EXPECT_EQ(own.verdict, Distrust::None);
    EXPECT_EQ(AsText(own.bytes), "judged");
    // The planted file is the user's own, as Wine gives it.
    EXPECT_EQ(AsText(ReadTrustedFile(planted, ProcessUser()).bytes), "planted");
    const UniqueLocal<> stranger = SidOf(L"S-1-5-21-1004336348-1177238915-682003330-1002");
    const TrustedBytes others = ReadTrustedFile(planted, stranger.Get());
    EXPECT_EQ(others.verdict, Distrust::OtherOwner);
    EXPECT_TRUE(others.bytes.empty());
    EXPECT_FALSE(OpenTrustedFileToRead(planted, stranger.Get()).handle);

    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    {
        // The bytes come from the judged handle, so a writer that has the file open keeps nobody from reading it.
        const UniqueHandle writer(CreateFileW(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        EXPECT_EQ(AsText(ReadTrustedFile(path).bytes), "judged");
        EXPECT_FALSE(OpenTrustedFileToRead(path).handle)
            << "shared with readers only, it cannot be opened beside a writer";
    }
    {
        // A held file can be read by its path meanwhile, but nobody can change, replace or remove it.
        const TrustedFile held = OpenTrustedFileToRead(path);
        ASSERT_EQ(held.verdict, Distrust::None);
        EXPECT_TRUE(UniqueHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
        EXPECT_FALSE(UniqueHandle(CreateFileW(path, FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr)));
        EXPECT_FALSE(MoveFileExW(planted, path, MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(MoveFileW(path, planted + L".moved"));
        EXPECT_FALSE(DeleteFileW(path));
        EXPECT_EQ(ReadAllBytes(held.handle.Get()), ToBytes("judged"));
    }
    EXPECT_TRUE(DeleteFileW(path));
}

// Swaps the folder named `watched` for a new one of the same name as soon as it has been judged: what a user could do
// with a folder of theirs between the check and the open. Wine makes no links, so the new folder stands for one.
struct FolderSwap
{
    static inline CString watched;
    static inline CString aside;
    static inline bool isSwapped = false;
    static inline decltype(&GetSecurityInfo) former = nullptr;

    static DWORD WINAPI AfterJudging(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                     PSID* group, PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor)
    {
        const DWORD result = former(handle, type, what, owner, group, list, audit, descriptor);
        if (!isSwapped && FileNameOf(RealPath(handle)).EqualsNoCase(FileNameOf(watched)))
            isSwapped = MoveFileW(watched, aside) && CreateDirectoryW(watched, nullptr);
        return result;
    }
};

TEST(FileTrust, AFolderSwappedAfterItsJudgementLeadsTheFileNowhereElse)
{
    const CString folder = rig::InstalledScratchPath(L"swapped\\NORVO\\KELV3");
    const CString path = folder + L"\\KELV4.LOG";
    ASSERT_TRUE(CreateFolders(folder));
    FolderSwap::watched = folder;
    FolderSwap::aside = folder + L"-judged";
    FolderSwap::isSwapped = false;
    UniqueHandle opened;
    {
        const rig::ScopedImportPatch swap(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                          reinterpret_cast<void*>(&FolderSwap::AfterJudging));
        ASSERT_TRUE(swap.Former());
        FolderSwap::former = reinterpret_cast<decltype(&GetSecurityInfo)>(swap.Former());
        opened = OpenTrustedFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, 2);
    }
    ASSERT_TRUE(FolderSwap::isSwapped);
    EXPECT_FALSE(FileExists(path)) << "nothing is made in what took the judged folder's place";
    // The file is opened in the judged folder, wherever it went, or not at all: Wine 8 looks the moved folder up by
    // its former name.
    if (opened)
        EXPECT_TRUE(FileExists(FolderSwap::aside + L"\\KELV4.LOG"));
}

// Answers for the file named `watched` that another user owns it, as Windows would for a file that they made.
struct StrangersFile
{
    static inline CString watched;
    static inline UniqueLocal<> stranger;
    static inline decltype(&GetSecurityInfo) former = nullptr;

    static DWORD WINAPI Owner(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
                              PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor)
    {
        const DWORD result = former(handle, type, what, owner, group, list, audit, descriptor);
        if (result == ERROR_SUCCESS && owner && FileNameOf(RealPath(handle)).EqualsNoCase(watched))
            *owner = stranger.Get();
        return result;
    }
};

TEST(FileTrust, AFileIsEmptiedOnlyOnceItHasPassed)
{
    const CString folder = rig::InstalledScratchPath(L"emptied\\NORVO\\KELV3");
    const CString own = folder + L"\\own.log";
    const CString others = folder + L"\\others.log";
    ASSERT_TRUE(CreateFolders(folder) && WriteFileBytes(own, AsBytes("own")) &&
                WriteFileBytes(others, AsBytes("others")));
    StrangersFile::watched = FileNameOf(others);
    StrangersFile::stranger = SidOf(L"S-1-5-21-1004336348-1177238915-682003330-1002");
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                       reinterpret_cast<void*>(&StrangersFile::Owner));
    ASSERT_TRUE(patch.Former());
    StrangersFile::former = reinterpret_cast<decltype(&GetSecurityInfo)>(patch.Former());
    for (const DWORD disposition : {DWORD{CREATE_ALWAYS}, DWORD{TRUNCATE_EXISTING}}) {
        SCOPED_TRACE(disposition);
        EXPECT_FALSE(OpenTrustedFile(others, GENERIC_WRITE, FILE_SHARE_READ, disposition, 2));
        EXPECT_EQ(ReadFileBytes(others), ToBytes("others")) << "another user's file is left as it was";
        ASSERT_TRUE(WriteFileBytes(own, AsBytes("own")));
        const UniqueHandle emptied = OpenTrustedFile(own, FILE_APPEND_DATA, FILE_SHARE_READ, disposition, 2);
        ASSERT_TRUE(emptied);
        LARGE_INTEGER size{};
        EXPECT_TRUE(GetFileSizeEx(emptied.Get(), &size));
        EXPECT_EQ(size.QuadPart, 0);
    }
}

TEST(FileTrust, NothingIsWrittenThroughASecondNameOfAFile)
{
    // Whoever may add a file to the log's folder can give it the name of the log as a second name of a file elsewhere.
    const CString folder = rig::InstalledScratchPath(L"linked\\NORVO\\KELV3");
    const CString elsewhere = rig::InstalledScratchPath(L"linked\\elsewhere.ini");
    const CString path = folder + L"\\KELV4.LOG";
    ASSERT_TRUE(CreateFolders(folder) && WriteFileBytes(elsewhere, AsBytes("kept")));
    ASSERT_TRUE(CreateHardLinkW(path, elsewhere, nullptr));
    const struct
    {
        DWORD access;
        DWORD disposition;
    } cases[] = {
        {FILE_APPEND_DATA, OPEN_ALWAYS},
        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
        {GENERIC_WRITE, CREATE_ALWAYS},
        {FILE_WRITE_DATA, TRUNCATE_EXISTING},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.access);
        EXPECT_FALSE(OpenTrustedFile(path, row.access, FILE_SHARE_READ, row.disposition, 2));
        EXPECT_EQ(ReadFileBytes(elsewhere), ToBytes("kept"));
    }
    EXPECT_TRUE(OpenTrustedFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 2)) << "reading changes nothing";
    ASSERT_TRUE(DeleteFileW(elsewhere));
    EXPECT_TRUE(OpenTrustedFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, 2)) << "its only name now";
}

// Answers every question for an access list with the one that `played` describes.
struct PlayedList
{
    static inline const wchar_t* played = nullptr;

    static DWORD WINAPI SecurityInfo(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID* group, PACL* list,
                                     PACL* audit, PSECURITY_DESCRIPTOR* descriptor)
    {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(played, SDDL_REVISION_1, descriptor, nullptr))
            return GetLastError();
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        if (owner)
            GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
        if (list)
            GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
        if (group)
            *group = nullptr;
        if (audit)
            *audit = nullptr;
        return ERROR_SUCCESS;
    }
};

// A private folder of the elevated kind lets the user remove what it holds, which the machine alone may fill, and its
// list is its own; what is made in it inherits that list, unprotected.
TEST(FileTrust, WhatOnlyTheMachineMayFillMayStillBeRemovedByOthers)
{
    const struct
    {
        const wchar_t* list;
        bool isAlone;
        bool isToFill;
        bool isProtected;
    } cases[] = {
        {L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", true, true, true},
        {L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1100a1;;;BU)", false, true, true}, // list and remove
        {L"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1100a1;;;BU)", false, true, false}, // inherited
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;0x1100a3;;;BU)", false, false, true},                        // and add a file
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;0x40000;;;BU)", false, false, true}, // change the list
        {L"O:BUD:P(A;OICI;FA;;;BA)", false, false, true},                      // the users own it
        {L"O:BA", false, false, false},                                        // no list
    };
    const CString folder = rig::ScratchPath(L"filled");
    ASSERT_TRUE(CreateFolders(folder));
    const UniqueHandle opened(CreateFileW(folder, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(opened);
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                       reinterpret_cast<void*>(&PlayedList::SecurityInfo));
    ASSERT_TRUE(patch.Former());
    for (const auto& [list, isAlone, isToFill, isProtected] : cases) {
        SCOPED_TRACE(list);
        PlayedList::played = list;
        EXPECT_EQ(IsTheMachinesAlone(opened.Get()), isAlone);
        EXPECT_EQ(IsTheMachinesToFill(opened.Get()), isToFill);
        EXPECT_EQ(HasProtectedList(opened.Get()), isProtected);
    }
}

TEST(FileTrust, AFileThatDecidesIsReadThroughNoSecondName)
{
    // Whoever may add a file to a shared folder can give a name there to a file of the machine's elsewhere, such as a
    // log whose lines are partly the user's; the owner is that file's ("Hard Links and Junctions").
    const CString folder = rig::ScratchPath(L"named\\NORVO");
    const CString log = rig::ScratchPath(L"named\\NORVO\\KELV3\\KELV4.LOG");
    const CString path = folder + L"\\TREMAXJP.DAT";
    ASSERT_TRUE(CreateFolders(FolderOf(log)) && WriteFileBytes(log, AsBytes("[ShopInfo]\r\nSiteNo=9\r\n")));
    rig::PlayInstalled(rig::ScratchPath(L"named"), rig::InstalledAs::AdministratorsOwn);
    ASSERT_EQ(ReadTrustedFile(log).verdict, Distrust::None);
    ASSERT_TRUE(CreateHardLinkW(path, log, nullptr));
    for (const CString& name : {path, log}) {
        SCOPED_TRACE(name.GetString());
        const TrustedBytes read = ReadTrustedFile(name);
        EXPECT_EQ(read.verdict, Distrust::SecondName);
        EXPECT_TRUE(read.bytes.empty());
        const TrustedFile held = OpenTrustedFileToRead(name);
        EXPECT_EQ(held.verdict, Distrust::SecondName);
        EXPECT_FALSE(held.handle);
    }
    ASSERT_TRUE(DeleteFileW(path));
    EXPECT_EQ(AsText(ReadTrustedFile(log).bytes), "[ShopInfo]\r\nSiteNo=9\r\n") << "its only name again";
    EXPECT_TRUE(OpenTrustedFileToRead(log).handle);
}

} // namespace
} // namespace kelv
