#include "app/model_manager.h"

#include "app/ink_names.h"
#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "kelv/model.h"
#include "modeldata/load_depend_xml.h"
#include "standins/driver/language_module.h"
#include "standins/resources/ui/sample_guide.h"
#include "support/rig.h"
#include "support/string_module.h"

#include <regex>

namespace kelv {
namespace {

TEST(ModelManager, GivesZerosAndKeepsNothingUntilTheXmlDataIsLoaded)
{
    const auto driver = standin::InstallDriver();
    driver.UnpackXml();
    EXPECT_EQ(GetApp().EnsureXmlData({}), nullptr);
    EXPECT_EQ(GetInkNum(), 0);
    EXPECT_EQ(GetDependInfoSpecValue(), 0u);
    EXPECT_TRUE(GetDependWordTable().empty());
    EXPECT_TRUE(GetInkColorTable().empty());
    EXPECT_EQ(CreatePrinterDependInfoManager(L"No such printer"), kManagerFailed);

    CLoadDependXml* xml = GetApp().EnsureXmlData(driver.driverName);
    EXPECT_EQ(CreatePrinterDependInfoManager(driver.printerName), kManagerNotCreated);
    ASSERT_TRUE(xml->Initialize(READ_XML_NON_UI));
    const OpenedPrinter printer(driver.printerName.c_str());
    EXPECT_EQ(CreatePrinterDependInfoManagerByHandle(printer.Get(), driver.printerName), kManagerReady);
    EXPECT_EQ(GetInkNum(), 4);
    EXPECT_EQ(GetApp().baseInfo.modelId, driver.modelId.c_str());
    EXPECT_FALSE(GetApp().baseInfo.IsEnablePrnInfo());

    EXPECT_EQ(GetApp().EnsureXmlData(L"Another driver"), xml);
    EXPECT_EQ(CreatePrinterDependInfoManager(L"No such printer"), kManagerReady);
}

TEST(ModelManager, DescribesTheDesktopModel)
{
    const auto driver = standin::InstallDriver();
    driver.ReplaceInXml(L"CommonInfo.xml", "<MAX_INKREMAINNUM>4", "<MAX_INKREMAINNUM>0");
    rig::SetPrinter(driver);
    GetApp().ReadProfileValue(driver.modelId, driver.modelDataFile);

    const auto& model = GetPrinterDependInfoManager();
    EXPECT_EQ(GetPrinterTypeID(), 400);
    EXPECT_EQ(GetInkGrayOut(), 32);
    EXPECT_EQ(GetInkNumAlt5(), 4);
    EXPECT_EQ(model.maintenanceBoxViewType, 2);
    EXPECT_EQ(model.switches.onlineOrdering, 1);
    EXPECT_EQ(model.switches.battery, 0);
    EXPECT_EQ(model.type5Meters.errors.size(), 61u);
    EXPECT_EQ(GetInkSelectSlots().second, 0u) << "it has ink 1, but is no large-format printer";
    for (const int index : {-1, 0, 6, 7, 10, 11, 25})
        EXPECT_EQ(GetDependInfoValueByIndex(index), 0) << index;
}

TEST(ModelManager, DescribesTheLargeFormatModel)
{
    rig::ServePrinter(standin::InstallDriver({.model = standin::Model::LargeFormat}));
    const auto& model = GetPrinterDependInfoManager();
    EXPECT_EQ(GetPrinterTypeID(), 9000);
    EXPECT_EQ(GetCountryID(), KELV_COUNTRY_A_OR_W);
    EXPECT_EQ(GetInkNum(), GetApp().profile.INKCOLORNUM);
    EXPECT_TRUE(model.type5Meters.conditions.empty());
    EXPECT_EQ(model.packedMeters.conditions.front().wStyle, 34u);
    EXPECT_EQ(GetDependInfoSpecValue(), static_cast<std::uint32_t>(PrinterCategory::Lfp));
    ASSERT_EQ(GetDependWordTable().size(), 8u);
    EXPECT_EQ(GetDependWordTable()[6].byCartCodeInfo, 0x0A) << "LK";
    ASSERT_EQ(GetInkColorTable().size(), 9u);
    EXPECT_TRUE(GetInkColorTable().back().IsEndRow());
    UINT first = 0;
    UINT second = 0;
    GetInkSelectNumber(&first, &second);
    EXPECT_EQ(first, 8u);
    EXPECT_EQ(second, 1u);
}

TEST(ModelManager, DerivesWhatTheFileDoesNotSay)
{
    CLoadDependXml xml(L"Driver");
    xml.commonInfo.m_InkGrayOut = 0;
    xml.commonInfo.BlackPrintAlert = 5;
    xml.commonInfo.TrayPositionAlert = 2;
    xml.commonInfo.BatteryNum = 1;
    const CPrinterDependInfoManager model(xml, L"J");
    EXPECT_EQ(model.inkGrayOut, 25);
    EXPECT_EQ(model.country, Country::RegionJ);
    EXPECT_EQ(model.switches.battery, 1);
    EXPECT_THAT(model.alertValues,
                testing::ElementsAre(0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0));
    EXPECT_EQ(CPrinterDependInfoManager(xml, L"j").country, Country::None);
}

TEST(InkNames, CartridgesComeFromTheInkVariant)
{
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(0), std::nullopt) << "no XML data yet";
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);

    EXPECT_EQ(CPrnInkInfo::GetCartridgeTypeName(driver.printerName, 3, 1), L"N402");
    EXPECT_EQ(CPrnInkInfo::GetCartridgeTypeName(driver.printerName, 3, 2), L"");
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(21, L"03", L"YE"), L"N404");
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(0, L""), L"N401") << "the only variant serves an empty RID";
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(0, L"99"), L"");
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(14), std::nullopt);
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(18), std::nullopt);
}

TEST(InkNames, SubscribersGetTheirOwnSet)
{
    const auto set = [](const wchar_t* number, const wchar_t* code) {
        return cOneRecommendedInkSet{number, {{L"1", code}}, {{L"1", L"BK"}, {L"2", L"CY"}}};
    };
    const cOneInkInfo inks{.clRecommendedInkSet = {set(L"100", L"Plain"), set(L"101", L"Monthly")}};
    const CNestLog log(nullptr);
    EXPECT_EQ(RecommendedCartridge(log, inks, L"BK", false), L"Plain");
    EXPECT_EQ(RecommendedCartridge(log, inks, L"BK", true), L"Monthly");
    EXPECT_EQ(RecommendedCartridge(log, inks, L"CY", false), std::nullopt) << "a colour without a code";
    EXPECT_EQ(RecommendedCartridge(log, {}, L"BK", true), std::nullopt);
}

// The choice of the set is traced in the lookup's own scope, which is the only one.
TEST(InkNames, TheLookupOfACartridgeTracesInItsOwnScope)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    const int before = rig::TraceLogText().GetLength();
    EXPECT_EQ(CPrnInkInfo::GetXmlInkInfoVertical(21, L"03", L"YE"), L"N404");
    EXPECT_EQ(std::regex_replace(std::wstring(rig::TraceLogText().Mid(before).GetString()), kPrefix, L""),
              L"\n---\nCPrnInkInfo::GetXmlInkInfoVertical()\r\n\n  csRID=[03]\r\n"
              L"  GetXmlInkInfoVertical::Normal Recommended InkSet\r\n");
}

TEST(InkNames, CodesComeFromTheLanguageModuleOrElseTheDataFile)
{
    const auto driver = standin::InstallDriver();
    driver.SetVifKey(L"InkCodes", L"BK", L"A1/A2/A3");
    driver.SetVifKey(L"InkInfo", L"CY", L"Any");
    driver.SetVifKey(L"InkInfo:40", L"CY", L"Forty");

    CPrnInkInfo inks;
    EXPECT_EQ(inks.GetInkCodeForPrinter(L"No such printer", 0), std::nullopt);
    EXPECT_EQ(inks.GetInkCodeTwoLines(driver.printerName, 0), L"A1\r\nA2/A3");
    EXPECT_EQ(inks.GetInkCodeTwoLines(driver.printerName, 2), L"Any");
    GetApp().m_strRID = L"40";
    EXPECT_EQ(inks.GetInkCodeForPrinter(driver.printerName, 2), L"Forty");
    EXPECT_EQ(inks.GetInkCodeForPrinter(driver.printerName, 3), std::nullopt);
    EXPECT_EQ(standin::language::OpenSessions(), 1);

    EXPECT_EQ(inks.GetInkLabel(driver.printerName, IDS_GUIDE_OPEN_COVER, 2), std::nullopt);
    const ScopedResourceModule resources(driver.resourceModule);
    EXPECT_EQ(inks.GetInkLabel(driver.printerName, IDS_GUIDE_OPEN_COVER, 2),
              inks.LoadResString(IDS_GUIDE_OPEN_COVER) + L"Forty");
    EXPECT_TRUE(inks.LoadResString(IDS_GUIDE_OPEN_COVER).EndsWith(L"open."));
}

// The module is offered room for 126 characters and asked once: a longer code is none, and the data file's counts.
TEST(InkNames, AModulesCodeThatDoesNotFitItsRoomGivesWayToTheDataFile)
{
    const auto driver = standin::InstallDriver();
    driver.SetVifKey(L"InkInfo", L"BK", L"From the file");
    for (const int length : {126, 127, 400}) {
        SCOPED_TRACE(length);
        const std::wstring code(length, L'C');
        driver.SetVifKey(L"InkCodes", L"BK", code);
        EXPECT_EQ(CPrnInkInfo().GetInkCodeForPrinter(driver.printerName, 0),
                  length <= 126 ? CString(code.c_str()) : CString(L"From the file"));
    }
}

// A label's string is read into room for 126 characters.
TEST(InkNames, ALabelsStringIsCutToItsRoom)
{
    const auto driver = standin::InstallDriver();
    driver.SetVifKey(L"InkInfo", L"CY", L"C1");
    constexpr UINT kLabel = 40;
    for (const int length : {125, 126, 127, 300, 600}) {
        SCOPED_TRACE(length);
        const ScopedResourceModule module(
            rig::ModuleWithString(driver.resourceModule.c_str(), L"labels.dll", kLabel, CString(L'x', length)));
        ASSERT_TRUE(module);
        CPrnInkInfo inks(module.Get());
        const CString kept(L'x', std::min(length, 126));
        EXPECT_EQ(inks.LoadResString(kLabel), kept);
        EXPECT_EQ(inks.GetInkLabel(driver.printerName, kLabel, 2), kept + L"C1");
    }
}

} // namespace
} // namespace kelv
