// Everything that is drawn in an inset well: the two multi-ink styles and the well bar.
#include "ui/ink_meter/bar_styles.h"

#include "ui/gdi.h"
#include "ui/ink_meter/tank_styles.h"

#include <algorithm>

namespace kelv {
namespace {

// Ramp indexes run from 0 to kLastRampColor; RampColor divides by the size, so index 0 gives the
// shadow colour exactly.
constexpr int kRampSize = 32;
constexpr int kLastRampColor = kRampSize - 1;
constexpr int kWellRings = 18;
constexpr int kWellBarIndent = 3;
// With three rows a bar still has one row of plain ink between its top and bottom edge lines.
constexpr int kLeastBevelled = 3;
constexpr COLORREF kGreyedColor = RGB(165, 165, 165);

// The margins take 7 columns, so a client 8 wide keeps a single column; one of 7 or less is used
// whole, since the result would be empty.
RECT Narrowed(RECT client)
{
    if (Width(client) > 7) {
        client.left += 3;
        client.right -= 4;
    }
    return client;
}

// From the button shadow towards the button face.
COLORREF RampColor(int index)
{
    const COLORREF from = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF to = GetSysColor(COLOR_BTNFACE);
    // The extra step of 1 away from `a` makes up for the last index being 31 of 32: from 160 to
    // 240, index 31 gives 160 + 31 * 81 / 32 = 238. Equal channels stay equal, because index / 32
    // is 0 for all ramp indexes.
    const auto channel = [index](int a, int b) { return a + index * (b - a + (b < a ? -1 : 1)) / kRampSize; };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

// Each ring covers all that is inside it, which leaves its top and left lines showing and fills the middle.
template <typename RampIndexOfRing>
void DrawWell(HDC dc, const RECT& well, int rings, RampIndexOfRing rampIndex)
{
    for (int ring = 0; ring < rings; ++ring)
        FillSolid(dc, {well.left + ring, well.top + ring, well.right, well.bottom}, RampColor(rampIndex(ring)));
}

// Whitens every other pixel.
void CoverWithHatch(HDC dc, const RECT& area)
{
    for (int y = area.top; y < area.bottom; ++y) {
        // The start makes x and y both even or both odd, so the pattern hangs on the coordinates
        // and not on the area's corner: with left 3, row 2 starts at 4 and row 3 at 3.
        for (int x = area.left + (area.left + y) % 2; x < area.right; x += 2)
            SetPixelV(dc, x, y, kWhite);
    }
}

COLORREF Shade(COLORREF color, int change)
{
    const auto channel = [change](int value) { return std::clamp(value + change, 0, 255); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// An empty bar, as at level 0 in the set-up state, leaves the well untouched.
void DrawBar(HDC dc, const RECT& bar, COLORREF ink, bool isEnd)
{
    if (IsRectEmpty(&bar))
        return;
    // Each shade is derived from the one before and clamped on the way, so the order matters: a
    // channel of 200 gives 182, 255, 141, 255 and 97, whereas 200 - 48 would have made `mid` 152.
    const COLORREF dark = Shade(ink, -18);
    const COLORREF light = Shade(dark, 84);
    const COLORREF mid = Shade(light, -114);
    const COLORREF high = Shade(mid, 123);
    const COLORREF deep = Shade(high, -158);
    const int left = bar.left;
    const int top = bar.top;
    const int right = bar.right - 1;
    const int bottom = bar.bottom - 1;

    FillSolid(dc, bar, ink);
    DrawLine(dc, light, {left, top}, {left, bar.bottom});
    DrawLine(dc, mid, {right, top}, {right, bar.bottom});
    const bool bevelled = Height(bar) >= kLeastBevelled;
    if (bevelled) {
        DrawLine(dc, light, {left, top}, {right, top});
        DrawLine(dc, mid, {left, bottom}, {right, bottom});
        // The corner pixels come after the edge lines, which run through them.
        SetPixelV(dc, left, top, high);
        SetPixelV(dc, right, bottom, deep);
        SetPixelV(dc, right, top, dark);
        SetPixelV(dc, left, bottom, dark);
    }
    // This line runs up the left edge, over the light one, and along the row above the bar, so it
    // has to be drawn last.
    if (isEnd || !bevelled)
        DrawLines(dc, GetSysColor(COLOR_BTNSHADOW), {{left, bottom}, {left, top - 1}, {bar.right, top - 1}});
}

} // namespace

// The state decides what the parameter is. In the hatched state it is a plain number that must not
// be dereferenced; in the end state it is not read at all.
void CInkMeterBars::SetData(LPARAM parameter)
{
    const auto* const data = reinterpret_cast<const InkMeterPackData*>(parameter);
    if (IsHatched()) {
        m_grayFlag = parameter != kNoGrayMark;
        if (parameter == kGrayMarkLow || parameter == kGrayMarkEnd)
            m_grayMarkIsEnd = parameter == kGrayMarkEnd;
    } else if (IsEnd()) {
        SetLevel(0);
    } else if (data && m_state == MeterState::SetUp) {
        // The ink codes are copied because the data can be read only during the message. A
        // negative count gives no inks, and one above 16 is cut to 16.
        m_inkCodes.assign(data->values, data->values + std::clamp<int>(data->count, 0, kMaxMeterInks));
        m_markModule = data->module;
        SetLevel(0);
    } else if (data && !m_inkCodes.empty()) {
        // The number of levels read is the number of inks from set-up, not the `count` of this
        // message. The test for ink codes keeps the span from being empty.
        SetLevel(ShownLevel({data->values, m_inkCodes.size()}));
    }
}

int CInkMeterBars::ShownLevel(std::span<const std::int32_t> levels) const
{
    return std::ranges::min(levels);
}

void CInkMeterBars::Draw(HDC dc)
{
    const RECT well = Narrowed(m_client);
    // The ring count is capped by the well's size so that the innermost rectangle keeps at least
    // one pixel. The last of 18 rings has index 17 * 31 / 36 = 14, so this well stops before the
    // middle of the ramp.
    DrawWell(dc, well, std::min({kWellRings, Width(well), Height(well)}),
             [](int ring) { return ring * kLastRampColor / (2 * kWellRings); });
    DrawBars(dc, well);
    if (IsWarning()) {
        const WarningMark mark = ChooseMark(Width(well));
        BlitMark(dc, mark, MarkPosition(well, mark.size));
    }
}

void CInkMeterBars::DrawBars(HDC dc, const RECT& well) const
{
    if (!m_enabled)
        return;
    if (IsHatched()) {
        CoverWithHatch(dc, Inset(well, 1));
        return;
    }

    const int bottom = well.bottom - 1;
    const int leastHeight = m_state == MeterState::SetUp ? 0 : 1;
    // One row of the well stays free above a full bar and one below: in a well from 0 to 52, half
    // level gives 51 - 50 / 2 = 26 and full level gives 1. After set-up, level 0 still shows one
    // row.
    const int top = bottom - std::max<int>((bottom - well.top - 1) * m_level / kFullMeter, leastHeight);
    const int count = static_cast<int>(m_inkCodes.size());
    for (int bar = 0; bar < count; ++bar) {
        // In a well from 3 to 96, two inks get the columns 3 to 48 and 49 to 95, right ends
        // excluded, which leaves one column of the well between them. Without inks the loop does
        // not run, so nothing is divided by zero.
        const int left = well.left + bar * (well.right - 1) / count - (bar > 0 ? 1 : 0);
        const int right = (bar + 1) * (well.right - 1) / count + (bar + 1 < count ? 1 : 0);
        DrawBar(dc, {left, top, right, bottom}, GetInkColor(m_inkCodes[bar]), IsEnd());
    }
}

POINT CInkMeterBars::MarkPosition(const RECT& well, SIZE mark) const
{
    return {(well.right - mark.cx) / 2 + (m_inkCodes.size() != 1 ? 5 : 0), 2};
}

// The hatched state leaves the well bare here, and the check for ink codes has to precede the call
// of front().
void CInkMeterBars2::DrawBars(HDC dc, const RECT& well) const
{
    if (IsHatched() || m_inkCodes.empty())
        return;
    int length = Width(well) * m_level / kFullMeter;
    if (length < 1 && m_state == MeterState::SetUp)
        return;
    if (length < 1)
        length = 2;

    const RECT bar{well.left, well.top + 1, well.left + length, well.bottom - 1};
    FillSolid(dc, bar, GetInkColor(m_inkCodes.front()));
    // The outline goes along the top, down the right end and back along the bottom; the left end
    // stays open.
    DrawLines(dc, GetSysColor(COLOR_BTNSHADOW),
              {{bar.left, bar.top},
               {bar.right - 1, bar.top},
               {bar.right - 1, bar.bottom - 1},
               {bar.left - 1, bar.bottom - 1}});
}

POINT CInkMeterBars2::MarkPosition(const RECT&, SIZE mark) const
{
    return {(Width(m_client) - mark.cx) / 2, (Height(m_client) - mark.cy) / 2};
}

// The greyed state goes on showing the mark that the hatched state before it had.
bool CInkMeterWellBar::IsLow() const
{
    return m_state == MeterState::Greyed ? m_grayFlag && !m_grayMarkIsEnd : CInkMeter::IsLow();
}

bool CInkMeterWellBar::IsEnd() const
{
    return m_state == MeterState::Greyed ? m_grayFlag && m_grayMarkIsEnd : CInkMeter::IsEnd();
}

void CInkMeterWellBar::Draw(HDC dc)
{
    const RECT body = Narrowed(m_client);
    const RECT well{body.left + kWellBarIndent, body.top, body.right, body.bottom};
    if (m_state == MeterState::Greyed) {
        DrawGreyed(dc, well);
    } else {
        const int side = std::min(Width(well), Height(well));
        // Only side / 2 rings are drawn, so the divisor stays above zero. With a side of 20, ring
        // 5 gets index 20, and from ring 7 on the index is held at 31.
        DrawWell(dc, well, side / 2,
                 [side](int ring) { return std::min(kLastRampColor, 2 * (kLastRampColor * ring / (side - ring))); });
        RECT bar = Inset(well, 1);
        if (!IsHatched()) {
            const int leastHeight = m_state == MeterState::SetUp ? 0 : 1;
            bar.top = bar.bottom - std::max(Height(bar) * m_level / kFullMeter, leastHeight);
            DrawBar(dc, bar, GetInkColor(m_inkCode), IsEnd());
        } else if (m_enabled) {
            CoverWithHatch(dc, bar);
        }
    }
    // The level line is measured on the body, not on the inset bar, so it can differ slightly from
    // the bar's top.
    DrawWarning(dc, {.body = body,
                     .levelLine = static_cast<int>(body.top) + (kFullMeter - m_level) * Height(body) / kFullMeter,
                     .bottomAligned = m_bottomAligned});
}

void CInkMeterWellBar::DrawGreyed(HDC dc, const RECT& well) const
{
    DrawRectangle(dc, well, GetSysColor(COLOR_BTNSHADOW), kGreyedColor);
    if (!m_enabled)
        return;
    RECT ink = Inset(well, 1);
    // The last level stays visible as a button-face area at least three rows high, even at level
    // 0.
    ink.top = ink.bottom - std::max(Height(ink) * m_level / kFullMeter, kLeastBevelled);
    FillSolid(dc, ink, GetSysColor(COLOR_BTNFACE));
}

} // namespace kelv
