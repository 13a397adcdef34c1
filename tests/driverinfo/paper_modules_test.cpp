#include "common/trace_log.h"
#include "driverinfo/interface_module.h"
#include "driverinfo/pic_module.h"
#include "driverinfo/settings_module.h"
#include "standins/driver/driver_package.h"
#include "standins/driver/paper_catalog.h"
#include "standins/spooler/spooler.h"
#include "support/rig.h"

#include <regex>

namespace kelv {
namespace {

constexpr DWORD kLetter = 1;
constexpr DWORD kA5 = 3;
constexpr DWORD kMatte = 5;
constexpr DWORD kRearFeed = 0x0100;
constexpr DWORD kUnknown = 200;

class PaperModules : public testing::Test
{
protected:
    ~PaperModules() override { EXPECT_EQ(standin::paper::State().Number(L"Open"), 0) << "a handle stayed open"; }

    template <typename Module>
    Module Make() const
    {
        return Module(driver.driverName, driver.modelId, driver.printerName, driver.portName);
    }

    CPic2 MakePic() const { return {driver.printerName, driver.modelId, driver.modelDataFile}; }

    // Where the interface is looked for, which the driver package does not fill.
    void InstallPicInterface() const
    {
        const CString path = CString(standin::spooler::kDriverDirectory) + L"\\3\\QOSET64.DLL";
        CreateFolders(FolderOf(path));
        ASSERT_TRUE(CopyFileW(driver.PathOf(L"qoset64.dll").c_str(), path, FALSE));
    }

    const standin::DriverPackage driver = standin::InstallDriver();
};

TEST_F(PaperModules, TheSettingsModuleNamesWhatItKnows)
{
    auto module = Make<CDrvSetupModule>();
    EXPECT_EQ(module.GetPaperSizeString(kLetter), L"Letter");
    EXPECT_EQ(module.GetPaperSourceString(kRearFeed), L"Rear feed");
    EXPECT_EQ(module.GetMediaString(kMatte), L"Matte paper");
    EXPECT_EQ(module.GetMediaString(kUnknown), L"");

    EXPECT_EQ(module.CreateDeviceContext(), nullptr);
    EXPECT_EQ(module.GetDevMode(nullptr, nullptr), CDrvSetupModule::kUnavailable);
    ASSERT_EQ(module.Open(), 0);
    ASSERT_EQ(module.Open(), 0);
    EXPECT_TRUE(module.CreateDeviceContext() && module.CreateDeviceContext());
}

TEST_F(PaperModules, TheInterfaceModuleGivesNamesNumbersAndDimensions)
{
    auto module = Make<CQodi2>();
    EXPECT_EQ(module.GetPaperSizeString(kA5), L"A5");
    EXPECT_EQ(module.GetPaperPathString(kRearFeed), L"Rear feed");
    EXPECT_EQ(module.GetMediaString(kUnknown), L"");
    EXPECT_EQ(module.GetPaperSizeIDOfDriver(kA5), DWORD{DMPAPER_A5});
    EXPECT_EQ(module.GetPaperSourceIDOfDriver(kRearFeed), DWORD{DMBIN_MANUAL});
    EXPECT_EQ(module.GetPaperSpeciesIDOfDriver(kMatte), 261u);
    EXPECT_FALSE(module.GetPaperSizeIDOfDriver(kUnknown));
}

// A failed width does not hide a height that was read: the result is that of the last call.
TEST_F(PaperModules, TheInterfaceModuleGivesWhatItReadOfAPaperSize)
{
    constexpr int kRefused = 7;
    constexpr int kUnasked = -1;
    const struct
    {
        const char* name;
        DWORD value;
        int refusedAttribute;
        int result;
        PaperDimensions size;
    } cases[] = {
        {"both read", kA5, 0, 0, {1480, 2100}},
        {"width refused", kA5, static_cast<int>(PaperAttribute::Width), 0, {0, 2100}},
        {"height refused", kA5, static_cast<int>(PaperAttribute::Height), kRefused, {1480, 0}},
        {"value unknown", kUnknown, 0, kUnasked, {}},
    };
    auto module = Make<CQodi2>();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        standin::paper::State().SetNumber(L"RefuseAttribute", row.refusedAttribute);
        PaperDimensions size{1, 1};
        EXPECT_EQ(module.GetPaperSizeValue(row.value, size), row.result);
        EXPECT_EQ(size, row.size);
    }
}

TEST_F(PaperModules, ARefusalAMissingEntryAndAMissingModuleGiveNothing)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const auto expectNothing = [&] {
        EXPECT_EQ(Make<CDrvSetupModule>().GetPaperSizeString(kA5), L"");
        EXPECT_EQ(Make<CQodi2>().GetPaperSizeString(kA5), L"");
        EXPECT_FALSE(Make<CQodi2>().GetPaperSizeIDOfDriver(kA5));
    };
    standin::paper::State().SetNumber(L"RefuseOpen", 1);
    expectNothing();
    const auto linesOf = [](auto query) {
        const int before = rig::TraceLogText().GetLength();
        query();
        return rig::TraceLogText().Mid(before);
    };
    {
        auto module = Make<CQodi2>();
        PaperDimensions size;
        EXPECT_THAT(linesOf([&] { module.GetMediaString(kMatte); }), rig::HasText(L"Open() error"));
        EXPECT_THAT(linesOf([&] { module.GetPaperSizeString(kA5); }), testing::Not(rig::HasText(L"Open() error")));
        EXPECT_THAT(linesOf([&] { module.GetPaperSizeValue(kA5, size); }), testing::Not(rig::HasText(L"Open() error")));
    }
    standin::paper::State().Clear();

    driver.InstallFile(L"user_interface_module.dll", L"qoset64.dll");
    driver.InstallFile(L"user_interface_module.dll", L"K_QODI2.DLL");
    expectNothing();
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"GetProcAddress() m_pfnQODI2_Open error"));

    driver.RemoveFile(L"qoset64.dll");
    driver.RemoveVifKey(L"ExportAPI", L"QODI2Module64");
    expectNothing();
    EXPECT_EQ(Make<CQodi2>().ConvertPaperSizeIDFromPrinterID(kA5), DWORD{DMPAPER_A5});
}

TEST_F(PaperModules, ThePicInterfaceAnswersFromItsTablesWhenTheProfileAsks)
{
    EXPECT_FALSE(MakePic().IsUsable());
    driver.SetProfileKey(L"GetStrFromPic", 1);
    EXPECT_TRUE(MakePic().IsUsable());
    EXPECT_EQ(MakePic().GetPaperSizeNameFromPic(kA5), L"") << "the module is not in the driver directory";

    InstallPicInterface();
    CPic2 pic = MakePic();
    EXPECT_EQ(pic.GetPaperSizeNameFromPic(0), L"A4");
    EXPECT_EQ(pic.GetPaperSourceNameForV2FromPic(1, 0), L"Rear feed");
    EXPECT_EQ(pic.GetMediaNameFromPic(kMatte), L"Matte paper");
    EXPECT_EQ(pic.GetMediaNameForV2FromPic(kUnknown), L"");
    EXPECT_EQ(pic.GetPaperSizeIDOfDriver(DMPAPER_A5), kA5);
    EXPECT_EQ(pic.GetPaperSizeIDOfDriver(800), 99u);
    EXPECT_EQ(pic.GetPaperSpeciesIDOfDriver(252), 252u);
    EXPECT_FALSE(pic.GetPaperSourceIDOfDriver(kUnknown));
    EXPECT_EQ(pic.GetPaperSizeValue(kA5), (PaperDimensions{1480, 2100}));
    EXPECT_EQ(pic.QueryPicFunction23(7).value().word, 7u);

    CPic names;
    EXPECT_EQ(names.GetStringWrapper(PicText::PaperSize, DMPAPER_LETTER), L"Letter");
    ASSERT_TRUE(names.LoadPicSdk());
    EXPECT_EQ(names.GetStringWrapper(PicText::PaperSize, DMPAPER_A5), L"A5");

    standin::paper::State().SetNumber(L"SpecificsState", PicSpecifics::kNotToBeUsed);
    CPic2 refused = MakePic();
    EXPECT_EQ(refused.GetMediaNameFromPic(kMatte), L"");
    EXPECT_FALSE(refused.GetPaperSizeIDOfDriver(DMPAPER_A5));
    EXPECT_FALSE(refused.QueryPicFunction23(7));
}

// The interface reads the printer's name from a field of 512 characters, its terminator included.
TEST_F(PaperModules, ThePicInterfaceIsGivenThePrinterNameWithinItsField)
{
    driver.SetProfileKey(L"GetStrFromPic", 1);
    InstallPicInterface();
    for (const int length : {20, 511, 512, 600}) {
        SCOPED_TRACE(length);
        const CPic2 pic(CString(L'p', length), driver.modelId, driver.modelDataFile);
        EXPECT_EQ(standin::paper::State().Number(L"SpecifiedNameLength"), std::min(length, 511));
    }
}

// The lines that the log gained since it was `before` long, without their prefixes, blank lines and separators.
std::vector<CString> TracedSince(int before)
{
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    const std::wstring text = rig::TraceLogText().Mid(before).GetString();
    std::vector<CString> lines;
    for (CString line : CString(std::regex_replace(text, kPrefix, L"")).Split(L'\n')) {
        line.TrimRight(L"\r");
        if (!CString(line).Trim().IsEmpty() && CString(line).Trim() != L"---")
            lines.push_back(line);
    }
    return lines;
}

TEST_F(PaperModules, EachOperationOfThePicInterfaceTracesItsOwnScope)
{
    using testing::ElementsAre;
    InstallPicInterface();
    rig::EnableTraceLog();
    ReadTraceSwitch();
    int before = 0;
    const auto since = [&] { return TracedSince(std::exchange(before, rig::TraceLogText().GetLength())); };
    const auto loadLines =
        ElementsAre(L"CPic2() Start", L"  LoadPicSdk() Start", L"    LoadPicSdk() End", L"  CPic2() End");
    driver.SetProfileKey(L"GetStrFromPic", 0);
    {
        const CPic2 unasked = MakePic();
        EXPECT_THAT(since(), loadLines) << "the profile is asked within the load";
    }
    EXPECT_THAT(since(), ElementsAre(L"~CPic2() Start", L"  ~CPic2() End"));
    driver.SetProfileKey(L"GetStrFromPic", 1);
    {
        CPic2 pic = MakePic();
        EXPECT_THAT(since(), loadLines);
        EXPECT_EQ(pic.GetMediaNameFromPic(kMatte), L"Matte paper");
        EXPECT_THAT(since(),
                    ElementsAre(L"GetMediaNameFromPic() Start", L"  GetPicRange() Start", L"    ExItemId:261",
                                L"    GetPicRange() End", L"  GetDriverMediaId() Start", L"    GetDriverMediaId() 261",
                                L"    GetDriverMediaId() End", L"  GetMediaName() Start", L"    GetMediaName() End",
                                L"  GetMediaNameFromPic() End"));
        EXPECT_EQ(pic.GetPaperSizeNameFromPic(kA5), L"A5");
        EXPECT_THAT(since(),
                    ElementsAre(L"GetPaperSizeNameFromPic() Start", L"  GetStringFromPic() Start",
                                L"    GetPicRange() Start", L"      ExItemId:266", L"      GetPicRange() End",
                                L"    GetDriverParam() Start", L"      nDriverParam:11", L"      GetDriverParam() End",
                                L"    GetStringWrapper() Start", L"      GetStringWrapper() End",
                                L"    GetStringFromPic() End", L"  GetPaperSizeNameFromPic() End"));
        EXPECT_TRUE(pic.Load(CString(standin::spooler::kDriverDirectory) + L"\\3\\QOSET64.DLL"));
        EXPECT_THAT(since(), ElementsAre(L"Load() Start", L"  Load() End"));
    }
    EXPECT_THAT(since(), ElementsAre(L"~CPic2() Start", L"  ~CPic2() End"));
}

// Without an install folder the modules go by their bare names, which must not find the copies in the current
// directory.
TEST_F(PaperModules, NoModuleComesFromTheCurrentDirectory)
{
    driver.RemoveDriverSetting(L"InstallPath");
    ASSERT_TRUE(SetCurrentDirectoryW(driver.folder.c_str()));
    const auto settings = Make<CDrvSetupModule>();
    auto interfaceModule = Make<CQodi2>();
    SetCurrentDirectoryW(L"C:\\");

    EXPECT_FALSE(settings.IsLoaded());
    EXPECT_EQ(interfaceModule.GetPaperSizeString(kA5), L"");
    EXPECT_FALSE(interfaceModule.ConvertPaperSizeIDFromPrinterID(kA5));
}

} // namespace
} // namespace kelv
