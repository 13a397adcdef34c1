#include "common/system.h"
#include "common/temp_file.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/machine_folders.h"
#include "platform/private_folder.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/shell_folders.h"

#include <shlobj.h>

namespace kelv {
namespace {

bool AnyTempFileIsLeft()
{
    WIN32_FIND_DATAW found;
    return static_cast<bool>(UniqueFind(FindFirstFileW(TempFolder() + L"K_R*", &found)));
}

TEST(TempFile, OutlivesItsObjectAndReadsBackTerminated)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    CString path;
    {
        CTempFile file;
        EXPECT_FALSE(file.WriteAll({}));
        EXPECT_FALSE(AnyTempFileIsLeft());
        ASSERT_TRUE(file.WriteAll(AsBytes("abc")));
        path = file.Path();
    }
    EXPECT_TRUE(path.StartsWith(TempFolder() + L"K_R"));

    CTempFile file;
    ASSERT_TRUE(file.ReadAll(path));
    EXPECT_THAT(file.Data(), testing::ElementsAre('a', 'b', 'c', 0, 0));
    EXPECT_TRUE(file.Delete());
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(file.ReadAll(path));
    EXPECT_TRUE(file.Path().IsEmpty() && file.Data().empty());

    ASSERT_TRUE(file.Create() && file.ReadAll(file.Path()));
    EXPECT_EQ(file.Data().size(), 2u);
}

TEST(TempFile, AFileThatIsStillBeingWrittenIsNotRead)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    CTempFile written;
    ASSERT_TRUE(written.WriteAll(AsBytes("abc")));
    CTempFile file;
    {
        const UniqueHandle writer(CreateFileW(written.Path(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        EXPECT_FALSE(file.ReadAll(written.Path()));
        EXPECT_TRUE(file.Path().IsEmpty());
    }
    {
        const UniqueHandle reader(CreateFileW(written.Path(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(file.ReadAll(written.Path())) << "another reader is no hindrance";
    }
    EXPECT_THAT(file.Data(), testing::ElementsAre('a', 'b', 'c', 0, 0));
}

TEST(TempFile, AnOptionFileIsLeftOnlyForAProgramThatStarted)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    const OptionText options = OptionText().Flag(L"/PN").Value(L"/P", L"Jet");
    EXPECT_FALSE(StartWithOptionFile(L"C:\\missing.exe", options));
    EXPECT_FALSE(StartWithOptionFile(L"", options));
    EXPECT_FALSE(AnyTempFileIsLeft());

    CTempFile file;
    ASSERT_TRUE(WriteOptionFile(file, options));
    EXPECT_THAT(ReadFileBytes(file.Path()),
                testing::Optional(testing::ElementsAreArray(Utf16Bytes(L"/PN\n/P \"Jet\"\n", Terminator::Included))));
}

// Refuses to open a new temporary file for writing.
struct NoTempFileWrites
{
    static inline decltype(&CreateFileW) open = nullptr;

    static HANDLE WINAPI Open(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD disposition, DWORD flags, HANDLE model)
    {
        if (FileNameOf(name).StartsWith(L"K_R") && (access & GENERIC_WRITE) && disposition == CREATE_ALWAYS) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        return open(name, access, share, security, disposition, flags, model);
    }
};

TEST(TempFile, AFileThatCannotBeOpenedIsLeftForTheCallerToDelete)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    NoTempFileWrites::open = CreateFileW;
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "CreateFileW",
                                       reinterpret_cast<void*>(NoTempFileWrites::Open));
    ASSERT_TRUE(patch.Former());
    CTempFile file;
    EXPECT_FALSE(file.WriteAll(AsBytes("abc")));
    EXPECT_TRUE(file.Path().StartsWith(TempFolder() + L"K_R"));
    EXPECT_THAT(ReadFileBytes(file.Path()), testing::Optional(testing::IsEmpty()));
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(AnyTempFileIsLeft());

    EXPECT_FALSE(StartWithOptionFile(L"C:\\missing.exe", OptionText().Flag(L"/PN")));
    EXPECT_FALSE(AnyTempFileIsLeft()) << "a caller that promises no file deletes it";
}

// The private folders of the option files that this process holds.
std::vector<CString> OptionFolders()
{
    std::vector<CString> folders;
    WIN32_FIND_DATAW found;
    const UniqueFind find(FindFirstFileW(PrivateFolderParent(true) + L"\\KelvOptions-*", &found));
    for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.Get(), &found))
        folders.emplace_back(found.cFileName);
    return folders;
}

// The user's environment and the user's other programs choose the user's temporary folder, and what its names lead to.
TEST(TempFile, AnElevatedHostHandsItsFilesOverInAPrivateFolderOfEach)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const std::vector<CString> before = OptionFolders();
    const CString temporary = rig::ScratchPath(L"temporary\\");
    ASSERT_TRUE(CreateFolders(temporary));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", temporary));
    const OptionText options = OptionText().Flag(L"/PN").Value(L"/P", L"Jet");

    CTempFile file;
    ASSERT_TRUE(WriteOptionFile(file, options));
    const CString path = file.Path();
    EXPECT_TRUE(LiesInside(path, PrivateFolderParent(true)) && FileNameOf(FolderOf(path)).StartsWith(L"KelvOptions-"))
        << path;
    EXPECT_FALSE(path.StartsWith(TempFolder())) << "the user's temporary folder";
    EXPECT_THAT(ReadFileBytes(path),
                testing::Optional(testing::ElementsAreArray(Utf16Bytes(L"/PN\n/P \"Jet\"\n", Terminator::Included))));
    EXPECT_FALSE(UniqueHandle(
        CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)))
        << "held with readers only";
    EXPECT_EQ(OptionFolders().size(), before.size() + 1);
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(FileExists(path) || FileExists(FolderOf(path)));
    EXPECT_EQ(OptionFolders(), before);

    // A file that it did not place, such as one that ReadAll took, stays.
    const CString others = temporary + L"K_R1.tmp";
    ASSERT_TRUE(WriteFileBytes(others, AsBytes("abc")) && file.ReadAll(others));
    EXPECT_FALSE(file.Delete());
    EXPECT_TRUE(FileExists(others));

    EXPECT_FALSE(StartWithOptionFile(L"C:\\missing.exe", options));
    EXPECT_EQ(OptionFolders(), before) << "a program that did not start leaves no folder";
    EXPECT_TRUE(DeleteFileW(others));
    EXPECT_FALSE(AnyTempFileIsLeft());
}

decltype(&SHGetSpecialFolderPathW) g_shellFolder = nullptr;
int g_shellFolderAsks = 0;

BOOL WINAPI CountedShellFolder(HWND owner, wchar_t* path, int csidl, BOOL create)
{
    ++g_shellFolderAsks;
    return g_shellFolder(owner, path, csidl, create);
}

// The machine's own folder for all users' data is Wine's shell's, where the played installation lies.
TEST(System, TheCommonDataFolderIsTheMachinesAndIsAskedForUntilItIsThere)
{
    wchar_t shells[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, shells, CSIDL_COMMON_APPDATA, FALSE));
    EXPECT_EQ(MachineFolderPath(MachineFolder::CommonAppData), shells);
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch shell(self, "SHGetSpecialFolderPathW", reinterpret_cast<void*>(&CountedShellFolder));
    g_shellFolder = reinterpret_cast<decltype(g_shellFolder)>(shell.Former());
    const rig::PlayedCommonDataValue machine(self);
    ASSERT_TRUE(g_shellFolder && machine.IsPlayed());

    EXPECT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA), L"");
    const CString made = rig::ScratchPath(L"all users' data");
    rig::PlayedCommonDataValue::Set(made);
    EXPECT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA), L"") << "not there";
    EXPECT_FALSE(PathIsListed(made));
    EXPECT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA, true), made);
    EXPECT_TRUE(FolderExists(made));
    rig::PlayedCommonDataValue::Set(shells);
    EXPECT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA), made);
    EXPECT_EQ(LogFilePath(L"KELV4.LOG"), made + L"\\NORVO\\KELV3\\KELV4.LOG");
    EXPECT_EQ(rig::PlayedCommonDataValue::Reads(), 3);
    EXPECT_EQ(g_shellFolderAsks, 0);

    EXPECT_FALSE(SpecialFolder(CSIDL_APPDATA).IsEmpty());
    EXPECT_FALSE(SpecialFolder(CSIDL_APPDATA).IsEmpty());
    EXPECT_EQ(g_shellFolderAsks, 2) << "other folders are the shell's, asked for each time";
}

TEST(System, RecognisesHelpFilesTokensAndVersions)
{
    EXPECT_TRUE(IsChmFile(L"help.ChM") && IsChmFile(L"help.chm::/topic"));
    EXPECT_FALSE(IsChmFile(L"help.chm.txt") || IsChmFile(L".ch") || IsChmFile(L"chm") || IsChmFile(nullptr));
    EXPECT_EQ(CompareResStringsNoCase("st:04;", "ST:", 3), 0);
    EXPECT_LT(CompareResStringsNoCase("st", "ST:", 3), 0);
    EXPECT_GT(CompareResStringsNoCaseFull("st:04;", "ST:"), 0);
    EXPECT_TRUE(IsWindowsXPOrGreater());
    EXPECT_FALSE(IsWindowsVersionAtLeast(99, 0));
}

TEST(System, AMessageBoxTurnsRoundForRightToLeftScript)
{
    int (*giveStyle)(HWND, LPCWSTR, LPCWSTR, UINT) = [](HWND, LPCWSTR, LPCWSTR, UINT style) { return int(style); };
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), "MessageBoxW", reinterpret_cast<void*>(giveStyle)));
    EXPECT_EQ(ShowMessageBox(nullptr, L"Paper", nullptr, MB_YESNO), MB_YESNO);
    EXPECT_EQ(ShowMessageBox(nullptr, L"A4 \u05E0\u05D9\u05D9\u05E8", L"", MB_YESNO),
              MB_YESNO | MB_RIGHT | MB_RTLREADING);
    EXPECT_EQ(ShowMessageBox(nullptr, L"Paper", L"\u0648\u0631\u0642", 0), MB_RIGHT | MB_RTLREADING);
}

TEST(System, FindsTheWindowThatAPropertyNames)
{
    const auto make = [](const wchar_t* title) {
        return CreateWindowW(L"Static", title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    };
    const HWND named = make(L"Named");
    SetPropW(make(L"Holder"), L"Link", named);
    EXPECT_EQ(FindWindowByProp(L"Link", nullptr), named);
    EXPECT_EQ(FindWindowByProp(L"Link", L"Named"), named);
    EXPECT_EQ(FindWindowByProp(L"Link", L"named"), nullptr);
}

} // namespace
} // namespace kelv
