/*
 * Takes the commands' parameters apart for three upright styles and turns them into an ink code or
 * cartridge type, a level and a few flags; the base class then paints from that state. The set-up
 * command has to come first, because it stores the type, ink code or slot by which later commands
 * find their level. The end state empties the meter without looking at its parameter. The
 * cartridge also replaces parts of the base painting, to split its front into one strip for each
 * ink.
 */
#include "ui/ink_meter/tank_styles.h"

#include "ui/gdi.h"

#include <algorithm>
#include <array>

namespace kelv {
namespace {

constexpr std::uint32_t kLastTankInkCode = 7;
// The sized tank, the bottle and the well bar take a level for the ink codes up to this one. The two later codes have
// a colour but no level: such a meter stays empty.
constexpr std::uint32_t kLastLevelledInkCode = 16;
// What a cartridge shows in the low state when the printer reports no level for it.
constexpr int kNominalLowLevel = 5;

enum Ink : std::uint32_t { Black = kBlackInk, Cyan, Magenta, Yellow, LightCyan, LightMagenta, DarkYellow };

enum CartridgeType : std::uint32_t { kBlackCartridge = 1, kCyanPair = 2, kMagentaPair = 3 };

struct Cartridge
{
    // The array has six places whatever the cartridge, and the unused ones are zero, so the count
    // tells where the inks stop.
    size_t count;
    std::array<std::uint32_t, 6> inks;
};

// From type 1 on.
constexpr Cartridge kCartridges[] = {
    {1, {Black}},
    {2, {Cyan, LightCyan}},
    {2, {Magenta, LightMagenta}},
    {3, {Cyan, Magenta, Yellow}},
    {4, {Cyan, Yellow, Black, Magenta}},
    {5, {Cyan, LightCyan, Magenta, LightMagenta, Yellow}},
    {6, {Cyan, LightCyan, Magenta, LightMagenta, DarkYellow, Yellow}},
    {4, {Black, Magenta, Cyan, Yellow}},
};

// The span points into the constant table, so a meter may keep it for its whole life. Type 0 and
// types past the table give an empty span.
std::span<const std::uint32_t> SegmentsOf(std::uint32_t type)
{
    if (type < 1 || type > std::size(kCartridges))
        return {};
    const Cartridge& cartridge = kCartridges[type - 1];
    return std::span(cartridge.inks).first(cartridge.count);
}

// Slots count from 1: slot 3 reads levels[2]. Slot 0 and slots past the array read as empty
// instead of outside it.
int LevelOfSlot(const InkMeterTankData& data, size_t slotNumber)
{
    return slotNumber >= 1 && slotNumber <= std::size(data.levels) ? data.levels[slotNumber - 1] : 0;
}

} // namespace

void CInkMeterCartridge::SetData(LPARAM parameter)
{
    // This stands before the null test, so that an end command without a parameter still empties
    // the cartridge.
    if (m_state == MeterState::End) {
        SetLevel(0);
        return;
    }
    if (!parameter)
        return;
    // The state alone tells which structure the parameter points to. Set-up passes
    // InkMeterKindData; the code below reads InkMeterTankData.
    if (m_state == MeterState::SetUp) {
        const auto& setUp = *reinterpret_cast<const InkMeterKindData*>(parameter);
        m_type = setUp.kind;
        m_segments = SegmentsOf(m_type);
        m_markModule = setUp.module;
        return;
    }

    const auto& data = *reinterpret_cast<const InkMeterTankData*>(parameter);
    if (IsHatched())
        ReadGrayMark(data);
    // In the low state only the two-ink types read a real level. When hatched, a cartridge that is
    // neither black nor two-ink keeps the level it had.
    if (IsLow() && !IsTwoInk())
        SetLevel(kNominalLowLevel);
    else if (!IsHatched() || m_type == kBlackCartridge || IsTwoInk())
        SetLevel(LevelIn(data));
}

int CInkMeterCartridge::LevelIn(const InkMeterTankData& data) const
{
    if (m_type == kBlackCartridge)
        return LevelOfSlot(data, Black);
    if (m_type == kCyanPair)
        return std::min(LevelOfSlot(data, Cyan), LevelOfSlot(data, LightCyan));
    if (m_type == kMagentaPair)
        return std::min(LevelOfSlot(data, Magenta), LevelOfSlot(data, LightMagenta));

    // The emptiest ink decides. Type 4 has three segments and reads slots 2 to 4: levels of 80, 35
    // and 60 give 35.
    int lowest = kFullMeter;
    for (size_t segment = 0; segment < m_segments.size(); ++segment)
        lowest = std::min(lowest, LevelOfSlot(data, Cyan + segment));
    return lowest;
}

bool CInkMeterCartridge::IsTwoInk() const
{
    return m_type == kCyanPair || m_type == kMagentaPair;
}

RECT CInkMeterCartridge::Bounds() const
{
    RECT bounds = m_client;
    // A quarter of the width goes on either side, so a control 80 wide leaves 40 for the narrow
    // cartridge.
    if (m_command <= QOINK_NARROW_CARTRIDGE_END || m_command == QOINK_NARROW_CARTRIDGE_HATCHED)
        InflateRect(&bounds, -(Width(m_client) / 4), 0);
    return bounds;
}

// Where that segment begins. Each takes a whole number of percent, and the last one the rest.
int CInkMeterCartridge::SegmentEdge(const RECT& front, size_t segment) const
{
    if (segment == m_segments.size())
        return front.right;
    // Rounded up, so that the last strip is never the widest: three inks get 34, 34 and 32
    // percent. On a front 50 wide the strips begin at 0, 17 and 34.
    const size_t percent = (m_segments.size() + 99) / m_segments.size();
    return front.left + static_cast<int>(segment * percent) * Width(front) / 100;
}

void CInkMeterCartridge::DrawFront(HDC dc, const TankShape& tank, const RECT& front) const
{
    // Without a known type the level line lies at the bottom, which leaves no ink to fill.
    if (m_segments.empty())
        FillColumn(dc, front, front.bottom, Black);
    for (size_t segment = 0; segment < m_segments.size(); ++segment) {
        const RECT strip{SegmentEdge(front, segment), front.top, SegmentEdge(front, segment + 1), front.bottom};
        FillColumn(dc, strip, tank.levelLine, m_segments[segment]);
        if (m_type == kBlackCartridge)
            continue;
        DrawLine(dc, GetSysColor(COLOR_BTNHIGHLIGHT), {strip.right - 1, strip.top + 2},
                 {strip.right - 1, strip.bottom});
        DrawLine(dc, GetSysColor(COLOR_BTNSHADOW), {strip.left + 1, strip.top + 2}, {strip.left + 1, strip.bottom});
    }
}

void CInkMeterCartridge::DrawBody(HDC dc, const TankShape& tank) const
{
    UprightMeter::DrawBody(dc, tank);
    const RECT front = FrontOf(tank);
    for (size_t segment = 1; segment < m_segments.size(); ++segment)
        SetPixelV(dc, SegmentEdge(front, segment), front.bottom, FrameColor());
}

// The narrow cartridge makes room for its percentage as the wide one does: otherwise the strip would cover the top
// of the mark.
int CInkMeterCartridge::MarkTop(const TankShape& tank, const MarkPlacement&) const
{
    return MarkTopInTank(tank);
}

// The other types hold a nominal level in the low state, which would be misleading as a
// percentage. MarkTopInTank asks this too, so no room is left for a text that is not drawn.
bool CInkMeterCartridge::ShowsLowMark() const
{
    return UprightMeter::ShowsLowMark() && IsTwoInk();
}

void CInkMeterTank::SetData(LPARAM parameter)
{
    if (m_state == MeterState::End) {
        SetLevel(0);
    } else if (parameter && m_state == MeterState::SetUp) {
        const auto& setUp = *reinterpret_cast<const InkMeterKindData*>(parameter);
        m_inkCode = setUp.kind;
        m_markModule = setUp.module;
    } else if (parameter && m_inkCode >= 1 && m_inkCode <= kLastTankInkCode) {
        // The parameter is a plain array here, indexed by the ink code itself: code 3 reads
        // element 3, and element 0 is not used. A code outside the range leaves the level alone.
        SetLevel(reinterpret_cast<const std::int32_t*>(parameter)[m_inkCode]);
    }
}

void CInkMeterSizedTank::SetData(LPARAM parameter)
{
    if (m_state == MeterState::End) {
        SetLevel(0);
        return;
    }
    if (!parameter)
        return;

    const auto& data = *reinterpret_cast<const InkMeterTankData*>(parameter);
    if (m_state == MeterState::SetUp) {
        m_inkCode = data.head;
        m_markModule = data.module;
        m_slotNumber = data.slotNumber;
        // Capped so that the tank cannot outgrow the control: 250 is taken as 100, while 40 gives
        // a tank of 40 percent of the full height.
        m_heightPercent = static_cast<int>(std::min(data.maxLevel, 100u));
        m_bottomAligned = data.option == 1;
        m_clickCommand = data.extra;
        return;
    }

    if (m_inkCode >= 1 && m_inkCode <= kLastLevelledInkCode)
        SetLevel(LevelOfSlot(data, m_slotNumber));
    // The same field chose the alignment at set-up; here it switches the percentage. The flag
    // outlasts the command, since states other than these two do not touch it.
    if (m_state == MeterState::Low)
        m_markFlag = data.option != 0;
    else if (m_state == MeterState::Greyed)
        m_markFlag = false;
    else if (IsHatched())
        ReadGrayMark(data);
}

} // namespace kelv
