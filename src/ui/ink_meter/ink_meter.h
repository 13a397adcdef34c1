// The ink-meter control, as its users see it: a window class that dialog templates name, driven by one message.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>

namespace kelv {

constexpr wchar_t kInkMeterClassName[] = L"QOInkMeterLIB";

// wParam is an InkMeterCommand and lParam its parameter, which is read only during the message.
constexpr UINT WM_INKMETER = WM_USER;

// A set-up command gives the control a meter of its style. Every command then becomes the meter's state, so one that
// belongs to no state of the style (the last three, or another style's) takes the warning mark and the hatching away.
enum InkMeterCommand : std::uint32_t {
    // Set up with InkMeterKindData (a cartridge type), then InkMeterTankData.
    QOINK_NARROW_CARTRIDGE_SETUP = 0,
    QOINK_NARROW_CARTRIDGE_LEVEL = 1,
    QOINK_NARROW_CARTRIDGE_LOW = 2,
    QOINK_NARROW_CARTRIDGE_END = 3,
    QOINK_NARROW_CARTRIDGE_HATCHED = 19,
    QOINK_CARTRIDGE_SETUP = 5,
    QOINK_CARTRIDGE_LEVEL = 6,
    QOINK_CARTRIDGE_LOW = 7,
    QOINK_CARTRIDGE_END = 8,
    QOINK_CARTRIDGE_HATCHED = 20,

    // Set up with InkMeterKindData (an ink code from 1 to 7), then eight 32-bit levels indexed by ink code.
    QOINK_TANK_SETUP = 9,
    QOINK_TANK_LEVEL = 10,
    QOINK_TANK_LOW = 11,
    QOINK_TANK_END = 12,

    // InkMeterTankData throughout. Only ink codes 1 to 16 take a level; a meter of code 17 or 18 stays empty.
    QOINK_SIZED_TANK_SETUP = 13,
    QOINK_SIZED_TANK_LEVEL = 14,
    QOINK_SIZED_TANK_LOW = 15,
    QOINK_SIZED_TANK_END = 16,
    QOINK_SIZED_TANK_HATCHED = 18,
    QOINK_BOTTLE_SETUP = 21,
    QOINK_BOTTLE_LEVEL = 22,
    QOINK_BOTTLE_LOW = 23,
    QOINK_BOTTLE_END = 24,
    QOINK_BOTTLE_HATCHED = 25,
    QOINK_WELL_SETUP = 28,
    QOINK_WELL_LEVEL = 29,
    QOINK_WELL_LOW = 30,
    QOINK_WELL_END = 31,
    QOINK_WELL_HATCHED = 32,
    QOINK_WELL_GREYED = 33,

    // InkMeterPackData, except that the hatched commands take an InkMeterGrayMark as the parameter itself.
    QOINK_BARS_SETUP = 34,
    QOINK_BARS_LEVEL = 35,
    QOINK_BARS_LOW = 36,
    QOINK_BARS_END = 37,
    QOINK_GRAYOUT = 38,
    QOINK_BARS2_SETUP = 41, // replaces no meter of another style
    QOINK_BARS2_LEVEL = 42,
    QOINK_BARS2_LOW = 43,
    QOINK_BARS2_END = 44,
    QOINK_BARS2_GRAYOUT = 45,

    QOINK_NO_PERCENT = 17,  // the low state shows its mark without the percentage
    QOINK_BACKGROUND = 26,  // points to a COLORREF; without it the parent shows through
    QOINK_LIGHT_BLACK = 27, // hatched black ink is drawn light grey
};

enum InkMeterGrayMark : LPARAM { kNoGrayMark = 0, kGrayMarkLow = 1, kGrayMarkEnd = 2 };

constexpr std::uint32_t kNoMeterCommand = 0xFFFFFFFF;
constexpr size_t kMaxMeterInks = 16;

struct InkMeterKindData
{
    std::uint32_t kind = 0;
    HINSTANCE module = nullptr; // holds the warning marks
};
static_assert(sizeof(InkMeterKindData) == 16);

// Sets a meter up, and afterwards carries the levels of all slots, of which each meter picks its own.
struct InkMeterTankData
{
    std::uint32_t head = 0;       // set-up: the ink code
    std::int32_t levels[63]{};    // percent; slot n, counted from 1, is levels[n - 1]
    HINSTANCE module = nullptr;   // set-up: holds the warning marks
    std::uint32_t slotNumber = 0; // set-up: the meter's slot, counted from 1
    std::uint32_t maxLevel = 100; // set-up: the tank's height in percent
    // Set-up: 1 stands a shortened tank on the floor. Low: show the percentage. Hatched: show a mark.
    std::uint32_t option = 0;
    // Set-up: the WM_COMMAND that a click sends. Hatched: 1 for the end mark, 0 for the low mark.
    std::uint32_t extra = kNoMeterCommand;
};
static_assert(sizeof(InkMeterTankData) == 280 && offsetof(InkMeterTankData, option) == 68 * sizeof(std::uint32_t));

struct InkMeterPackData
{
    std::int32_t count = 0;                   // set-up: the number of inks
    std::int32_t values[kMaxMeterInks + 1]{}; // set-up: their ink codes; afterwards their levels
    HINSTANCE module = nullptr;               // set-up: holds the warning marks
};
static_assert(sizeof(InkMeterPackData) == 80 && offsetof(InkMeterPackData, module) == 72);

// Call it with the resource module before creating a dialog that has a meter. Registering twice does no harm.
void RegisterInkMeterClass(HINSTANCE module);

inline void SendMeterCommand(HWND meter, std::uint32_t command, LPARAM value = 0)
{
    SendMessageW(meter, WM_INKMETER, command, value);
}

inline void SendMeterCommand(HWND meter, std::uint32_t command, const void* data)
{
    SendMeterCommand(meter, command, reinterpret_cast<LPARAM>(data));
}

} // namespace kelv
