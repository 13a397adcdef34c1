#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "platform/files.h"
#include "platform/private_folder.h"
#include "platform/sync.h"
#include "standins/programs/programs.h"
#include "standins/support/downloader.h"
#include "standins/support/portal.h"
#include "support/background.h"
#include "support/child_process.h"
#include "support/content_file.h"
#include "support/content_loader.h"
#include "support/downloaded_installer.h"
#include "support/downloader.h"
#include "support/inquiry_dlg.h"
#include "support/library.h"
#include "support/manual_launcher.h"
#include "support/resource_ids.h"
#include "support/rig.h"
#include "support/shell_folders.h"
#include "support/support_program.h"
#include "support/window.h"

#include <shlobj.h>
#include <winternl.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

namespace kelv {
namespace {

namespace downloader = standin::downloader;
namespace portal = standin::portal;

// Today is 25 January 2026 in each row. A refresh is due once 30 days have passed since the last
// access, unless the file has reached its expiration, which counts months of 30 days.
TEST(ContentFile, IsRefreshedMonthlyUntilItIsTooOld)
{
    // Last access on 27 December is 29 days ago and not due; 26 December is 30 days ago and due.
    // With an expiration of 2 the file may be refreshed at 59 days of age (27 November) but no
    // longer at 60 (26 November). An expiration of 0 or -1 allows none, and neither does a
    // creation or access date in the future. A missing last access counts as due, and INT_MAX must
    // not overflow when months become days.
    const struct
    {
        CheckDate lastAccess, created;
        int expiration;
        bool isDue;
    } cases[] = {
        {{2025, 12, 27}, {2025, 12, 1}, 2, false},  {{2025, 12, 26}, {2025, 11, 27}, 2, true},
        {{2025, 12, 26}, {2025, 11, 26}, 2, false}, {{2025, 1, 1}, {2026, 1, 25}, 0, false},
        {{2025, 1, 1}, {2026, 1, 25}, -1, false},   {{2025, 1, 1}, {2026, 1, 26}, 2, false},
        {{2027, 1, 1}, {2026, 1, 1}, 2, false},     {{}, {2026, 1, 1}, INT_MAX, true},
    };
    // The distance from the first row is printed on failure, so the message names the index of the
    // case.
    for (const auto& row : cases)
        EXPECT_EQ(IsRefreshDue({{2026, 1, 25}, row.lastAccess, row.created}, row.expiration), row.isDue)
            << &row - cases;
}

// The stamp records that the server was reached, not that content came. A result of 1 fails the
// download and leaves no stamp there, yet the version check that follows does leave one; -6 leaves
// none in either.
TEST(ContentFile, OnlyAnAnswerOfTheServerIsStamped)
{
    constexpr wchar_t kStamp[] = L"ContentXML_LastServerAccess";
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    GetKelvImageFilePath(driver.driverName);
    CRegistry key(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    key.SetDWORDValue(L"SO_GetBanner", 1);
    key.SetDWORDValue(L"SO_ShowPromotionDlg", 1);
    downloader::PublishContent("<C/>", L"2.0");

    // The two flags are separate because a download and a version check treat the same result
    // differently, as the row for 1 shows.
    const struct
    {
        int result;
        ContentDownload outcome;
        bool downloadStamps, checkStamps;
    } cases[] = {
        {-6, ContentDownload::Failed, false, false},
        {1, ContentDownload::Failed, false, true},
        {-9, ContentDownload::NeedsPlaceholder, true, true},
        {0, ContentDownload::Deployed, true, true},
    };
    // DeleteValue tells whether the stamp was there and removes it in the same step, so the
    // download and the version check are judged apart, and no row inherits the stamp of the row
    // before.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.result);
        downloader::FailWith(row.result);
        EXPECT_EQ(DownloadXmlPlus([] {}), row.outcome);
        EXPECT_EQ(IsXmlDownloadAvailable(), row.result == 0);
        EXPECT_EQ(key.DeleteValue(kStamp), row.downloadStamps);
        {
            // An elevated host does not ask.
            const rig::PlayedElevation unelevated{GetModuleHandleW(nullptr), false};
            EXPECT_EQ(IsServerContentVersion(L"2.0"), row.result == 0);
        }
        EXPECT_EQ(key.DeleteValue(kStamp), row.checkStamps);
    }

    // Without the module there is nothing to ask. The last row has already deleted its stamp, so a
    // size of 0 shows that this failed attempt wrote no new one.
    driver.RemoveFile(downloader::kModule);
    EXPECT_EQ(DownloadXmlPlus([] {}), ContentDownload::Failed);
    EXPECT_EQ(key.GetValueSize(kStamp), 0u);
}

// A printer whose user has accepted the online terms, with the content published.
struct ContentDownloads : testing::Test
{
    // Members are built in the order of their declaration: the driver has to come before the
    // shared folder, whose path contains the driver's name.
    const standin::DriverPackage driver = standin::InstallDriver();
    // Starts as elevated; the tests switch it with PlayedElevation::Set, and the patch lasts as
    // long as the fixture.
    const rig::PlayedElevation elevation{GetModuleHandleW(nullptr), true};
    const CString shared = UtilityDataFolder(SpecialFolder(CSIDL_COMMON_APPDATA), driver.driverName);

    ContentDownloads()
    {
        rig::ServePrinter(driver);
        GetKelvImageFilePath(driver.driverName);
        CRegistry key(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
        key.SetDWORDValue(L"SO_GetBanner", 1);
        key.SetDWORDValue(L"SO_ShowPromotionDlg", 1);
        downloader::PublishContent("<C/>");
    }
};

// The user's other programs can change what the user's temporary folder holds, and could have an elevated host copy
// their own file into the folder that every user's hosts read.
TEST_F(ContentDownloads, AnElevatedHostDownloadsIntoAFolderOfItsOwn)
{
    // If the patch did not take hold, the process's real elevation would decide and both passes
    // would test the same host.
    ASSERT_TRUE(elevation.IsPlayed());
    ASSERT_EQ(ContentFilePath(), shared + kContentFileName);
    const CString privateFolders = PrivateFolderParent(true) + L"\\KelvDownload-";
    const CString placeholder = JoinPath(DownloadFolder(), GetApp().baseInfo.modelId + L" Content\\DummyContentFile");
    // The elevated pass goes first. The other pass leaves the placeholder's folder behind, and the
    // later check that an elevated host made none would then fail.
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        // Older bytes are put in place first, so that reading the published content proves that
        // the file was replaced in this pass.
        WriteFileBytes(ContentFilePath(), AsBytes("older"));
        EXPECT_EQ(DownloadXmlPlus([] {}), ContentDownload::Deployed);
        EXPECT_EQ(rig::ReadTextFile(ContentFilePath()), L"<C/>");
        const CString folder = downloader::LastFolder();
        if (isElevated) {
            EXPECT_TRUE(folder.Left(privateFolders.GetLength()).EqualsNoCase(privateFolders)) << folder;
            // The private folder has to be gone once the download returns, so nothing is left over
            // from an elevated run.
            EXPECT_FALSE(FolderExists(folder));
        } else {
            EXPECT_EQ(folder, DownloadFolder());
        }
        // The placeholder is an empty content file. Either host ends with the same file, but only
        // the one that is not elevated goes by way of a folder in the download folder.
        EXPECT_TRUE(CreateDummyContentXml());
        EXPECT_EQ(rig::ReadTextFile(ContentFilePath()), L"");
        EXPECT_EQ(FolderExists(placeholder), !isElevated);
    }
}

// Asked for the version, the module writes its answer in the user's temporary folder by path, where the user's other
// programs could have made the folder a link to one that only an administrator may write.
TEST_F(ContentDownloads, AnElevatedHostAsksForNoVersionThatWouldBeWrittenInTheUsersTemporaryFolder)
{
    ASSERT_TRUE(elevation.IsPlayed());
    const CString answer = JoinPath(TempFolder(), GetApp().baseInfo.modelId + L" Content\\Information.ini");
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        // Removes what an earlier call may have left, so that a file found afterwards was written
        // by this one.
        DeleteFileW(answer);
        // Calls accumulate over the test, hence the difference: 0 new calls for the elevated host
        // and 1 for the other.
        const size_t calls = downloader::Calls().size();
        EXPECT_EQ(IsServerContentVersion(L"1.0"), !isElevated);
        EXPECT_EQ(downloader::Calls().size() - calls, isElevated ? 0u : 1u);
        EXPECT_EQ(FileExists(answer), !isElevated);
    }
}

// Runs at the last moment before the content is written. The test sets it; an empty function means
// there is nothing to do or that it has already run.
std::function<void()> g_beforeContentWrite;
decltype(&CopyFileW) g_copyFile = nullptr;
decltype(&NtCreateFile) g_createFile = nullptr;

// The hook is emptied before it is called, so it runs once even if its own file operations came
// back here. The test also reads the emptied hook as proof that the write was reached.
void BeforeContentWrite()
{
    if (g_beforeContentWrite)
        std::exchange(g_beforeContentWrite, nullptr)();
}

// Covers a write made by copying by path. It does not look at the names, so the first CopyFileW
// through this module's import sets off the hook.
BOOL WINAPI CopyAfterSwap(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    BeforeContentWrite();
    return g_copyFile(from, to, failIfExists);
}

// Covers a write made by creating the file through the native call, possibly relative to an open
// folder. Only a name that ends in the content file's name counts, since other files and folders
// are opened through the same function.
NTSTATUS NTAPI CreateAfterSwap(PHANDLE file, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes, PIO_STATUS_BLOCK status,
                               PLARGE_INTEGER size, ULONG fileAttributes, ULONG share, ULONG disposition, ULONG options,
                               PVOID extended, ULONG extendedSize)
{
    // Length is in bytes and the buffer need not end in a null character, so the view is built
    // from the length divided by the size of a character.
    const UNICODE_STRING* name = attributes ? attributes->ObjectName : nullptr;
    if (name && std::wstring_view(name->Buffer, name->Length / sizeof(wchar_t)).ends_with(kContentFileName))
        BeforeContentWrite();
    return g_createFile(file, access, attributes, status, size, fileAttributes, share, disposition, options, extended,
                        extendedSize);
}

// A user's program could otherwise rename the checked folder away and put a link to elsewhere in its place.
TEST_F(ContentDownloads, TheDataFolderCannotBeSwappedBeforeTheWrite)
{
    // Both ways of writing are patched, so the test holds whichever one the download uses.
    const rig::ScopedImportPatch copy(GetModuleHandleW(nullptr), "CopyFileW", reinterpret_cast<void*>(&CopyAfterSwap));
    const rig::ScopedImportPatch create(GetModuleHandleW(nullptr), "NtCreateFile",
                                        reinterpret_cast<void*>(&CreateAfterSwap));
    // The former addresses have to be stored before the download starts, because the replacements
    // call through them.
    g_copyFile = reinterpret_cast<decltype(g_copyFile)>(copy.Former());
    g_createFile = reinterpret_cast<decltype(g_createFile)>(create.Former());
    ASSERT_TRUE(g_copyFile && g_createFile);
    // The shared folder's path ends in a backslash, which is dropped so that the folder itself can
    // be renamed and a suffix added.
    const CString place = shared.Left(shared.GetLength() - 1);
    bool isSwapped = false;
    // Plays the user's program: it renames the folder away and, if that works, puts an empty one
    // in its place. It refers to this test's variables, so it must have run before the test ends.
    g_beforeContentWrite = [&] {
        isSwapped = MoveFileW(place, place + L".judged");
        if (isSwapped)
            CreateDirectoryW(place, nullptr);
    };
    DownloadXmlPlus([] {});
    ASSERT_FALSE(g_beforeContentWrite) << "the write was not reached";
    EXPECT_FALSE(isSwapped) << "the checked folder is held without sharing deletion";
    // The content has to be in the folder that was checked, wherever that folder is now, and a
    // folder put in its place has to stay empty.
    EXPECT_EQ(rig::ReadTextFile((isSwapped ? place + L".judged\\" : shared) + kContentFileName), L"<C/>");
    EXPECT_FALSE(isSwapped && HasFileMatch(shared + L"*")) << "something went through the folder put in its place";
}

// Goes through the portal's states in order: absent, installed in one folder, program that cannot
// start, program already at work, and finally a second folder that is preferred. Each step builds
// on the files of the one before.
TEST(SupportProgram, IsFoundInEitherFolderAndNotAwaitedInVain)
{
    constexpr SupportCodes kCodes{0x04, 0x00, 0xFF};
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    portal::AddContent(driver.driverName, 0x04, 0x00, 0xFF);
    EXPECT_FALSE(CMnsControl().IsMnsContentExist(kCodes));

    // The name is installed in capitals, so the content is found only if the case of the driver's
    // name does not matter.
    const CString folder = portal::Install(CString(driver.driverName).MakeUpper());
    // Values that name no file to initialize have to be refused without marking either part as
    // initialized.
    for (const int unknown : {0, 3, -1}) {
        CLoadContentXml loader;
        EXPECT_FALSE(loader.Initialize(static_cast<XmlToInit>(unknown))) << unknown;
        EXPECT_FALSE(loader.m_cAsmXmlInfo.m_bInit || loader.m_cContentXmlInfo.m_bInit) << unknown;
    }
    EXPECT_FALSE(CMnsControl::IsMnsAvailable());
    EXPECT_EQ(CMnsControl().IsMnsContentExist(kCodes), CString(L"MyNorvoSupport"));
    EXPECT_FALSE(CMnsControl().IsMnsContentExist({0x04, 0x00, 0x10}));

    // Waiting would take longer than a test case may.
    Event stop;
    // An empty file cannot be run as a program, so the call has to fail at once rather than wait
    // for a sign that will not come.
    WriteFileBytes(JoinPath(folder, portal::kProgram), {});
    EXPECT_FALSE(CMnsControl::ExecMnsContents(kCodes, L"MyNorvoSupport", stop));
    {
        // While this mutex exists the support program counts as working, and the call succeeds
        // although the file could not be started.
        const InstanceMarker working(portal::kWorkingMutex);
        EXPECT_TRUE(CMnsControl::ExecMnsContents(kCodes, L"MyNorvoSupport", stop));
    }
    {
        // A mutex that this process may only wait on is not the support program's sign.
        SecurityAttributes waitOnly(L"D:(A;;0x00100000;;;WD)");
        // The descriptor grants everyone only the right to wait. The two assertions below make
        // sure that the mutex is new and can be seen with that right, so a failure afterwards is
        // due to the missing other rights.
        const InstanceMarker working(portal::kWorkingMutex, waitOnly.Get());
        ASSERT_TRUE(working.IsFirst());
        ASSERT_TRUE(NamedMutexExists(portal::kWorkingMutex, SYNCHRONIZE));
        EXPECT_FALSE(CMnsControl::ExecMnsContents(kCodes, L"MyNorvoSupport", stop));
    }

    const CString preferred = portal::Install(driver.driverName, L"MyNORVO Connect");
    // With both folders installed, a search in any region takes this one.
    EXPECT_EQ(CLoadContentXml::GetMnpFileFullPath(MNP_REGION_ANY, MNP_FILE_MNP_EXE),
              JoinPath(preferred, portal::kProgram));
    // A signalled stop event ends the call with failure.
    stop.Set();
    EXPECT_FALSE(CMnsControl::ExecMnsContents(kCodes, L"MyNorvoSupport", stop));
}

// Runs in a child process so that the way this host was started can be chosen. The exit code is 0
// only if the support program's start is reported as successful.
RIG_ROLE(StartHelpPrograms)
{
    ExecManualLauncher(arguments.at(0));
    Event stop;
    return CMnsControl::ExecMnsContents({0x04, 0x00, 0xFF}, L"MyNorvoSupport", stop) ? 0 : 1;
}

// The recorder stands in for both programs and notes how it was started. The child host is started
// minimized and inactive, and each program has to show the same value.
TEST(SupportProgram, TheHelpProgramsStartAsTheHostWasStarted)
{
    const auto driver = standin::InstallDriver();
    const CString recorder = JoinPath(standin::BinFolder(), standin::programs::kRecorder);
    const CString launcher = rig::ScratchPath(L"VELDRAN.EXE");
    ASSERT_TRUE(CopyFileW(recorder, launcher, FALSE));
    ASSERT_TRUE(CopyFileW(recorder, JoinPath(portal::Install(driver.driverName), portal::kProgram), FALSE));
    // Held by the test while the child runs, so that the child takes the support program to be
    // working and does not wait for it.
    const InstanceMarker working(portal::kWorkingMutex);

    EXPECT_EQ(rig::Process::StartRole(L"StartHelpPrograms", {launcher}, {.show = SW_SHOWMINNOACTIVE}).Wait(), 0);
    for (const wchar_t* program : {L"VELDRAN.EXE", portal::kProgram}) {
        ASSERT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(program).size() == 1; })) << CString(program);
        EXPECT_EQ(standin::programs::Runs(program)[0].show, SW_SHOWMINNOACTIVE) << CString(program);
    }
}

// The region gives the folder and the file gives the name. MNP_REGION_CONNECT with
// MNP_FILE_MNP_EXE becomes the Program Files folder, then \NORVO\MyNORVO Connect, then \mnp.exe.
TEST(SupportProgram, PortalPathsAreBuiltOnlyForKnownFoldersAndFiles)
{
    const CString base = SpecialFolder(CSIDL_PROGRAM_FILESX86);
    ASSERT_FALSE(base.IsEmpty());
    // MNP_REGION_NONE adds an empty folder name, which is why its path to the program has two
    // backslashes in a row. MNP_REGION_ANY names no single folder, so this function has no path
    // for it. Region and file are plain integers here so that unknown values can be tried.
    const struct
    {
        int region, file;
        const wchar_t* expected; // After the folder; null for no path.
    } cases[] = {
        {MNP_REGION_NONE, MNP_FILE_NONE, L"\\"},
        {MNP_REGION_CONNECT, MNP_FILE_NONE, L"\\NORVO\\MyNORVO Connect"},
        {MNP_REGION_PORTAL, MNP_FILE_ASM_XML, L"\\NORVO\\MyNorvo Portal\\AsmFile.xml"},
        {MNP_REGION_CONNECT, MNP_FILE_MNP_EXE, L"\\NORVO\\MyNORVO Connect\\mnp.exe"},
        {MNP_REGION_NONE, MNP_FILE_MNP_EXE, L"\\\\mnp.exe"},
        {5, MNP_FILE_ASM_XML, nullptr},
        {0, MNP_FILE_NONE, nullptr},
        {MNP_REGION_ANY, MNP_FILE_ASM_XML, nullptr},
        {MNP_REGION_PORTAL, 4, nullptr},
        {MNP_REGION_CONNECT, 0, nullptr},
        {MNP_REGION_NONE, -1, nullptr},
    };
    for (const auto& row : cases) {
        const auto region = static_cast<MnpRegion>(row.region);
        const auto file = static_cast<MnpFile>(row.file);
        const CString expected = row.expected ? base + row.expected : CString();
        EXPECT_EQ(CLoadContentXml::GetMnpXmlFullPath(region, file), expected) << row.region << " " << row.file;
        // The two functions report a refusal differently: the first returns an empty string, the
        // second nullopt. They are compared only where one part is NONE, as the second then
        // returns the path even though no portal is installed.
        if (row.region == MNP_REGION_NONE || row.file == MNP_FILE_NONE)
            EXPECT_EQ(CLoadContentXml::GetMnpFileFullPath(region, file),
                      row.expected ? std::optional(expected) : std::nullopt)
                << row.region << " " << row.file;
    }

    // Without the portal a path to one of its files is built, but names nothing.
    const std::tuple<int, int, std::optional<CString>> files[] = {
        {MNP_REGION_CONNECT, MNP_FILE_ASM_XML, CString()},
        {MNP_REGION_ANY, MNP_FILE_MNP_EXE, CString()},
        {5, MNP_FILE_ASM_XML, std::nullopt},
        {MNP_REGION_PORTAL, 4, std::nullopt},
        {MNP_REGION_ANY, 0, std::nullopt},
    };
    for (const auto& [region, file, expected] : files) {
        EXPECT_EQ(CLoadContentXml::GetMnpFileFullPath(static_cast<MnpRegion>(region), static_cast<MnpFile>(file)),
                  expected)
            << region << " " << file;
    }
}

// The module's file name is derived from the assembly's: MyNorvoSupport.dll becomes
// MYNORVOSUPPORT64.DLL in the folder that ClientUri names. An assembly that is not a DLL, or whose
// module does not exist, gives an empty path but keeps the content's name.
TEST(SupportProgram, TheModuleIsTheOneThatAsmFileNamesAndItsContentIsNamedEvenWhenItIsMissing)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_FALSE(CLoadContentXml().Initialize(INIT_ASM_XML));
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"There is no AsmFile.xml in the portal's folder 2\n"));
    const CString folder = portal::Install(driver.driverName, L"MyNORVO Connect");
    const struct
    {
        const char* assemblyFile;
        const wchar_t* path; // After the client's folder; null when there is none.
    } cases[] = {
        {"MyNorvoSupport.dll", L"\\MYNORVOSUPPORT64.DLL"},
        {"Missing.dll", nullptr},
        {"support.exe", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.assemblyFile);
        ASSERT_TRUE(WriteFileBytes(JoinPath(folder, L"AsmFile.xml"),
                                   AsBytes(std::string("<Programs><Program Name='MyNorvoSupport' AssemblyFile='") +
                                           row.assemblyFile + "' ClientUri='Client'/></Programs>")));
        // The assembly file is rewritten for each row, so each row needs a loader that has read
        // nothing yet.
        CLoadContentXml loader;
        ASSERT_TRUE(loader.Initialize(INIT_ASM_XML));
        const SupportModule module = loader.GetMnpExportDllName();
        EXPECT_EQ(module.path, row.path ? folder + L"\\Client" + row.path : CString());
        EXPECT_EQ(module.contentName, L"MyNorvoSupport");
    }
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The support-content module [MISSING64.DLL] is in neither"));
}

std::vector<CString> g_loadedPaths;
decltype(&LoadLibraryExW) g_loadLibrary = nullptr;

// Notes the path before loading, so that failed attempts are seen too. A null path is noted as an
// empty string.
HMODULE WINAPI NoteLoadedPath(const wchar_t* path, HANDLE file, DWORD flags)
{
    g_loadedPaths.emplace_back(path ? path : L"");
    return g_loadLibrary(path, file, flags);
}

// Each user may set ProgramFiles(x86) for every process of theirs, an elevated one too, and Windows' shell names the
// folder by it (played: Wine's reads the registry): the portal's program is started, and its module loaded, from the
// folder that the machine's registry names, in a host of either kind.
TEST(SupportProgram, ComesFromTheMachinesFolderAndNotFromOneThatTheUsersEnvironmentNames)
{
    constexpr SupportCodes kCodes{0x04, 0x00, 0xFF};
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    portal::AddContent(driver.driverName, 0x04, 0x00, 0xFF);
    const CString machines = portal::Install(driver.driverName, L"MyNORVO Connect");
    // The user's own portal, complete, in the folder that the environment names.
    const CString users = rig::ScratchPath(L"users program files");
    // The copy is complete on purpose: a host that looked in the wrong folder would succeed there,
    // and only the noted paths would tell.
    std::filesystem::create_directories((users + L"\\NORVO").View());
    std::filesystem::copy(machines.View(), (users + L"\\NORVO\\MyNORVO Connect").View(),
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramFiles(x86)", users));

    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ShellFoldersFromEnvironment shell(self);
    const rig::ScopedImportPatch loads(self, "LoadLibraryExW", reinterpret_cast<void*>(&NoteLoadedPath));
    g_loadLibrary = reinterpret_cast<decltype(g_loadLibrary)>(loads.Former());
    const rig::PlayedElevation played(self, true);
    ASSERT_TRUE(shell.IsPlayed() && g_loadLibrary && played.IsPlayed());
    // Confirms that the shell really names the user's folder now; otherwise the test would pass
    // without trying anything.
    ASSERT_EQ(SpecialFolder(CSIDL_PROGRAM_FILESX86), users);
    const InstanceMarker working(portal::kWorkingMutex);
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        g_loadedPaths.clear();
        EXPECT_EQ(CMnsControl().IsMnsContentExist(kCodes), CString(L"MyNorvoSupport"));
        EXPECT_THAT(g_loadedPaths, testing::Contains(rig::HasText(machines)));
        EXPECT_THAT(g_loadedPaths, testing::Not(testing::Contains(rig::HasText(users))));

        Event stop;
        EXPECT_TRUE(CMnsControl::ExecMnsContents(kCodes, L"MyNorvoSupport", stop));
        // The record of runs keeps growing over both passes, so the second pass waits for two runs
        // and looks at the last one.
        const size_t runs = isElevated ? 1 : 2;
        ASSERT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(portal::kProgram).size() == runs; }));
        EXPECT_THAT(standin::programs::Runs(portal::kProgram).back().commandLine, rig::HasText(machines));
    }
}

decltype(&RegGetValueW) g_regGetValue = nullptr;

// The machine names no 32-bit Program Files folder, as on a broken installation; every other value can be read.
LSTATUS WINAPI NoProgramFiles(HKEY key, const wchar_t* subKey, const wchar_t* value, DWORD flags, DWORD* type,
                              void* data, DWORD* size)
{
    if (value && std::wstring_view(value) == L"ProgramFilesDir (x86)")
        return ERROR_FILE_NOT_FOUND;
    return g_regGetValue(key, subKey, value, flags, type, data, size);
}

// With an empty base folder the module's path would begin at \Client, which Windows resolves
// against the root of the current drive. A file is planted exactly there, so a loader that built
// such a path would find it.
TEST(SupportProgram, WithoutProgramFilesTheModuleIsNotLookedForFromTheDrivesRoot)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const CString folder = portal::Install(driver.driverName, L"MyNORVO Connect");
    ASSERT_TRUE(WriteFileBytes(JoinPath(folder, L"AsmFile.xml"),
                               AsBytes("<Programs><Program Name='MyNorvoSupport' AssemblyFile='MyNorvoSupport.dll' "
                                       "ClientUri='Client'/></Programs>")));
    CLoadContentXml loader;
    // Has to come before the patch below, while the portal's folder can still be found and its
    // assembly file read.
    ASSERT_TRUE(loader.Initialize(INIT_ASM_XML));
    // The root of the prefix's own drive, not of the drive that the build lies on.
    ASSERT_TRUE(SetCurrentDirectoryW(TempFolder()));
    wchar_t planted[MAX_PATH] = {};
    ASSERT_NE(GetFullPathNameW(L"\\Client\\MYNORVOSUPPORT64.DLL", MAX_PATH, planted, nullptr), 0u);
    ASSERT_EQ(std::wstring_view(planted).substr(0, 3), std::wstring_view(L"C:\\"));
    ASSERT_TRUE(CreateFolders(FolderOf(planted)) && WriteFileBytes(planted, {}));

    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "RegGetValueW",
                                       reinterpret_cast<void*>(&NoProgramFiles));
    g_regGetValue = reinterpret_cast<decltype(g_regGetValue)>(patch.Former());
    ASSERT_TRUE(g_regGetValue);
    const SupportModule module = loader.GetMnpExportDllName();
    EXPECT_EQ(module.path, L"") << "not " << CString(planted);
    EXPECT_EQ(module.contentName, L"MyNorvoSupport");
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The portal's folder 2 cannot be found\n"));
    // The planted file lies at the drive's root, outside the test's own folders, so it is removed
    // here. The folder can be removed only once it is empty.
    EXPECT_TRUE(DeleteFileW(planted) && RemoveDirectoryW(FolderOf(planted)));
}

// A mode the dialog does not know, such as 2028, is treated as the manual. The video mode shows
// its extra control but answers with the support page.
TEST(InternetInquiry, AnyModeButTheVideosAndThePagesOffersTheManual)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    const ScopedResourceModule resources(driver.resourceModule);
    ASSERT_TRUE(resources);
    SetStringsFilePath(CString(driver.stringsFile));
    const CString manualOffer = GetLocalizedString(L"IDS_SHOW_MANUAL");
    // If both texts were equal, comparing the message with the manual's offer would tell nothing.
    ASSERT_NE(manualOffer, GetLocalizedString(L"IDS_ELINK_CONNECT_MSG"));
    const struct
    {
        int mode;
        bool showsVideo;
        INT_PTR answer;
    } cases[] = {
        {INQUIRE_VIDEO, true, INQUIRE_SUPPORTPAGE},
        {INQUIRE_SUPPORTPAGE, false, INQUIRE_SUPPORTPAGE},
        {INQUIRE_MANUAL, false, INQUIRE_MANUAL},
        {2028, false, INQUIRE_MANUAL},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        CinquireInternetAccess inquiry(nullptr);
        // DoModal returns only when the dialog closes, so it runs in the background while this
        // thread finds the window and presses the button. Join then gives its answer.
        rig::Background asking(
            [&] { return inquiry.DoModal(static_cast<InquireMode>(row.mode), CString(driver.printerName)); });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_INQUIRY_MESSAGE);
        EXPECT_EQ(rig::IsShown(dialog, IDC_INQUIRY_VIDEO), row.showsVideo);
        EXPECT_EQ(rig::TextOf(dialog, IDC_INQUIRY_MESSAGE) == manualOffer, row.answer == INQUIRE_MANUAL);
        rig::Press(dialog, IDC_INQUIRY_OPEN);
        EXPECT_EQ(asking.Join(), row.answer);
    }
}

// Values are put in during a single pass: the %MDL% in the printer's name and the %QUE% in the
// driver's stay as they are. Single quotes of the pattern become double ones, a double quote
// inside a value gets a backslash, the apostrophe in Bob's is kept, and so is the lone percent
// sign after 5.
TEST(InstallerParameters, NamesAreNeverReadAsPartOfThePattern)
{
    EXPECT_EQ(ExpandInstallerParameters(L"/Q '%QUE%' /D '%DRV%' %MDL% 5%",
                                        {.driverName = L"%QUE%\" /X", .modelId = L"M", .printerName = L"Bob's %MDL%"}),
              L"/Q \"Bob's %MDL%\" /D \"%QUE%\\\" /X\" M 5%");
}

} // namespace
} // namespace kelv
