// The warnings about other makers' inks and maintenance boxes that a printing job raises, through the built DLL.
#include "progress/progress_messages.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/answers.h"
#include "standins/printer/chips.h"
#include "standins/printer/printer.h"
#include "support/layout.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/window.h"
#include "warnings/resource_ids.h"

namespace {

using namespace kelv;
using rig::HasText;
using standin::Model;
namespace monitor = standin::print_monitor;
namespace printer = standin::printer;

constexpr wchar_t kDebugKey[] = L"Software\\Norvo\\KELV3\\Debug";
constexpr wchar_t kToday[] = L"2024,0003,0007";

constexpr GEOID kNoNation = -1;
constexpr GEOID kUnlisted = 2;
constexpr GEOID kBrazil = 32;  // Weekly.
constexpr GEOID kChina = 45;   // When the printer asks.
constexpr GEOID kUsa = 244;    // Likewise.
constexpr GEOID kGermany = 94; // Every two months.
constexpr GEOID kKorea = 134;  // Daily.
constexpr GEOID kTaiwan = 237; // Always.

struct Supply
{
    std::uint32_t reason;
    std::uint8_t rcField;
    char acknowledgement; // The function of the "ex" command.
    const wchar_t* lastCheckValue;
};
constexpr Supply kInk{QOM_WAIT_CSIC, 0x0E, 25, L"CsicLastCheck"};
constexpr Supply kBox{QOM_WAIT_MBOX, 0x2A, 33, L"MBLastCheck"};

struct Setting
{
    const char* name = "";
    const Supply* supply = &kInk;
    GEOID nation = kGermany;
    int mkiwt = 1;
    const wchar_t* profileKey = nullptr;
    int profileValue = 1;
    std::optional<std::uint8_t> rcCode{};
    const wchar_t* lastCheck = L"";
    Model model = Model::Desktop;
    int type = 0; // Of the warning; 0 for none.
    bool isCloseOnly = false;
};

void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.name;
}

void SetUserText(const wchar_t* key, const wchar_t* name, const CString& text)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.GetString(), 2 * text.GetLength() + 2), 0);
}

// The sample's warnings look much alike, so each type gets a background whose value is its number. That of type 3
// is not in the strings file, and stays white.
void MarkTypes(const standin::DriverPackage& driver)
{
    for (const int type : {1, 2, 4, 6})
        driver.SetText(FormatText(L"IDS_FY06CSIC_%d_DLG_BKCOLOR", type).GetString(), std::to_wstring(type));
}

int TypeOf(HWND warning)
{
    const COLORREF background = rig::Capture(rig::Control(warning, IDC_WARNING_MESSAGE1)).pixels.back();
    return background == RGB(255, 255, 255) ? 3 : static_cast<int>(background);
}

class SupplyWarnings : public testing::Test
{
protected:
    void Install(const Setting& setting)
    {
        m_setting = setting;
        m_driver = standin::InstallDriver({.model = setting.model});
        m_driver.SetProfileKey(L"CSIC", L"MKIWT", setting.mkiwt);
        if (setting.profileKey)
            m_driver.SetProfileKey(setting.profileKey, setting.profileValue);
        SetUserText(kDebugKey, L"Debug_Nation", FormatText(L"%d", setting.nation));
        standin::SetMachineText(kDebugKey, L"DebugSysTimeStr", L"2024,3,7");
        m_driver.UnpackXml();
    }

    void Print(const printer::Chips& chips = {.cartridges = {{2, printer::Chip::OtherMaker}}, .otherMakersBoxes = {0}})
    {
        rig::SetDefaults(m_driver);
        SetUserText(rig::kTargetKey, m_setting.supply->lastCheckValue, m_setting.lastCheck);
        auto reply = printer::FitChips(m_driver.model, chips);
        if (m_setting.rcCode)
            reply.fields[m_setting.supply->rcField] = {*m_setting.rcCode};
        printer::SetStatus(reply.Binary());
        m_job = monitor::StartJob(m_driver.printerName, {.waitReasons = m_setting.supply->reason});
        m_window.emplace(m_driver, rig::HostJob{m_job.jobId, m_job.spoolerId});
    }

    static HWND Warning() { return rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE); }

    bool GoesOn() const
    {
        return rig::WaitUntil([&] { return m_job.PendingWaits() == 0; }) && !m_job.HasEnded();
    }

    bool WasAcknowledged() const
    {
        return std::ranges::any_of(printer::ReceivedCommands(), [&](const std::string& command) {
            return command.starts_with("ex") && command.size() > 8 && command[8] == m_setting.supply->acknowledgement;
        });
    }

    CString LastCheck() const
    {
        wchar_t text[32]{};
        DWORD size = sizeof text;
        RegGetValueW(HKEY_CURRENT_USER, rig::kTargetKey, m_setting.supply->lastCheckValue, RRF_RT_REG_SZ, nullptr, text,
                     &size);
        return text;
    }

    Setting m_setting;
    standin::DriverPackage m_driver;
    monitor::Job m_job;
    std::optional<rig::StatusWindow> m_window;
};

constexpr wchar_t kFy12[] = L"CsicType5DlgFY12andAfter";
constexpr wchar_t kVersion[] = L"NonGenuineAlertVer";

// Today is 7 March 2024.
// clang-format off
const Setting kSettings[] = {
    {.name = "FirstTime", .type = 6},
    {.name = "WithinTwoMonths", .lastCheck = L"2024,0001,0008"},
    {.name = "AfterTwoMonths", .profileKey = kFy12, .lastCheck = L"2024,0001,0006",
     .model = Model::LargeFormat, .type = 6},
    {.name = "AskedForByThePrinter", .rcCode = 0x04, .lastCheck = L"2024,0003,0006", .type = 6},
    {.name = "AskedForAnotherSlot", .rcCode = 0x10, .lastCheck = L"2024,0003,0006"},
    {.name = "SecondTable", .profileKey = kVersion, .profileValue = 2},
    {.name = "WithinTheWeek", .nation = kBrazil, .lastCheck = L"2024,0003,0001"},
    {.name = "AYearLater", .nation = kBrazil, .lastCheck = L"2023,0003,0005", .type = 3},
    {.name = "NextDay", .nation = kKorea, .lastCheck = L"2024,0003,0006", .type = 2},
    {.name = "ZeroRcCode", .nation = kChina, .rcCode = 0, .type = 4},
    {.name = "NotAskedFor", .nation = kUsa},
    {.name = "FirstOfALargeFormat", .nation = kUnlisted, .model = Model::LargeFormat, .type = 1, .isCloseOnly = true},
    {.name = "NoNation", .nation = kNoNation, .rcCode = 0x10, .type = 1},
    {.name = "SwitchedOff", .nation = kTaiwan, .mkiwt = 0},
    {.name = "SwitchedOffButAskedFor", .nation = kTaiwan, .mkiwt = 0, .rcCode = 0x04, .type = 1},

    {.name = "BoxIgnoresTheSwitch", .supply = &kBox, .nation = kTaiwan, .mkiwt = 0, .type = 2},
    {.name = "BoxWithoutNation", .supply = &kBox, .nation = kNoNation, .rcCode = 0},
    {.name = "BoxAfterTwoMonths", .supply = &kBox, .lastCheck = L"2024,0001,0006",
     .model = Model::LargeFormat, .type = 6, .isCloseOnly = true},
    {.name = "BoxLaterForm", .supply = &kBox, .profileKey = kFy12, .model = Model::LargeFormat, .type = 6},
    {.name = "BoxWithinTwoMonths", .supply = &kBox, .rcCode = 0x02, .lastCheck = L"2024,0001,0008"},
    {.name = "BoxAfterAWeek", .supply = &kBox, .nation = kBrazil, .lastCheck = L"2024,0002,0020", .type = 3},
    {.name = "BoxAskedFor", .supply = &kBox, .nation = kChina, .rcCode = 0x01, .type = 4},
};
// clang-format on

class EachSetting : public SupplyWarnings, public testing::WithParamInterface<Setting>
{
};

TEST_P(EachSetting, WarnsOrNotAndLetsTheJobGoOn)
{
    const Setting& setting = GetParam();
    Install(setting);
    MarkTypes(m_driver);
    Print();

    if (setting.type == 0) {
        ASSERT_TRUE(GoesOn());
        EXPECT_EQ(LastCheck(), setting.lastCheck);
        EXPECT_FALSE(WasAcknowledged());
        return;
    }
    const HWND warning = Warning();
    EXPECT_THAT(rig::VisibleText(warning), HasText(setting.supply == &kInk ? L"Magenta N" : L"number: MB"));
    EXPECT_EQ(TypeOf(warning), setting.type);
    EXPECT_EQ(rig::IsShown(warning, IDCANCEL), !setting.isCloseOnly);
    EXPECT_EQ(m_job.PendingWaits(), setting.supply->reason);

    rig::Press(warning, IDC_WARNING_CONTINUE);
    ASSERT_TRUE(GoesOn());
    EXPECT_EQ(LastCheck(), kToday);
    if (setting.rcCode || setting.supply == &kBox)
        EXPECT_TRUE(rig::WaitUntil([&] { return WasAcknowledged(); }));

    // Only a window that has the meter's notices back hears of this.
    m_job.Finish();
    m_window->Join();
}

INSTANTIATE_TEST_SUITE_P(, EachSetting, testing::ValuesIn(kSettings), testing::PrintToStringParamName());

class EachSupply : public EachSetting
{
};

TEST_P(EachSupply, CancelStopsTheJobAndStoresNothing)
{
    Install(GetParam());
    Print();
    const HWND warning = Warning();
    rig::Review(warning, CString(L"warning_from_job_") + m_setting.supply->lastCheckValue,
                {.mayBeEmpty = {IDC_WARNING_NAME + 1, IDC_WARNING_NAME + 2, IDC_WARNING_NAME + 3}});
    rig::Press(warning, IDCANCEL);
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
    EXPECT_EQ(LastCheck(), L"");
    EXPECT_FALSE(WasAcknowledged());
}

TEST_P(EachSupply, GenuineSuppliesAreAcknowledgedWithoutAWarning)
{
    Install(GetParam());
    Print({});
    EXPECT_TRUE(GoesOn());
    EXPECT_TRUE(rig::WaitUntil([&] { return WasAcknowledged(); }));
    EXPECT_EQ(LastCheck(), L"");
}

TEST_P(EachSupply, TheWarningEndsWithTheJob)
{
    Install(GetParam());
    Print();
    const HWND warning = Warning();
    m_job.Finish();
    EXPECT_TRUE(rig::WaitUntilClosed(warning));
    m_window->Join();
    EXPECT_EQ(LastCheck(), L"");
    EXPECT_FALSE(WasAcknowledged());
}

TEST_P(EachSupply, ARepeatedNoticeShowsTheHiddenWarningAndOpensNoSecond)
{
    Install(GetParam());
    Print();
    const HWND warning = Warning();
    ShowWindow(warning, SW_HIDE);
    SendMessageW(m_window->Find(), WM_PROGRESSIF_WAIT, 0, m_job.jobId);
    ASSERT_TRUE(IsWindowVisible(warning));
    rig::Press(warning, IDC_WARNING_CONTINUE);
    EXPECT_TRUE(GoesOn());
}

INSTANTIATE_TEST_SUITE_P(, EachSupply,
                         testing::Values(Setting{.name = "Ink", .rcCode = 0},
                                         Setting{.name = "Box", .supply = &kBox, .rcCode = 0}),
                         testing::PrintToStringParamName());

TEST_F(SupplyWarnings, AnOlderModelWithoutVerdictsHasItsChipsRead)
{
    Install({});
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<ModelYear>22", "<ModelYear>11");
    Print({.cartridges = {{1, printer::Chip::Refilled}}, .generation = printer::ChipGeneration::Second});
    EXPECT_EQ(rig::TextOf(Warning(), IDC_WARNING_NAME), L"Cyan N402");
}

TEST_F(SupplyWarnings, TheInkWarningOfAPrinterWithoutD4GivesWayToAnError)
{
    Install({.profileKey = L"NOT_D4"});
    Print();
    const HWND warning = Warning();
    const printer::Chips chips{.cartridges = {{2, printer::Chip::OtherMaker}}};

    printer::FitChips(m_driver.model, chips, printer::Condition::PaperOut);
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindowVisible(warning); }));
    printer::FitChips(m_driver.model, chips);
    ASSERT_TRUE(rig::WaitUntil([&] { return IsWindowVisible(warning); }));
    rig::Press(warning, IDC_WARNING_CONTINUE);
    EXPECT_TRUE(GoesOn());
}

} // namespace
