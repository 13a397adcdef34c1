#include "driverinfo/packed_cabinet.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/utility_data.h"
#include "platform/access_list.h"
#include "platform/handles.h"
#include "platform/private_folder.h"
#include "standins/driver/driver_package.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

#include <aclapi.h>
#include <sddl.h>
#include <setupapi.h>
#include <shlobj.h>

#include <functional>
#include <utility>
#include <vector>

#include <optional>

using namespace kelv;

namespace {

struct UtilityData : testing::Test
{
    const standin::DriverPackage driver = standin::InstallDriver();
    const CString folder = driver.utilityFolder;

    std::optional<CString> Find() const
    {
        return GetUtilityDataPath(driver.driverName, driver.modelId, driver.modelDataFile, driver.printerName);
    }
};

// What the cabinet iterator was given: the cabinet, and where each file was to go.
struct Iteration
{
    CString cabinet;
    std::vector<CString> targets;
    PSP_FILE_CALLBACK_W inner = nullptr;
    void* innerContext = nullptr;
    std::function<void()> before;
};
Iteration g_iteration;
decltype(&SetupIterateCabinetW) g_iterate = nullptr;

UINT CALLBACK NoteTarget(void* /*context*/, UINT notification, UINT_PTR first, UINT_PTR second)
{
    const UINT answer = g_iteration.inner(g_iteration.innerContext, notification, first, second);
    if (notification == SPFILENOTIFY_FILEINCABINET && answer == FILEOP_DOIT)
        g_iteration.targets.emplace_back(reinterpret_cast<FILE_IN_CABINET_INFO_W*>(first)->FullTargetName);
    return answer;
}

BOOL WINAPI NotedIteration(PCWSTR cabinet, DWORD reserved, PSP_FILE_CALLBACK_W callback, void* context)
{
    if (g_iteration.before)
        std::exchange(g_iteration.before, nullptr)();
    g_iteration.cabinet = cabinet;
    g_iteration.inner = callback;
    g_iteration.innerContext = context;
    return g_iterate(cabinet, reserved, NoteTarget, context);
}

struct NotedUnpacking : UtilityData
{
    const rig::ScopedImportPatch patch{GetModuleHandleW(nullptr), "SetupIterateCabinetW",
                                       reinterpret_cast<void*>(&NotedIteration)};
    const rig::PlayedElevation elevation{GetModuleHandleW(nullptr), true};

    NotedUnpacking() { g_iterate = reinterpret_cast<decltype(g_iterate)>(patch.Former()); }
};

TEST_F(UtilityData, IsUnpackedOnceAndAgainWhenAFileIsMissing)
{
    ASSERT_EQ(Find(), folder);
    EXPECT_TRUE(GetFileAttributesW(folder) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(HasFileMatch(TempFolder() + L"*.DAT"));

    WriteFileBytes(folder + L"InkInfo.xml", AsBytes("edited"));
    EXPECT_EQ(Find(), folder);
    EXPECT_EQ(rig::ReadTextFile(folder + L"InkInfo.xml"), L"edited");

    DeleteFileW(folder + L"UTInfo.xml");
    EXPECT_EQ(Find(), folder);
    EXPECT_NE(rig::ReadTextFile(folder + L"InkInfo.xml"), L"edited");
    EXPECT_TRUE(FileExists(folder + L"UTInfo.xml"));
}

TEST_F(UtilityData, AFolderInPlaceOfAFileLeavesTheDataIncomplete)
{
    ASSERT_EQ(Find(), folder);
    const CString commonData = SpecialFolder(CSIDL_COMMON_APPDATA);
    ASSERT_TRUE(IsUtilityDataComplete(commonData, driver.driverName));
    ASSERT_TRUE(DeleteFileW(folder + L"CommonInfo.xml"));
    ASSERT_TRUE(CreateDirectoryW(folder + L"CommonInfo.xml", nullptr));
    EXPECT_FALSE(IsUtilityDataComplete(commonData, driver.driverName));
}

TEST_F(UtilityData, FallsBackToTheCabinetOfTheVifFile)
{
    driver.RemoveProfileKey(L"DEPEND_CAB_NAME");
    EXPECT_EQ(Find(), folder);
}

// A caller that names a driver alone, such as the ink-information query.
TEST_F(UtilityData, WithoutAPrinterTheInstalledDriverGivesTheCabinet)
{
    const CString commonData = SpecialFolder(CSIDL_COMMON_APPDATA);
    for (const wchar_t* stranger : {L"Norvo Jet 999 Series", L"..\\Elsewhere"}) {
        SCOPED_TRACE(stranger);
        EXPECT_EQ(GetUtilityDataPath(stranger, {}, {}, {}), std::nullopt);
        for (const CString& base : {commonData, TempFolder()})
            EXPECT_FALSE(FolderExists(JoinPath(base, CString(L"NORVO\\") + stranger))) << "nothing is made for it";
    }
    EXPECT_EQ(GetUtilityDataPath(driver.driverName, {}, {}, {}), folder);
    EXPECT_TRUE(IsUtilityDataComplete(commonData, driver.driverName));
}

// The printer names the cabinet, so only the refusal of the name keeps its files inside NORVO.
TEST_F(UtilityData, ADriverNameThatIsNoSingleNameIsRefused)
{
    const CString commonData = SpecialFolder(CSIDL_COMMON_APPDATA);
    for (const wchar_t* name :
         {L"..\\..\\Escaped", L"..", L".", L". .", L"Jet/..", L"Jet\\Escaped", L"C:Escaped", L""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UtilityDataFolder(commonData, name), L"");
        EXPECT_EQ(GetUtilityDataPath(name, driver.modelId, driver.modelDataFile, driver.printerName), std::nullopt);
        EXPECT_FALSE(PrepareUtilityData(commonData, name, driver.modelDataFile, driver.modelId, driver.printerName));
    }
    for (const CString& base : {commonData, TempFolder()}) {
        EXPECT_FALSE(FolderExists(JoinPath(base, L"NORVO\\..\\..\\Escaped"))) << base;
        EXPECT_FALSE(FolderExists(JoinPath(base, L"NORVO\\Jet"))) << base;
    }
    EXPECT_EQ(UtilityDataFolder(commonData, L"Jet 4.0 ..Series"), commonData + L"\\NORVO\\Jet 4.0 ..Series\\UT\\");
}

// The user's environment names the temporary folder, and the user's other programs can change what it holds.
TEST_F(UtilityData, OnlyAnUnelevatedHostFallsBackToTheTemporaryFolder)
{
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const CString blocker = folder.Left(folder.GetLength() - 1);
    MoveFileW(blocker, blocker + L".moved");
    CreateFolders(FolderOf(blocker));
    ASSERT_TRUE(WriteFileBytes(blocker, {}));
    EXPECT_EQ(Find(), std::nullopt);
    EXPECT_FALSE(FolderExists(TempFolder() + L"NORVO"));

    rig::PlayedElevation::Set(false);
    EXPECT_EQ(Find(), TempFolder() + L"NORVO\\Norvo Jet 400 Series\\UT\\");
    EXPECT_TRUE(IsUtilityDataComplete(TempFolder(), driver.driverName));
}

// Verdicts are kept for the process, and an elevated one's user is also that of the user's unelevated programs, which
// made this data: an elevated process keeps it for untrusted, one that is not elevated for trusted, each whatever the
// other kept before.
TEST_F(UtilityData, AKeptVerdictFollowsTheRuleOfTheProcess)
{
    const CString base = rig::ScratchPath(L"user");
    const CString data = UtilityDataFolder(base, driver.driverName);
    ASSERT_TRUE(CreateFolders(data));
    for (const wchar_t* file : {L"ErrorInfo.xml", L"InkInfo.xml", L"CommonInfo.xml", L"UTInfo.xml"})
        ASSERT_TRUE(WriteFileBytes(data + file, AsBytes("<a/>")));
    // The x86-64 Wine's process is elevated and the ARM64 one's is not: each is asked as it is first.
    const std::optional<bool> rules[] = {std::nullopt, true, false, true, false};
    for (const std::optional<bool> isElevated : rules) {
        SCOPED_TRACE(isElevated ? (*isElevated ? "played elevated" : "played unelevated") : "as it is");
        std::optional<rig::PlayedElevation> played;
        if (isElevated)
            played.emplace(GetModuleHandleW(nullptr), *isElevated);
        const bool isTrusted = !IsProcessElevated();
        EXPECT_EQ(JudgeUtilityFolder(data), isTrusted ? Distrust::None : Distrust::OtherOwner);
        EXPECT_EQ(IsUtilityDataComplete(base, driver.driverName), isTrusted);
    }
}

TEST_F(UtilityData, ADamagedCabinetGivesNothing)
{
    const Bytes packed = ReadFileBytes(driver.PathOf(standin::kCabinetFile)).value();
    const std::string good(AsText(packed));
    for (const std::string& damaged :
         {good.substr(0, 4), "norvo" + good.substr(5), good.substr(0, 5), good.substr(0, 200)}) {
        driver.SetFile(standin::kCabinetFile, damaged);
        EXPECT_EQ(Find(), std::nullopt) << damaged.size();
    }
}

// The user's other programs can change the user's temporary folder, and add links to the shared one; they cannot add
// to an elevated host's private folders, which go when the unpacking ends.
TEST_F(NotedUnpacking, AnElevatedHostUnpacksInFoldersOfItsOwn)
{
    ASSERT_TRUE(patch.Former() && elevation.IsPlayed());
    const CString privateParent = PrivateFolderParent(true) + L"\\";
    const auto isPrivate = [&](const CString& path, const wchar_t* prefix) {
        const CString start = privateParent + prefix;
        return path.Left(start.GetLength()).EqualsNoCase(start);
    };
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        DeleteFileW(folder + L"UTInfo.xml");
        g_iteration.targets.clear();
        ASSERT_EQ(Find(), folder);
        ASSERT_EQ(g_iteration.targets.size(), 4u);
        if (isElevated) {
            EXPECT_TRUE(isPrivate(g_iteration.cabinet, L"KelvCabinet-")) << g_iteration.cabinet;
            EXPECT_EQ(FileNameOf(g_iteration.cabinet), L"K_DEPEND.DAT");
            EXPECT_FALSE(FolderExists(FolderOf(g_iteration.cabinet)));
            for (const CString& target : g_iteration.targets) {
                EXPECT_TRUE(isPrivate(target, L"KelvUnpack-")) << target;
                EXPECT_FALSE(FolderExists(FolderOf(target))) << target;
            }
        } else {
            EXPECT_EQ(g_iteration.cabinet, TempFolder() + L"K_DEPEND.DAT");
            for (const CString& target : g_iteration.targets)
                EXPECT_EQ(FolderOf(target) + L"\\", folder);
        }
        EXPECT_FALSE(HasFileMatch(TempFolder() + L"*.DAT"));
        EXPECT_TRUE(IsUtilityDataComplete(SpecialFolder(CSIDL_COMMON_APPDATA), driver.driverName));
    }
}

// A user's program could otherwise rename the checked folder away and put a link to elsewhere in its place.
TEST_F(NotedUnpacking, AFolderCannotBeSwappedAfterItsCheck)
{
    ASSERT_EQ(Find(), folder);
    ASSERT_TRUE(DeleteFileW(folder + L"UTInfo.xml"));
    const CString place = folder.Left(folder.GetLength() - 1);
    bool isSwapped = false;
    g_iteration.before = [&] {
        isSwapped = MoveFileW(place, place + L".judged");
        if (isSwapped)
            CreateDirectoryW(place, nullptr);
    };
    Find();
    ASSERT_FALSE(g_iteration.before) << "the unpacking was not reached";
    EXPECT_FALSE(isSwapped) << "the checked folder is held without sharing deletion";
    EXPECT_TRUE(FileExists((isSwapped ? place + L".judged\\" : folder) + L"UTInfo.xml"));
    EXPECT_FALSE(isSwapped && HasFileMatch(folder + L"*")) << "something went through the folder put in its place";
}

decltype(&GetSecurityInfo) g_securityInfo = nullptr;

// The cabinet is another user's.
DWORD WINAPI StrangersCabinet(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION asked, PSID* owner, PSID* group,
                              PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor)
{
    if (!FileNameOf(RealPath(handle)).EqualsNoCase(L"K_DEPEND.BIN"))
        return g_securityInfo(handle, type, asked, owner, group, list, audit, descriptor);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:S-1-5-21-1-2-3-1001", SDDL_REVISION_1, descriptor,
                                                              nullptr))
        return GetLastError();
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    return ERROR_SUCCESS;
}

// The cabinet decides what every user's hosts read from the shared folder.
TEST_F(NotedUnpacking, AnElevatedHostUnpacksNoCabinetOfAnotherUser)
{
    const rig::ScopedImportPatch owners(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                        reinterpret_cast<void*>(&StrangersCabinet));
    g_securityInfo = reinterpret_cast<decltype(g_securityInfo)>(owners.Former());
    ASSERT_TRUE(g_securityInfo);
    EXPECT_EQ(Find(), std::nullopt);
    EXPECT_FALSE(HasFileMatch(folder + L"*.xml"));
    rig::PlayedElevation::Set(false);
    EXPECT_EQ(Find(), folder);
}

// What an elevated program made in a user's folder, and a program of the user's then moved into place, is the
// administrators', and yet the user's to change, as is what an unpacking would write into it ("How permissions are
// handled when you copy and move files and folders"). Only that user's own unelevated hosts may use it.
TEST_F(NotedUnpacking, AnElevatedHostUnpacksIntoNoFolderMovedInFromAUsersFolder)
{
    const CString driverFolder = FolderOf(folder.Left(folder.GetLength() - 1));
    ASSERT_TRUE(CreateFolders(driverFolder));
    rig::PlayInstalled(driverFolder, rig::InstalledAs::MovedFromUsersFolder);
    EXPECT_EQ(Find(), std::nullopt);
    EXPECT_FALSE(HasFileMatch(folder + L"*.xml"));
    rig::PlayedElevation::Set(false);
    EXPECT_EQ(Find(), folder);
}

// A name that a user's program linked to a file of the machine's would otherwise have the machine's file overwritten.
TEST_F(NotedUnpacking, AFileWithAnotherNameIsNotOverwritten)
{
    ASSERT_EQ(Find(), folder);
    const CString victim = rig::ScratchPath(L"victim.ini");
    ASSERT_TRUE(WriteFileBytes(victim, AsBytes("the machine's")));
    ASSERT_TRUE(DeleteFileW(folder + L"InkInfo.xml"));
    ASSERT_TRUE(CreateHardLinkW(folder + L"InkInfo.xml", victim, nullptr));
    ASSERT_TRUE(DeleteFileW(folder + L"UTInfo.xml"));
    EXPECT_EQ(Find(), std::nullopt);
    EXPECT_EQ(rig::ReadTextFile(victim), L"the machine's");
}

TEST_F(UtilityData, PrinterIdentityComesFromTheSpoolerAndTheDriver)
{
    EXPECT_EQ(GetPrinterDriverAndPort(driver.printerName).port, CString(driver.portName));
    EXPECT_EQ(GetModelID(driver.printerName, GetPrinterDriverName(driver.printerName)), L"Jet 400");
    EXPECT_EQ(GetPrinterDriverName(L"Gone"), L"");
}

TEST(PackedCabinet, OnlyTheExactHeaderIsCutOff)
{
    const CString packed = rig::ScratchPath(L"MODEL.BIN");
    const CString folder = FolderOf(packed) + L"\\";
    const CString copy = folder + L"MODEL.DAT";
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"NORVO", ""}, {"NORVOMSCF body", "MSCF body"}, {"NORV", std::nullopt}, {"norvoMSCF", std::nullopt}};
    for (const auto& [content, body] : cases) {
        SCOPED_TRACE(content);
        WriteFileBytes(copy, AsBytes("an older copy"));
        WriteFileBytes(packed, AsBytes(content));
        EXPECT_EQ(CopyCabBodyToDat(packed, folder), body ? std::optional(copy) : std::nullopt);
        EXPECT_EQ(AsText(ReadFileBytes(copy).value()), body.value_or("an older copy"));
    }
    EXPECT_EQ(CopyCabBodyToDat(folder + L"MISSING.BIN", folder), std::nullopt);
}

TEST(PackedCabinet, TwoUnpackersShareTheCopyButNoOneWritesThePackedFile)
{
    const CString packed = rig::ScratchPath(L"MODEL.BIN");
    const CString folder = FolderOf(packed) + L"\\";
    const CString copy = folder + L"MODEL.DAT";
    const auto hold = [](const CString& path) {
        return UniqueHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, 0, nullptr));
    };
    WriteFileBytes(packed, AsBytes("NORVOMSCF"));
    {
        const UniqueHandle otherUnpacker = hold(copy);
        ASSERT_TRUE(otherUnpacker);
        EXPECT_EQ(CopyCabBodyToDat(packed, folder), copy);
    }
    EXPECT_EQ(AsText(ReadFileBytes(copy).value()), "MSCF");
    const UniqueHandle installer = hold(packed);
    ASSERT_TRUE(installer);
    EXPECT_EQ(CopyCabBodyToDat(packed, folder), std::nullopt);
}

// Nothing unpacks through this yet; it runs the same callback as the utility data does.
TEST(PackedCabinet, ACabinetIsExtractedWholeIntoTheFolder)
{
    const standin::DriverPackage driver = standin::InstallDriver();
    const CString scratch = FolderOf(rig::ScratchPath(L"cabinet\\x")) + L"\\";
    ASSERT_TRUE(CreateFolders(scratch + L"files"));
    const auto cabinet = CopyCabBodyToDat(driver.PathOf(standin::kCabinetFile).c_str(), scratch);
    ASSERT_TRUE(cabinet);
    EXPECT_TRUE(ExtractCabinet(*cabinet, scratch + L"files\\"));
    for (const wchar_t* name : {L"ErrorInfo.xml", L"InkInfo.xml", L"CommonInfo.xml", L"UTInfo.xml"})
        EXPECT_TRUE(FileExists(scratch + L"files\\" + name)) << CString(name);
    EXPECT_FALSE(ExtractCabinet(scratch + L"MISSING.DAT", scratch + L"files\\"));
}

TEST(PackedCabinet, EntriesCannotLeaveTheFolder)
{
    CabinetContext context{L"C:\\UT\\"};
    FILE_IN_CABINET_INFO_W entry{};
    const auto offer = [&](const wchar_t* name) {
        entry.NameInCabinet = name;
        return CabinetFileCallback(&context, SPFILENOTIFY_FILEINCABINET, reinterpret_cast<UINT_PTR>(&entry), 0);
    };
    // Besides, the names of devices, which a write by path reaches in any folder.
    for (const wchar_t* name : {L"..\\a", L"b/../../a", L".. \\a", L"\\a", L"D:a", L"a:stream", L"", L"CON",
                                L"COM1.xml", L"nul .txt", L"b\\LPT1\\a.xml", L"AUX/a"})
        EXPECT_EQ(offer(name), UINT{FILEOP_SKIP}) << CString(name);
    EXPECT_EQ(offer(CString(L'a', 254)), UINT{FILEOP_SKIP});
    EXPECT_EQ(offer(CString(L'a', 253)), UINT{FILEOP_DOIT});
    EXPECT_EQ(offer(L"CONFIG\\COM10.xml"), UINT{FILEOP_DOIT});
    EXPECT_EQ(offer(L"a..b.xml"), UINT{FILEOP_DOIT});
    EXPECT_STREQ(entry.FullTargetName, L"C:\\UT\\a..b.xml");
}

} // namespace

namespace {

decltype(&SHGetSpecialFolderPathW) g_folderPath = nullptr;

// The common application-data folder as Windows' shell names it ("KNOWNFOLDERID": FOLDERID_ProgramData's path is
// %ProgramData%), from the process's environment, which the user's own variables are part of in an elevated process
// too ("Environment Variables"). Wine's shell reads the registry instead.
BOOL WINAPI CommonDataFromEnvironment(HWND owner, wchar_t* path, int folder, BOOL create)
{
    if ((folder & ~CSIDL_FLAG_MASK) != CSIDL_COMMON_APPDATA)
        return g_folderPath(owner, path, folder, create);
    const DWORD length = GetEnvironmentVariableW(L"ProgramData", path, MAX_PATH);
    return length > 0 && length < MAX_PATH;
}

} // namespace

// A folder of the machine's that every user may read but only an administrator may add to (played: the common
// program-files folder, say), which the user names as ProgramData. An elevated host then makes its shared folders
// there, NORVO among them with every user's right to add, as it would in the common application-data folder.
TEST(UtilityDataOfAnElevatedHost, IsPutInNoFolderThatTheUsersEnvironmentNamesAsTheCommonDataFolder)
{
    const CString usersChoice = rig::ScratchPath(L"machine folder named by the user");
    ASSERT_TRUE(CreateFolders(usersChoice));
    ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramData", usersChoice));
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch shell(self, "SHGetSpecialFolderPathW",
                                       reinterpret_cast<void*>(&CommonDataFromEnvironment));
    g_folderPath = reinterpret_cast<decltype(g_folderPath)>(shell.Former());
    ASSERT_TRUE(g_folderPath);
    wchar_t shells[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, shells, CSIDL_COMMON_APPDATA, FALSE));
    ASSERT_EQ(CString(shells), usersChoice) << "the shell is played";
    EXPECT_NE(SpecialFolder(CSIDL_COMMON_APPDATA), usersChoice);

    const standin::DriverPackage driver = standin::InstallDriver();
    const rig::PlayedElevation elevation(self, true);
    ASSERT_TRUE(elevation.IsPlayed());
    // Where the library follows the shell, the stand-in's driver does too: its folder is moved out of the way.
    if (const CString standins = JoinPath(usersChoice, L"NORVO"); PathIsListed(standins))
        ASSERT_TRUE(MoveFileW(standins, JoinPath(usersChoice, L"stand-in's NORVO")));
    EXPECT_TRUE(GetUtilityDataPath(driver.driverName, driver.modelId, driver.modelDataFile, driver.printerName));
    EXPECT_FALSE(PathIsListed(JoinPath(usersChoice, L"NORVO")));
}
