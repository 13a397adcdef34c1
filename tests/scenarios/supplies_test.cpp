// The status window of printers with batteries, with percentages for their boxes, and with each form of paper report.
#include "status_window.h"

#include "standins/driver/contents.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/state/store.h"
#include "statuswindow/panes/supply_ids.h"
#include "support/layout.h"
#include "support/screenshot.h"
#include "support/window.h"

#include <filesystem>

namespace {

using standin::Model;
using standin::printer::Condition;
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

// The large-format model as an older one: upright battery pictures, boxes with percentages, the first paper pane.
standin::DriverPackage InstallOlderModel()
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
    return driver;
}

bool ShowsIn(const rig::StatusWindow& window, int control, const wchar_t* text)
{
    return rig::WaitUntil([&] { return rig::TextOf(window.Handle(), control) == text; });
}

int MarkPixels(const rig::StatusWindow& window, int meter, COLORREF mark)
{
    return rig::Capture(rig::Control(window.Handle(), meter)).Count(mark);
}

TEST(Supplies, TheMetersMarkLowAndEmptyInks)
{
    constexpr COLORREF kLowMark = RGB(0xF5, 0xB3, 0x16);
    constexpr COLORREF kEndMark = RGB(0xD9, 0x3A, 0x35);
    constexpr int kMagentaMeter = IDC_INK_METER + 2;
    const auto driver = standin::InstallDriver();
    const rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready to print"));
    EXPECT_EQ(MarkPixels(window, kMagentaMeter, kLowMark) + MarkPixels(window, kMagentaMeter, kEndMark), 0);

    const struct
    {
        Condition condition;
        COLORREF shown, hidden;
    } marks[] = {
        {Condition::InkLow, kLowMark, kEndMark},
        {Condition::InkOut, kEndMark, kLowMark},
    };
    for (const auto& mark : marks) {
        SCOPED_TRACE(static_cast<int>(mark.condition));
        SetStatus(SampleStatus(driver.model, mark.condition).Binary());
        EXPECT_TRUE(rig::WaitUntil([&] { return MarkPixels(window, kMagentaMeter, mark.shown) > 0; }));
        EXPECT_EQ(MarkPixels(window, kMagentaMeter, mark.hidden), 0);
        EXPECT_EQ(MarkPixels(window, IDC_INK_METER + 1, mark.shown), 0) << "cyan is fine";
    }

    SetStatus(SampleStatus(driver.model).Binary());
    EXPECT_TRUE(rig::WaitUntil([&] { return MarkPixels(window, kMagentaMeter, kEndMark) == 0; }));
}

TEST(Supplies, AnOlderModelShowsOneBatteryPercentagesAndOnePaper)
{
    const auto driver = InstallOlderModel();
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

    // The percentages take their colours from their pane: the warned second box's in red, both on white.
    const rig::Picture first = rig::Capture(rig::Control(window.Handle(), IDC_BOX1_PERCENT));
    const rig::Picture second = rig::Capture(rig::Control(window.Handle(), IDC_BOX2_PERCENT));
    EXPECT_EQ(first.Count(RGB(255, 0, 0)), 0);
    EXPECT_GT(second.Count(RGB(255, 0, 0)), 0);
    for (const rig::Picture* percent : {&first, &second})
        EXPECT_GT(percent->Count(RGB(255, 255, 255)), percent->width * percent->height / 2);
}

TEST(Supplies, APaperWidthWithoutAHeadResolutionIsUnknown)
{
    const auto driver = InstallOlderModel();
    driver.ReplaceInXml(kXml, "<HeadResolution>360", "<HeadResolution>0");
    auto reply = SampleStatus(driver.model);
    reply.fields[0x2C] = {0xC0, 0x21};
    SetStatus(reply.Binary());
    const rig::StatusWindow window(driver);
    EXPECT_TRUE(ShowsIn(window, IDC_PAPER_WIDTH, L"Unknown"));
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

TEST(Supplies, TheThirdPaperVersionReadsTheLongestEntries)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    driver.ReplaceInXml(kXml, "<PaperSettingInfo>\n      <Version>2", "<PaperSettingInfo>\n      <Version>3");
    auto reply = SampleStatus(driver.model);
    // clang-format off
    reply.fields[kSourcesField] = {4,
        0x03, 0x00, 0, 'c', 0, 0xD4, 0x17, 0, 0, 0, 1, 11, 0, 0, 0, 0,
        0x02, 0x00, 5, 61,  0, 0,    0,    0, 0, 0, 1, 0,  0, 0, 0, 0};
    // clang-format on
    SetStatus(reply.Binary());
    const rig::StatusWindow window(driver);
    for (const wchar_t* text : {L"Roll 1", L"Glossy photo paper", L"Paper cassette", L"Matte paper", L"A3"})
        ASSERT_TRUE(window.Shows(text));
    EXPECT_TRUE(rig::IsShown(window.Handle(), IDC_SOURCE1_REMAIN));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_SOURCE2_REMAIN));
    EXPECT_FALSE(rig::IsShown(window.Handle(), IDC_SOURCE3_NAME));
    Review(window, L"supplies_paper_4");
}

} // namespace
