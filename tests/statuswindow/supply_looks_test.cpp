// The decisions of the supply panes that need no window, and the sector graph.
#include "app/resource_module.h"
#include "platform/files.h"
#include "standins/state/store.h"
#include "statuswindow/panes/battery_look.h"
#include "statuswindow/panes/box_look.h"
#include "statuswindow/panes/chip_notice.h"
#include "statuswindow/panes/redraw_guard.h"
#include "statuswindow/panes/sector_graph.h"
#include "support/rig.h"
#include "support/screenshot.h"

namespace kelv {
namespace {

// Error 0 stands for none: the status is then ready, though the list of error codes still holds
// the single 0.
QO_PRINTER_STATUS Record(Bytes warnings, std::uint8_t error)
{
    QO_PRINTER_STATUS record;
    record.warningCodes = std::move(warnings);
    record.statusCodes = {error ? status_code::kError : status_code::kReady};
    record.errorCodes = {error};
    return record;
}

// The time is handed in as seconds. A state admitted at 100 is refused at 105 and passes again at
// 106, six seconds later. Another state passes at once, and so does a time before the last one, as
// the guard would otherwise block until the clock had caught up.
TEST(RedrawGuard, HoldsBackTheSameStateForSixSeconds)
{
    RedrawGuard<int> guard;
    EXPECT_TRUE(guard.Admit(1, 100));
    EXPECT_FALSE(guard.Admit(1, 105));
    EXPECT_TRUE(guard.Admit(1, 106));
    EXPECT_TRUE(guard.Admit(2, 106));
    EXPECT_TRUE(guard.Admit(2, 50)) << "the clock was set back";
    // Forgets the last state, so the same state passes again at the same time.
    guard.Reset();
    EXPECT_TRUE(guard.Admit(2, 50));
}

TEST(BoxLook, FollowsLevelWarningsAndErrors)
{
    using enum BoxMark;
    using enum BoxMeterRole;
    // Several letters in place of a level lead to this mark.
    constexpr BoxMeterStep kErrorMark{.role = Mark, .mark = BoxMeterMark::Error};
    const struct
    {
        // A level is a percentage or, in the last rows, a letter for a state that has none.
        std::uint8_t count, place, level;
        Bytes warnings;
        std::uint8_t error;
        // The order counts, since the steps are compared as a list: at level 0 the plain level
        // comes first, then Empty, then the warned level if there is a warning.
        std::vector<BoxMeterStep> meter;
        // The number to show, empty for none, and the mark beside it.
        BoxLook percent;
    } cases[] = {
        {1, 0, 50, {}, 0, {{Level, 50}}, {50}},
        {1, 0, 0, {}, 0, {{Level, 0}, {Empty}}, {{}, Error}},
        {1, 0, 0, {34}, 0, {{Level, 0}, {Empty}, {WarnedLevel, 0}}, {{}, Warning}},
        {1, 0, 9, {34}, 0, {{Level, 9}, {WarnedLevel, 9}}, {9, Warning}},
        {1, 0, 9, {32}, 0, {{Level, 9}, {WarnedLevel, 9}}, {9}},
        {1, 0, 50, {}, 46, {{Level, 50}}, {{}, Error}},
        {2, 0, 9, {34}, 46, {{Level, 9}}, {9}},
        {2, 0, 9, {32}, 16, {{Level, 9}, {WarnedLevel, 9}}, {{}, Error}},
        {2, 1, 9, {34}, 0, {{Level, 9}, {WarnedLevel, 9}}, {9, Warning}},
        {3, 1, 9, {34}, 0, {{Level, 9}}, {9, Warning}},
        {3, 1, 9, {36}, 0, {{Level, 9}, {WarnedLevel, 9}}, {9}},
        {3, 0, 9, {32}, 16, {{Level, 9}, {WarnedLevel, 9}}, {9}},
        {1, 0, 'i', {34}, 0, {{.role = Mark, .mark = BoxMeterMark::Off}}, {}},
        {1, 0, 'n', {34}, 0, {kErrorMark}, {{}, Error}},
        {1, 0, 'u', {}, 0, {kErrorMark}, {}},
        {2, 0, 'm', {}, 0, {kErrorMark}, {}},
        {2, 1, 'm', {}, 0, {{.role = Mark, .mark = BoxMeterMark::KeepKind}}, {}},
        {2, 1, 'm', {34}, 0, {{.role = Mark, .mark = BoxMeterMark::KeepKind}, {WarnedLevel, 'm'}}, {{}, Warning}},
    };
    // A code belongs to a place only together with the number of boxes. Error 16 marks place 0 of
    // two boxes but not of three, and warning 34 concerns place 0 of a single box but place 1 of
    // two. Meter and percentage may also differ: for place 1 of three, 34 changes the percentage's
    // mark and leaves the meter alone.
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        QO_PRINTER_STATUS record = Record(row.warnings, row.error);
        record.boxCount = row.count;
        record.boxLevels[row.place] = row.level;
        EXPECT_EQ(PlanBoxMeter(record, row.place, false), row.meter);
        EXPECT_EQ(ChooseBoxPercentLook(record, row.place), row.percent);
    }
}

TEST(BatteryLook, FollowsLevelWarningsAndErrors)
{
    const struct
    {
        std::uint8_t level;
        Bytes warnings;
        std::uint8_t error;
        const wchar_t* image;
        bool showsPercent;
    } cases[] = {
        {61, {104}, 0, L"FULL", true},
        {60, {}, 0, L"MID", true},
        {11, {}, 0, L"LOW", true},
        {5, {}, 0, L"NEAROUT", true},
        {0, {96}, 0, L"ERROR_EMPTY", true},
        {150, {}, 0, L"GRAYOUT", false},
        {50, {101, 96}, 0, L"WARNING_EMPTY", true},
        {50, {101}, 0, L"WARNING_GRAYOUT", false},
        {50, {96}, 47, L"ERROR_GRAYOUT", false},
        {50, {}, 93, L"ERROR_EMPTY", true},
    };
    // An error overrules a warning: 47 turns the picture grey as an error although warning 96 is
    // set. Of two warnings, 96 wins over 101. A level of 150 is out of range, so it gets a grey
    // picture and no percentage.
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        QO_PRINTER_STATUS record = Record(row.warnings, row.error);
        record.batteries[0] = {.level = row.level, .levelValid = true};
        // A level has to lie above a threshold to earn its picture: 61 is full and 60 is not, 11
        // is low, and 5 is below the last threshold and nearly out.
        const BatteryLook look = ChooseBatteryLook(record, 0, 1, Bytes{60, 30, 10});
        EXPECT_EQ(FormatText(L"BATTERY_%s.png", row.image), look.image);
        EXPECT_EQ(look.showsPercent, row.showsPercent);
    }

    QO_PRINTER_STATUS idle;
    // Neither battery sets levelValid here.
    idle.batteries = {Battery{.level = 100}, Battery{.level = 99}};
    EXPECT_STREQ(ChooseBatteryLook(idle, 0, 2, Bytes(9)).image, L"BATTERY_UNKNOWN.png");
    // The charged text needs the full 100; at 99 the key is empty.
    EXPECT_STREQ(ChooseBatteryLook(idle, 0, 2, {}).stateKey, L"IDS_CHARGED");
    EXPECT_STREQ(ChooseBatteryLook(idle, 1, 2, {}).stateKey, L"");
}

// An empty key and no key at all are different results: type 1 with 22 gives an empty string, type
// 2 with 33 gives no value. For type 3 with 22, a key passed in replaces the usual one.
TEST(ChipNotice, TheTextDependsOnMessageTypeAndRid)
{
    EXPECT_EQ(ChooseNonGenuineKey(1, L"13", {}), CString(kNonGenuineKey2));
    EXPECT_EQ(ChooseNonGenuineKey(5, L"33", {}), CString(kNonGenuineKey));
    EXPECT_EQ(ChooseNonGenuineKey(1, L"22", {}), CString());
    EXPECT_EQ(ChooseNonGenuineKey(6, L"22", {}), CString(kNonGenuineKey));
    EXPECT_EQ(ChooseNonGenuineKey(3, L"22", L"OWN"), CString(L"OWN"));
    EXPECT_EQ(ChooseNonGenuineKey(3, L"22", {}), CString(kNonGenuineKey));
    EXPECT_EQ(ChooseNonGenuineKey(3, L"33", {}), CString());
    EXPECT_FALSE(ChooseNonGenuineKey(6, {}, {}));
    EXPECT_FALSE(ChooseNonGenuineKey(2, L"33", {}));
}

// The rows name just the fields that depart from the defaults. Waiting for the printer applies
// while there are levels: with onlyWhenReady the button hides until the printer is ready, but
// without levels it is enabled at once. Under notD4 the button shows only if the channel fits and
// the printer is ready.
TEST(ChipNotice, TheButtonIsOfferedWhenThePrinterCanAnswer)
{
    using enum ChipButton;
    EXPECT_EQ(ChooseChipButton({.wrongPrinter = true}), Disabled);
    EXPECT_EQ(ChooseChipButton({.printerReady = false}), Enabled);
    EXPECT_EQ(ChooseChipButton({.printerReady = false, .onlyWhenReady = true}), HiddenUntilReady);
    EXPECT_EQ(ChooseChipButton({.hasLevels = false, .printerReady = false, .onlyWhenReady = true}), Enabled);
    EXPECT_EQ(ChooseChipButton({.hasStatus = false, .hasLevels = false, .notD4 = true}), Hidden);
    EXPECT_EQ(ChooseChipButton({.notD4 = true, .notD4Channel = true}), ShownForNow);
    EXPECT_EQ(ChooseChipButton({.printerReady = false, .notD4 = true, .notD4Channel = true}), Hidden);
    EXPECT_EQ(ChooseChipButton({.notD4 = true, .metersSwitchedOff = true}), Hidden);
}

TEST(SectorGraph, FillsUpToTheLowestLevel)
{
    using State = CSectorGraph::State;
    constexpr COLORREF kGreen = RGB(0, 255, 0);
    const ScopedResourceModule resources(JoinPath(standin::BinFolder(), L"resources_en.dll"));
    const HWND parent = CreateWindowW(L"Static", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 200, 120,
                                      nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id, here 7.
    const HWND placeholder = CreateWindowW(L"Static", L"", WS_CHILD | WS_VISIBLE, 10, 10, 180, 90, parent,
                                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
    CSectorGraph graph;
    // No control has the id 8, so there is nothing to take the place of.
    EXPECT_FALSE(graph.Create(parent, 8, 0));
    ASSERT_TRUE(graph.Create(parent, 7, 0));
    EXPECT_FALSE(IsWindowVisible(placeholder));
    // The control is already taken by the first graph, so another one is refused.
    EXPECT_FALSE(CSectorGraph().Create(parent, 7, 0));
    const auto greenAt = [&](std::vector<std::int32_t> levels) {
        graph.SetLevels(levels);
        return rig::Capture(graph.Window()).Count(kGreen);
    };

    EXPECT_EQ(greenAt({5}), 0) << "neutral at first";
    // With false as the second argument the area is still filled green, unlike the same state with
    // the default further down.
    graph.SetState(State::Hatched, false);
    const int full = greenAt({5});
    EXPECT_GT(full, 6000);
    // The first entry is not counted as a level. Of 90 and 50 the lower one decides, so half the
    // area is filled; if the 5 counted, it would be a twentieth. With no level after it, as above,
    // the area is full.
    EXPECT_NEAR(greenAt({5, 90, 50}), full / 2, full / 20);
    rig::Screenshot(graph.Window(), L"sector_graph");
    // A negative level is drawn as empty.
    EXPECT_EQ(greenAt({5, -3}), 0);

    // The level of 20 equals the threshold, and in the low state its filling is yellow instead of
    // green.
    graph.SetLowThreshold(20);
    graph.SetState(State::Low);
    EXPECT_EQ(greenAt({5, 20}), 0);
    EXPECT_GT(rig::Capture(graph.Window()).Count(RGB(255, 255, 0)), 500);
    rig::Screenshot(graph.Window(), L"sector_graph_low");
    // Hatching leaves no green even at a level of 80, so the fill colour must not show through.
    graph.SetState(State::Hatched);
    EXPECT_EQ(greenAt({5, 80}), 0);
    rig::Screenshot(graph.Window(), L"sector_graph_hatched");
    DestroyWindow(parent);
}

} // namespace
} // namespace kelv
