/*
 * Checks the ink meter control by what it paints. The tests set a meter up with a command and a
 * record, send it levels or states, capture its pixels and count or sample known colours. A meter
 * keeps the style of its first set-up, so a set-up has to come before the levels, and another
 * style needs a new window. The fixture owns the stage that holds the meters and collects the
 * commands they report, while the last test calls the placement calculation directly, without a
 * window.
 */
#include "ui/ink_meter/ink_meter.h"

#include "stage.h"
#include "support/layout.h"
#include "ui/gdi.h"
#include "ui/ink_meter/mark_placement.h"

namespace kelv {
namespace {

using rig::Capture;

constexpr std::uint32_t kCyanCode = 2;
constexpr COLORREF kCyan = RGB(0, 174, 239);
constexpr COLORREF kMagenta = RGB(237, 0, 140);
constexpr COLORREF kYellow = RGB(255, 242, 0);
// The marks are found by exact colour, so these values must match what the control paints to the
// last bit.
constexpr COLORREF kLowMark = RGB(0xF5, 0xB3, 0x16);
constexpr COLORREF kEndMark = RGB(0xD9, 0x3A, 0x35);

// Tells which record a style's set-up command takes. The values index the array of records in
// AddStyle, so both must keep the same order.
enum class Record { Kind, Tank, Pack };

struct Style
{
    const wchar_t* name;
    Record record;
    // First of a run of consecutive commands: the tests reach the level command as setUp + 1, the
    // low state as setUp + 2 and the empty state as setUp + 3.
    std::uint32_t setUp;
    std::uint32_t unknown; // 0 for a style that has no such state
    std::uint32_t kind = kCyanCode;
    SIZE size = {48, 80};
};

// The first three entries are also picked by index further down, so new styles belong after them.
constexpr Style kStyles[] = {
    {L"Narrow", Record::Kind, QOINK_NARROW_CARTRIDGE_SETUP, QOINK_NARROW_CARTRIDGE_HATCHED, 2, {70, 80}},
    {L"Cartridge", Record::Kind, QOINK_CARTRIDGE_SETUP, QOINK_CARTRIDGE_HATCHED, 6, {70, 80}},
    {L"Tank", Record::Kind, QOINK_TANK_SETUP, 0},
    {L"Sized tank", Record::Tank, QOINK_SIZED_TANK_SETUP, QOINK_SIZED_TANK_HATCHED},
    {L"Bottle", Record::Tank, QOINK_BOTTLE_SETUP, QOINK_BOTTLE_HATCHED},
    {L"Well bar", Record::Tank, QOINK_WELL_SETUP, QOINK_WELL_HATCHED},
    {L"Bars", Record::Pack, QOINK_BARS_SETUP, QOINK_GRAYOUT},
    {L"Lying bar", Record::Pack, QOINK_BARS2_SETUP, QOINK_BARS2_GRAYOUT, kCyanCode, {70, 26}},
};

InkMeterTankData AllAt(int level)
{
    // The option asks for the percentage text, which a low state sent without it does not show.
    // Filling the whole array gives a meter the same level whichever entry it reads.
    InkMeterTankData data{.option = 1};
    std::ranges::fill(data.levels, level);
    return data;
}

// Cyan, or the bottle's tints of it.
int InkPixels(HWND meter)
{
    // Blue has to exceed red by more than 100. Cyan passes with 239 - 0, while white gives 0 and
    // magenta, yellow and both marks come out negative, so they are not counted.
    return static_cast<int>(std::ranges::count_if(
        Capture(meter).pixels, [](COLORREF pixel) { return GetBValue(pixel) - GetRValue(pixel) > 100; }));
}

class InkMeter : public testing::Test
{
protected:
    HWND Add(RECT place = Place(10, 10, 48, 80)) { return stage.Add(kInkMeterClassName, place); }

    HWND AddStyle(const Style& style, int x, int y)
    {
        const HWND meter = Add(Place(x, y, style.size.cx, style.size.cy));
        const InkMeterKindData kind{style.kind, stage.Module()};
        const InkMeterTankData tank{.head = kCyanCode, .module = stage.Module(), .slotNumber = 2};
        const InkMeterPackData pack{3, {2, 3, 4}, stage.Module()};
        // Only the record that fits the style is sent. The records are locals, so the meter cannot
        // rely on their addresses after this method returns.
        const void* const records[] = {&kind, &tank, &pack};
        SendMeterCommand(meter, style.setUp, records[static_cast<int>(style.record)]);
        return meter;
    }

    HWND AddTank(std::uint32_t setUp, InkMeterTankData data, int level)
    {
        // Moves 50 pixels to the right for each meter, two more than its width, so that meters
        // within one test do not cover each other.
        const HWND meter = Add(Place(m_nextX += 50, 10, 48, 80));
        data.module = stage.Module();
        SendMeterCommand(meter, setUp, &data);
        Send(meter, setUp + 1, level);
        return meter;
    }

    // The tank record begins as the pack record does, so it serves both.
    static void Send(HWND meter, std::uint32_t command, int level)
    {
        const InkMeterTankData data = AllAt(level);
        SendMeterCommand(meter, command, &data);
    }

    // Large enough for the grid of styles and states: the last column starts at 82 * 8 = 656 and
    // is 70 wide, and the last row ends at 390 + 80 = 470.
    Stage stage{{760, 480}};

private:
    int m_nextX = 0;
};

TEST_F(InkMeter, EveryStyleShowsFullLowEmptyAndUnknown)
{
    int y = 30;
    // The exchange hands out the old y and moves on by 90, which puts the labels beside the rows
    // at 30, 120, 210, 300 and 390.
    for (const wchar_t* state : {L"Full", L"Half", L"Low", L"Empty", L"Unknown"})
        stage.Add(L"Static", Place(6, std::exchange(y, y + 90) + 30, 64, 18), 0, state);

    int x = 0;
    for (const Style& style : kStyles) {
        SCOPED_TRACE(CString(style.name));
        x += 82;
        stage.Add(L"Static", Place(x, 6, 78, 18), 0, style.name);
        const HWND full = AddStyle(style, x, 30);
        const HWND half = AddStyle(style, x, 120);
        const HWND low = AddStyle(style, x, 210);
        const HWND empty = AddStyle(style, x, 300);
        Send(full, style.setUp + 1, 100);
        Send(half, style.setUp + 1, 50);
        Send(low, style.setUp + 2, 15);
        // The meter is filled first, and the empty command also carries a level of 100, so the ink
        // can go down only because of the command itself.
        Send(empty, style.setUp + 1, 100);
        Send(empty, style.setUp + 3, 100);

        const int fullInk = InkPixels(full);
        EXPECT_GT(fullInk, 400);
        // Allows 40 to 70 per cent of the full count, because outlines and curved shapes keep half
        // a level from being exactly half of the pixels.
        EXPECT_NEAR(InkPixels(half), fullInk * 0.55, fullInk * 0.15);
        EXPECT_THAT(InkPixels(low), testing::AllOf(testing::Gt(0), testing::Lt(InkPixels(half))));
        EXPECT_LT(InkPixels(empty), InkPixels(half) / 2);
        EXPECT_EQ(Capture(half).Count(kLowMark) + Capture(half).Count(kEndMark), 0);
        EXPECT_GT(Capture(low).Count(kLowMark), 20);
        EXPECT_GT(Capture(empty).Count(kEndMark), 20);
        if (style.unknown == 0)
            continue;

        const HWND unknown = AddStyle(style, x, 390);
        Send(unknown, style.setUp + 1, 50);
        // The pack styles take a plain value here and the others a record with extra set. Both ask
        // for the end mark that is counted below.
        if (style.record == Record::Pack) {
            SendMeterCommand(unknown, style.unknown, kGrayMarkEnd);
        } else {
            InkMeterTankData data = AllAt(50);
            data.extra = 1;
            SendMeterCommand(unknown, style.unknown, &data);
        }
        EXPECT_LT(InkPixels(unknown), InkPixels(half) * 2 / 3);
        EXPECT_GT(Capture(unknown).Count(kEndMark), 20);
    }
    rig::Review(stage.Window(), L"ink_meters");
}

TEST_F(InkMeter, BarsStandAtTheLowestLevelAndKeepTheirStyle)
{
    const HWND meter = Add(Place(10, 10, 64, 102));
    const InkMeterPackData inks{3, {2, 3, 4}, stage.Module()};
    const InkMeterPackData levels{3, {80, 40, 60}};
    // Sent before any set-up, the levels must be ignored and the window must stay white to the
    // last pixel.
    SendMeterCommand(meter, QOINK_BARS_LEVEL, &levels);
    EXPECT_EQ(Capture(meter).Count(kWhite), 64 * 102) << "a meter without a style";

    SendMeterCommand(meter, QOINK_BARS_SETUP, &inks);
    SendMeterCommand(meter, QOINK_BARS_LEVEL, &levels);
    // The lowest level, 40, applies to all three bars: 60 per cent of the 102 rows stay empty, so
    // the ink begins at about row 61. If each bar used its own level, the one at 80 would already
    // be coloured at row 60.
    for (const auto [x, ink] : {std::pair{10, kCyan}, {30, kMagenta}, {50, kYellow}}) {
        EXPECT_EQ(PixelOf(meter, x, 62), ink);
        EXPECT_NE(PixelOf(meter, x, 60), ink);
    }

    const rig::Picture before = Capture(meter);
    // A meter that has a style ignores the set-up of another one, even with valid data.
    SendMeterCommand(meter, QOINK_BARS2_SETUP, &inks);
    EXPECT_TRUE(Capture(meter) == before);
}

TEST_F(InkMeter, ShortTankStandsOnTheFloorAndClearInkIsGraded)
{
    const HWND tall = AddTank(QOINK_SIZED_TANK_SETUP, {.head = kCyanCode, .slotNumber = 1}, 100);
    const HWND low = AddTank(QOINK_SIZED_TANK_SETUP, {.head = 2, .slotNumber = 1, .maxLevel = 50, .option = 1}, 100);
    // With maxLevel at 50 a full tank holds about half the ink of the tall one. The two samples
    // below show that it is the lower half.
    EXPECT_NEAR(InkPixels(low), InkPixels(tall) / 2, InkPixels(tall) / 20);
    EXPECT_EQ(PixelOf(low, 20, 76), kCyan);
    EXPECT_EQ(PixelOf(low, 20, 20), kWhite);

    const HWND clear = AddTank(QOINK_SIZED_TANK_SETUP, {.head = 11, .slotNumber = 1}, 100);
    // The red value has to rise by more than 40 from row 16 to row 74, which a flat fill would not
    // do.
    EXPECT_GT(GetRValue(PixelOf(clear, 20, 74)), GetRValue(PixelOf(clear, 20, 16)) + 40);
}

TEST_F(InkMeter, LowStateKeepsSomeInkAndShowsThePercentageOnRequest)
{
    const HWND meter = AddTank(QOINK_SIZED_TANK_SETUP, {.head = kCyanCode, .slotNumber = 1}, 50);
    // Even at level 0 the low state leaves some ink at the bottom, unlike a plain level of 0.
    Send(meter, QOINK_SIZED_TANK_LOW, 0);
    EXPECT_EQ(PixelOf(meter, 20, 76), kCyan);

    const auto hasText = [&] {
        const rig::Picture picture = Capture(meter);
        // Looks along one row in the upper part of the tank, which is white at this level unless
        // digits are drawn over it.
        for (int x = 9; x < 24; ++x) {
            if (picture.At(x, 18) != kWhite)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasText());
    const InkMeterTankData withoutText;
    SendMeterCommand(meter, QOINK_SIZED_TANK_LOW, &withoutText);
    EXPECT_FALSE(hasText());
}

// The first or the last row that shows the low mark, or -1.
int MarkTopRow(const rig::Picture& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == kLowMark)
                return y;
        }
    }
    return -1;
}

// Scans upwards from the last row. The bottom edge serves to measure how far the mark moves, and
// the top edge to find the strip above it.
int MarkBottomRow(const rig::Picture& picture)
{
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) == kLowMark)
                return y;
        }
    }
    return -1;
}

TEST_F(InkMeter, TwoInkCartridgesAndTheTankPutTheirMarkBelowThePercentage)
{
    const Style& narrow = kStyles[0];
    const Style& wide = kStyles[1];
    const Style& tank = kStyles[2];
    const struct
    {
        const Style& style;
        std::uint32_t kind;
        // How many rows lower the mark stands when the percentage is shown, 0 if it stays in
        // place.
        int drop;
    } cases[] = {{narrow, 2, kPercentHeight},
                 {narrow, 3, kPercentHeight},
                 {wide, 2, kPercentHeight},
                 {wide, 3, kPercentHeight},
                 {wide, 4, 0},
                 {tank, kCyanCode, kPercentHeight}};
    int x = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << CString(row.style.name) << " of kind " << row.kind);
        // A copy, because the table is constant and only the ink kind differs from it.
        Style style = row.style;
        style.kind = row.kind;
        const HWND meter = AddStyle(style, x += 80, 10);
        Send(meter, style.setUp + 2, 15);
        const int withPercent = MarkBottomRow(Capture(meter));
        // The low command is sent again afterwards, so that the mark is placed anew without the
        // text.
        SendMeterCommand(meter, QOINK_NO_PERCENT);
        Send(meter, style.setUp + 2, 15);
        const int withoutPercent = MarkBottomRow(Capture(meter));
        // Without this check a mark missing from both pictures would give -1 - -1 = 0 and pass for
        // the row that expects no drop.
        ASSERT_GE(withoutPercent, 0);
        EXPECT_EQ(withPercent - withoutPercent, row.drop);
    }
}

TEST_F(InkMeter, PercentageStaysInTheNarrowCartridgeAboveItsMark)
{
    const HWND meter = AddStyle(kStyles[0], 10, 10);
    // A coloured background tells the cartridge's white strip apart from the area around it, which
    // would otherwise be white as well.
    SendMeterCommand(meter, QOINK_BACKGROUND, &kYellow);
    Send(meter, QOINK_NARROW_CARTRIDGE_LOW, 15);
    const rig::Picture picture = Capture(meter);
    // 70 / 4 + 5 = 22 is where the front of the cartridge is expected, so column 21 must show the
    // background and column 24 the strip.
    const int front = 70 / 4 + 5;
    const int stripRow = MarkTopRow(picture) - kPercentHeight / 2;
    EXPECT_EQ(picture.At(front - 1, stripRow), kYellow);
    EXPECT_EQ(picture.At(front + 2, stripRow), kWhite);
    EXPECT_GT(Capture(meter).Count(kLowMark), 20);
}

TEST_F(InkMeter, IsNotMirroredInARightToLeftDialog)
{
    const HWND plain = AddTank(QOINK_SIZED_TANK_SETUP, {.head = kCyanCode, .slotNumber = 1}, 50);
    const HWND mirrored = AddTank(QOINK_SIZED_TANK_SETUP, {.head = kCyanCode, .slotNumber = 1}, 50);
    // Set only after the meter has its style and level, so the picture must stay the same although
    // the window's layout has been turned round.
    SetWindowLongW(mirrored, GWL_EXSTYLE, WS_EX_LAYOUTRTL);
    EXPECT_TRUE(Capture(plain) == Capture(mirrored));
}

TEST_F(InkMeter, BackgroundDisablingAndClicks)
{
    const HWND meter = AddTank(QOINK_WELL_SETUP, {.head = kCyanCode, .slotNumber = 1, .extra = 77}, 50);
    EXPECT_EQ(PixelOf(meter, 0, 0), kWhite);
    Send(meter, QOINK_WELL_LOW, 50);
    // Changing the background also takes the low mark away, so the state has to be sent again
    // before the next check.
    SendMeterCommand(meter, QOINK_BACKGROUND, &kYellow);
    EXPECT_EQ(PixelOf(meter, 0, 0), kYellow);
    EXPECT_EQ(Capture(meter).Count(kLowMark), 0);

    Send(meter, QOINK_WELL_LOW, 50);
    EnableWindow(meter, FALSE);
    EXPECT_EQ(InkPixels(meter) + Capture(meter).Count(kLowMark), 0);
    EnableWindow(meter, TRUE);
    // Enabling does not bring the ink back. At level 50 row 70 would be ink and row 30 empty, so
    // equal pixels mean that neither is filled.
    EXPECT_EQ(Capture(meter).At(20, 70), Capture(meter).At(20, 30));

    SendMessageW(meter, WM_LBUTTONDOWN, 0, 0);
    // This meter has no command id in its record, so its click must report nothing and only 77
    // arrives.
    SendMessageW(AddTank(QOINK_WELL_SETUP, {}, 0), WM_LBUTTONDOWN, 0, 0);
    EXPECT_THAT(stage.commands, testing::ElementsAre(77));
}

TEST_F(InkMeter, ValuesOutOfRangeAreHarmless)
{
    const auto picture = [&](std::uint32_t ink, std::uint32_t slot, int level) {
        return Capture(AddTank(QOINK_WELL_SETUP, {.head = ink, .slotNumber = slot}, level));
    };
    EXPECT_TRUE(picture(kCyanCode, 1, 250) == picture(kCyanCode, 1, 100));
    EXPECT_TRUE(picture(kCyanCode, 1, -5) == picture(kCyanCode, 1, 0));
    // A slot number far beyond the array must read as level 0 and not fetch a value from outside
    // it.
    EXPECT_TRUE(picture(kCyanCode, 0x7FFFFFF, 80) == picture(kCyanCode, 1, 0));

    InkMeterTankData wild = AllAt(INT_MAX);
    wild.head = wild.slotNumber = wild.maxLevel = 0x7FFFFFFF;
    wild.levels[1] = wild.levels[2] = wild.levels[17] = wild.levels[18] = 0; // where the other records have a module
    for (const int size : {48, 3, 0}) {
        for (const Style& style : kStyles) {
            const HWND meter = Add(Place(10, 100, size, size));
            // First the wild record, then none at all, on the same window, so that the null data
            // also meets a meter that may already be set up.
            for (const void* data : {static_cast<const void*>(&wild), static_cast<const void*>(nullptr)}) {
                for (const std::uint32_t command : {style.setUp, style.setUp + 1, style.setUp + 2, style.unknown}) {
                    SendMeterCommand(meter, command, data);
                    // Paints at once, so that each command's values go through the drawing code
                    // before the next command replaces them.
                    UpdateWindow(meter);
                }
            }
            SendMeterCommand(meter, QOINK_BACKGROUND);
            EXPECT_TRUE(DestroyWindow(meter));
        }
    }
}

// Codes 17 and 18 have a colour, but the styles that take an ink code give a level only up to code 16.
TEST_F(InkMeter, OnlyTheFirstSixteenInkCodesTakeALevel)
{
    const std::uint32_t inks[] = {16, 17, 18};
    const std::uint32_t setUps[] = {QOINK_SIZED_TANK_SETUP, QOINK_BOTTLE_SETUP, QOINK_WELL_SETUP};
    const auto meter = [&](std::uint32_t setUp, std::uint32_t code, int level, int x, int y) {
        const HWND control = Add(Place(x, y, 48, 80));
        const InkMeterTankData data{.head = code, .module = stage.Module(), .slotNumber = 1};
        SendMeterCommand(control, setUp, &data);
        Send(control, setUp + 1, level);
        return control;
    };
    for (int row = 0; row < std::ssize(setUps); ++row) {
        for (int column = 0; column < std::ssize(inks); ++column) {
            const std::uint32_t ink = inks[column];
            SCOPED_TRACE(testing::Message() << "set-up " << setUps[row] << ", ink " << ink);
            const rig::Picture full = Capture(meter(setUps[row], ink, 80, 10 + 110 * column, 10 + 90 * row));
            const rig::Picture empty = Capture(meter(setUps[row], ink, 0, 65 + 110 * column, 10 + 90 * row));
            // Code 16 must show a difference between 80 and 0, which proves that the comparison
            // can tell levels apart, while 17 and 18 must look the same at both.
            EXPECT_EQ(full == empty, ink > 16);
        }
    }
    rig::Screenshot(stage.Window(), L"ink_meter_last_codes");
}

TEST(MarkPlacement, PercentageGoesWhereThereIsRoom)
{
    const struct
    {
        TankShape tank;
        int markY;
        int textY;
    } cases[] = {
        {{{5, 6, 40, 97}, 4, 80}, 23, 8},            // in the empty part
        {{{5, 6, 40, 40}, 4, 10}, 23, 43},           // below a short tank
        {{{5, 60, 40, 97}, 4, 62, 54, true}, 78, 8}, // above one that stands on the floor
        {{{5, 26, 40, 97}, 4, 30, 20, true}, 78, 5},
    };
    for (const auto& [tank, markY, textY] : cases) {
        const auto placement = PlaceMarkAndText(tank, {0, 0, 42, 100}, 20, true);
        // Stops here on failure, because an empty result must not be dereferenced.
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->markY, markY);
        EXPECT_EQ(placement->textY, textY);
    }
    // Differs from the first case only in the value 10 instead of 80. The tank nearly fills the
    // height, with 6 rows above and 3 below, so there is no place left and the result is empty.
    EXPECT_FALSE(PlaceMarkAndText({{5, 6, 40, 97}, 4, 10}, {0, 0, 42, 100}, 20, true));
}

} // namespace
} // namespace kelv
