// The status window of printers with batteries, with percentages for their boxes, and with each form of paper report.
#include "status_window.h"

#include "standins/driver/contents.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/state/store.h"
#include "statuswindow/panes/supply_ids.h"
#include "support/layout.h"
#include "support/window.h"

#include <filesystem>

namespace {

using standin::Model;
using standin::printer::SampleStatus;
using standin::printer::SetStatus;

constexpr wchar_t kXml[] = L"CommonInfo.xml";
constexpr std::uint8_t kBatteryField = 0x22;
constexpr std::uint8_t kSourcesField = 0x3F;

void AddBatteries(const standin::DriverPackage& driver, const std::string& count)
{
    driver.ReplaceInXml(kXml, "</KELV>",
                        "<BatteryInfo><Version>1</Version><BatteryNum>" + count +
                            "</BatteryNum><GrpBoxTitle>IDS_BATTERY_TITLE</GrpBoxTitle><BatteryThreshold>"
                            "<Threshold>60</Threshold><Threshold>30</Threshold><Threshold>10</Threshold>"
                            "</BatteryThreshold></BatteryInfo></KELV>");
}

void Review(const rig::StatusWindow& window, const wchar_t* name)
{
    rig::Review(window.Handle(), name,
                {.mayBeEmpty = {IDC_STATUS_DOCUMENT, IDC_CSIC_TEXT, IDC_BOX_NON_GENUINE, IDC_PAPER_REMAIN}});
}

TEST(Supplies, TwoBatteriesHaveAPaneOfTheirOwn)
{
    const auto driver = standin::InstallDriver();
    AddBatteries(driver, "2");
    auto reply = SampleStatus(driver.model);
    reply.fields[kBatteryField] = {2, 1, 1, 45, 0, 0, 1, 0, 80, 0, 0};
    SetStatus(reply.Binary());
    const rig::StatusWindow window(driver);
    for (const wchar_t* text : {L" 45%", L"Charging", L" 80%", L"On battery"})
        ASSERT_TRUE(window.Shows(text));
    Review(window, L"supplies_two_batteries");

    reply.fields[kBatteryField] = {1, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    SetStatus(reply.Binary());
    ASSERT_TRUE(window.Shows(L"Not installed"));
    Review(window, L"supplies_one_of_two_batteries");
}

TEST(Supplies, AnOlderModelShowsOneBatteryPercentagesAndOnePaper)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    driver.InstallFile(L"resources_classic.dll", standin::contents::kResourceModule);
    for (const auto& image : std::filesystem::directory_iterator(
             std::filesystem::path(standin::BinFolder().GetString()) / L"upright_battery")) {
        const std::filesystem::path installed = driver.utilityFolder / image.path().filename();
        std::filesystem::remove(installed);
        std::filesystem::copy_file(image, installed);
    }
    AddBatteries(driver, "1");
    driver.ReplaceInXml(kXml, "<MTankInfo>", "<Unused>");
    driver.ReplaceInXml(kXml, "</MTankInfo>", "</Unused>");
    driver.ReplaceInXml(kXml, "<PaperSettingInfo>\n      <Version>2", "<PaperSettingInfo><Version>1");
    driver.SetProfileKey(L"MaintenanceTankNum", 2);

    auto reply = SampleStatus(driver.model);
    reply.boxLevels = {64, 7};
    reply.warnings = {0x22};
    reply.fields[kBatteryField] = {0, 1, 1, 72, 0};
    reply.fields[0x2C] = {0xC0, 0x21};
    SetStatus(reply.Binary());
    const rig::StatusWindow window(driver);
    for (const wchar_t* text : {L" 72%", L"64%", L"7%", L"Unknown paper", L"24.0 in (610 mm)"})
        ASSERT_TRUE(window.Shows(text));
    Review(window, L"supplies_classic");
}

TEST(Supplies, ThePaperPaneFollowsBothFormsOfReport)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    const rig::StatusWindow window(driver);
    for (const wchar_t* text : {L"Roll 2", L"610.0 mm", L"24.5 m"})
        ASSERT_TRUE(window.Shows(text));
    Review(window, L"supplies_paper_2");

    auto reply = SampleStatus(driver.model);
    // clang-format off
    reply.fields[kSourcesField] = {3,
        0x03, 0x00, 0, 'c', 0, 0xD4, 0x17, 0, 0, 0, 1, 11, 0, 0, 0,
        0x03, 0x01, 5, 'c', 0, 0xB4, 0x23, 0, 0, 0, 1, 0, 0, 0, 0,
        0x02, 0x00, 0, 61,  0, 0,    0,    0, 0, 0, 1, 0, 0, 0, 0};
    // clang-format on
    --reply.boxLevels[0];
    SetStatus(reply.Binary());
    for (const wchar_t* text : {L"Glossy photo paper", L"Matte paper", L"Paper cassette", L"A3"})
        ASSERT_TRUE(window.Shows(text));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_SOURCE3_REMAIN_LABEL));
    Review(window, L"supplies_paper_3");
}

} // namespace
