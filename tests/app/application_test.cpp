#include "app/installed_printer.h"
#include "common/registry.h"
#include "modeldata/load_depend_xml.h"
#include "platform/files.h"
#include "standins/driver/language_module.h"
#include "standins/spooler/spooler.h"
#include "support/rig.h"

namespace kelv {
namespace {

using enum PrinterInfoState;

class Application : public testing::Test
{
protected:
    const standin::DriverPackage driver = standin::InstallDriver();
    CK_RTxxxxApp& app = GetApp();
    CBaseInfo& info = app.baseInfo;
};

TEST_F(Application, PrinterIsFixedByTheFirstCompleteCall)
{
    EXPECT_EQ(info.SetPrinterInformation(driver.printerName, driver.driverName, {}, driver.modelId), Unset);
    EXPECT_EQ(info.printerName, L"");
    EXPECT_EQ(info.SetPrinterInformation(L"Printer", L"No such driver", L"USB001", L"Model"), Unset);

    driver.SetProfileKey(L"UTILITY", L"UTIL.DLL");
    driver.SetFile(L"OTHER.DLL", "");
    driver.RemoveProfileKey(L"Language", L"English");
    driver.RemoveVifKey(L"CommonDrvInfo", L"KELVUIRESModule");
    EXPECT_EQ(rig::SetPrinter(driver), Partial);
    EXPECT_EQ(info.profileName, driver.modelDataFile.c_str());
    EXPECT_EQ(info.utilityDllName, driver.PathOf(L"UTIL.DLL").c_str());
    EXPECT_EQ(info.kelvDriverKey, driver.driverKey.c_str());
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, info.currentUserKey).QueryStringValue(L"Name"), info.printerName);

    driver.SetVifKey(L"CommonDrvInfo", L"KELVUIRESModule", L"OTHER.DLL");
    EXPECT_EQ(rig::SetPrinter(driver), Complete);
    EXPECT_EQ(info.m_strBmpResourceName, driver.PathOf(L"OTHER.DLL").c_str());
    EXPECT_EQ(info.SetPrinterInformation(L"a", L"b", L"c", L"d"), Complete);
    EXPECT_EQ(info.printerName, driver.printerName.c_str());
}

TEST_F(Application, PrinterInformationCanBeSetWhenItIsMade)
{
    const CBaseInfo partial(driver.printerName, driver.driverName, driver.portName, driver.modelId, {}, L"");
    EXPECT_EQ(partial.State(), Complete) << "the resource module is found";
    EXPECT_EQ(partial.profileName, driver.modelDataFile.c_str());
    const CBaseInfo given(driver.printerName, driver.driverName, driver.portName, driver.modelId, L"profile.ini",
                          L"missing.dll");
    EXPECT_EQ(std::tuple(given.State(), given.profileName, given.resourceName),
              std::tuple(Complete, CString(L"profile.ini"), CString(L"missing.dll")));
    EXPECT_EQ(CBaseInfo(driver.printerName, driver.driverName, L"", driver.modelId).State(), Unset);
    EXPECT_EQ(CBaseInfo().State(), Unset);
}

TEST_F(Application, ProfileIsReadOnceButNotSpoiltByACallWithoutAPrinter)
{
    app.ReadProfileValue({}, {});
    EXPECT_EQ(app.XmlData(), nullptr);
    EXPECT_EQ(app.profile.INKCOLORNUM, 4);

    driver.SetProfileKey(L"AutoRollPaperPath", L"0123456789AB");
    driver.SetProfileKey(L"NOT_D4", 1);
    driver.SetVifKey(L"InkChg", L"INKCHGEXE", L"CHANGE.EXE");
    rig::ServePrinter(driver);
    EXPECT_EQ(app.profile.AutoRollPaperPath, L"012345678");
    EXPECT_EQ(app.m_strRID, L"03");
    EXPECT_NE(app.DriverInterface(), nullptr);
    EXPECT_EQ(app.inkChangeProgram, driver.PathOf(L"CHANGE.EXE").c_str());
    EXPECT_THAT(app.maintenanceBoxCodes, testing::Contains(CString(L"MB40")));

    driver.SetProfileKey(L"NOT_D4", 0);
    app.ReadProfileValue(driver.modelId, driver.modelDataFile);
    app.ReadNotD4Value(driver.modelId, driver.modelDataFile);
    EXPECT_TRUE(app.IsDeviceIDCmdNotD4());

    EXPECT_EQ(app.GetMaintenanceTankNum(), 1);
    for (const int tanks : {2, 3}) {
        driver.SetProfileKey(L"MaintenanceTankNum", tanks);
        EXPECT_EQ(app.GetMaintenanceTankNum(driver.modelId, driver.modelDataFile), 2);
    }
}

// Once the first driver's data have loaded, a query that names another driver is answered from them: it unpacks
// nothing for that driver, and looks for no installed driver of the name.
TEST_F(Application, LoadedDataLeaveNothingToUnpackForAnotherDriver)
{
    namespace spooler = standin::spooler;
    const standin::DriverPackage other = standin::InstallDriver({.model = standin::Model::LargeFormat});
    CLoadDependXml* const xml = app.EnsureLoadedXmlData(driver.driverName, READ_XML_INK_INFO);
    ASSERT_NE(xml, nullptr);
    const DWORD listings = spooler::CallCount(spooler::Call::ListDrivers);
    for (const CString& name : {CString(other.driverName), CString(L"Norvo Jet 999 Series")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(app.EnsureLoadedXmlData(name, READ_XML_INK_INFO), xml);
    }
    EXPECT_EQ(spooler::CallCount(spooler::Call::ListDrivers), listings);
    EXPECT_FALSE(FileExists(other.utilityFolder + L"InkInfo.xml")) << "it stays packed";
}

TEST(ModelProfile, AGarbledOrTruncatedFileGivesTheDefaults)
{
    const CString file = rig::ScratchPath(L"model.dat");
    using namespace std::string_view_literals;
    const std::string_view contents[] = {"\xFF\xFE\x00[\x01\x02Jet 400\x00]=\x7F"sv, "\x00\x00\x00\x00"sv,
                                         "[Jet 400]\r\nINKCOLO"sv, ""sv};
    for (const std::string_view content : contents) {
        WriteFileBytes(file, AsBytes(content));
        const ModelProfile profile = ReadModelProfile(L"Jet 400", file, L"J");
        EXPECT_EQ(profile.INKCOLORNUM, 4);
        EXPECT_EQ(profile.Language + profile.NOT_D4 + profile.MaintenanceTankNum + profile.PrinterCategoryLFP, 0);
        EXPECT_EQ(profile.AutoRollPaperPath, L"");
    }
}

struct RegionalCase
{
    const char* modelYear;
    const wchar_t* region;
    int language;
};

class RegionalSection : public Application, public testing::WithParamInterface<RegionalCase>
{
};

TEST_P(RegionalSection, OverridesTheLanguageOfRecentModels)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<ModelYear>22", std::string("<ModelYear>") + GetParam().modelYear);
    standin::language::SetRegion(GetParam().region);
    driver.SetProfileKey(L"Language", 1);
    driver.SetProfileKey(driver.modelId + L":J", L"Language", 2);
    driver.SetProfileKey(driver.modelId + L":03", L"Language", 3);
    rig::SetPrinter(driver);
    app.ReadProfileValue(driver.modelId, driver.modelDataFile);
    EXPECT_EQ(app.profile.Language, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(, RegionalSection,
                         testing::Values(RegionalCase{"11", L"J", 1}, RegionalCase{"12", L"J", 2},
                                         RegionalCase{"12", L"", 3}, RegionalCase{"12", L"W", 1}));

TEST_F(Application, GenuineMarkFollowsThePrintersKeyUntilThisProcessHasSeenIt)
{
    rig::SetPrinter(driver);
    CRegistry key(HKEY_CURRENT_USER, info.currentUserKey, CRegistry::Mode::Create);
    key.SetDWORDValue(L"GenQo", 1);
    EXPECT_TRUE(app.IsGenQo());
    key.SetDWORDValue(L"GenQo", 2);
    EXPECT_FALSE(app.IsGenQo());
    app.genuine = true;
    EXPECT_TRUE(app.IsGenQo());
}

} // namespace
} // namespace kelv
