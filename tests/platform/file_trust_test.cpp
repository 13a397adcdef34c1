// Wine reports every file as the user's own and has no reparse points, so the refusals are shown on the decision, and
// the owners that an installer leaves are played (support/installation.h).
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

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
    for (const auto& row : cases) {
        SCOPED_TRACE(row.owner ? row.owner : L"none");
        const UniqueLocal<> owner = row.owner ? SidOf(row.owner) : UniqueLocal<>();
        EXPECT_EQ(JudgeEntry(owner.Get(), row.attributes, user.Get()), row.verdict);
    }
    EXPECT_EQ(JudgeEntry(SidOf(L"S-1-5-21-1-2-3-1001").Get(), FILE_ATTRIBUTE_NORMAL, nullptr), Distrust::OtherOwner);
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

} // namespace
} // namespace kelv
