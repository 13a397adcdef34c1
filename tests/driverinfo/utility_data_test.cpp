#include "driverinfo/packed_cabinet.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/utility_data.h"
#include "platform/access_list.h"
#include "platform/handles.h"
#include "standins/driver/driver_package.h"
#include "support/library.h"
#include "support/rig.h"

#include <setupapi.h>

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

TEST_F(UtilityData, FallsBackToTheTemporaryFolder)
{
    // The user's temporary folder serves a process that is not elevated: an elevated one trusts none of it.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    const CString blocker = folder.Left(folder.GetLength() - 1);
    MoveFileW(blocker, blocker + L".moved");
    CreateFolders(FolderOf(blocker));
    ASSERT_TRUE(WriteFileBytes(blocker, {}));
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
    for (const wchar_t* name : {L"..\\a", L"b/../../a", L".. \\a", L"\\a", L"D:a", L"a:stream", L""})
        EXPECT_EQ(offer(name), UINT{FILEOP_SKIP}) << CString(name);
    EXPECT_EQ(offer(CString(L'a', 254)), UINT{FILEOP_SKIP});
    EXPECT_EQ(offer(CString(L'a', 253)), UINT{FILEOP_DOIT});
    EXPECT_EQ(offer(L"a..b.xml"), UINT{FILEOP_DOIT});
    EXPECT_STREQ(entry.FullTargetName, L"C:\\UT\\a..b.xml");
}

} // namespace
