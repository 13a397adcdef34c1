#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "common/registry.h"
#include "driverinfo/redirected_registry.h"
#include "standins/driver/contents.h"
#include "status/cartridge_reference.h"
#include "status/cartridge_texts.h"
#include "status/status_record.h"
#include "support/rig.h"

namespace {

using namespace kelv;

void Serve(const standin::DriverPackage& driver)
{
    rig::ServePrinter(driver);
    ASSERT_TRUE(SelectStringsFile(rig::NamesOf(driver)));
}

TEST(CartridgeTexts, NameTheCartridgeThatTheStatusReports)
{
    Serve(standin::InstallDriver());
    const CPrnInkInfoEx texts;
    QO_PRINTER_STATUS status;
    status.inks[2].cartridgeCode = 0x04;
    EXPECT_EQ(texts.GetStatusCartride(status, 2), CString(L"Magenta N403"));
    for (const int slot : {-1, 1, 20})
        EXPECT_EQ(texts.GetStatusCartride(status, slot), std::nullopt);
    EXPECT_EQ(texts.GetCsicCartridge(1), CString(L"Cyan N402"));
}

TEST(CartridgeTexts, ProductCodesGoOnLinesWithTheHighlightBeside)
{
    const auto marks = [](const wchar_t* types, const wchar_t* code) {
        return CPrnInkInfoEx::FormatCartString(types, code).value().marks;
    };
    EXPECT_EQ(marks(L"A/B/C", L"B"), L"\r\n>>\r\n\r\n");
    EXPECT_EQ(marks(L"A, B", L"B"), L"\r\n>>");
    EXPECT_EQ(marks(L"A", L"A"), L"");

    const auto driver = standin::InstallDriver({.model = standin::Model::LargeFormat});
    for (int occurrence = 0; occurrence < 2; ++occurrence)
        driver.ReplaceInXml(L"InkInfo.xml", ">N902<", ">N902/N912, N922<");
    Serve(driver);
    const auto names = CPrnInkInfoEx().GetInkCartNames(0x03, 1).value();
    EXPECT_EQ(names.name, L"Cyan");
    EXPECT_EQ(names.types, L"N902\r\nN912\r\nN922");
}

TEST(CartridgeTexts, TheRegistryReplacesTheOrderingTextsOnlyWithAName)
{
    const auto driver = standin::InstallDriver();
    Serve(driver);
    CRegistry key(HKEY_CURRENT_USER, standin::RedirectedKey(L"software\\NORVO\\" + driver.driverName + L" IO_URL"),
                  CRegistry::Mode::Create);
    const CPrnInkInfoEx texts(driver.printerName);
    key.SetStringValue(L"114", L"Y-XL");
    EXPECT_EQ(texts.GetTremCartridgeSx(0x05, 0, 3).value().types, L"N404");
    key.SetStringValue(L"014", L"Sunny");
    EXPECT_EQ(texts.GetTremCartridgeSx(0x05, 0, 3).value().name, L"Sunny");
    EXPECT_EQ(texts.GetTremCartridgeSx(0x05, 0, 3).value().types, L"Y-XL");
}

TEST(CartridgeTexts, RightToLeftResourcesAddMarksButLeaveNumbersReadable)
{
    const auto driver = standin::InstallDriver();
    Serve(driver);
    const ScopedResourceModule resources(driver.PathOf(standin::contents::kRightToLeftResourceModule));
    EXPECT_EQ(CPrnInkInfoEx().GetCsicCartridge(1), CString(L"Cyan \u200EN402\u200E"));
    const auto entry = GetInfoFileCSICData(driver.modelDataFile, L"BLACK00").value();
    EXPECT_EQ(entry.nIC2, 1);
    EXPECT_EQ(entry.csCartridge, L"N401\u200E");
}

TEST(CartridgeReference, ComesFromTheModelDataFileAndTheInkXml)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"CSIC2", L"Entry", L"312C322C342C37303030302C414042");
    Serve(driver);
    const auto entry = GetInfoFileCSIC2Data(driver.modelDataFile, L"Entry").value();
    EXPECT_EQ(std::tuple(entry.m1, entry.m2, entry.m4, entry.Idx), std::tuple(1, 2, 4, 70000u));
    EXPECT_EQ(entry.csStringID, L"A or B");
    EXPECT_EQ(DecodeInfoFileText(L"313"), std::nullopt);

    EXPECT_EQ(GetInfoFileCSICDataXml(2).value().nIC1, 403);
    EXPECT_FALSE(GetInfoFileCSICDataXml(4));
    EXPECT_TRUE(IsExistCSICInfoFromCSICDataXml(CsicInfoKind::Code, L"N401"));
    EXPECT_FALSE(IsExistCSICInfoFromCSICDataXml(CsicInfoKind::Ic1, L"N401"));
    EXPECT_EQ(GetInkColorNameFromInfoFile(1), CString(L"CY"));
    EXPECT_EQ(FormatProductionDate(124, 6), L"2024-06");
}

} // namespace
