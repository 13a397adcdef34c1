/*
 * Paints a tank in an oblique view: the cap, the front with its ink, the side, the edges, the
 * foot, and at last the warning mark with its percentage. Each painting works out one TankShape
 * from the control's size and the level, and hands it to every step, so that all parts agree on
 * where they meet. Later steps paint over earlier ones, so their order matters. Derived styles
 * change the result by replacing the bounds, the front, the body or the place of the mark.
 */
#include "platform/format.h"
#include "ui/gdi.h"
#include "ui/ink_meter/tank_styles.h"

#include <algorithm>

namespace kelv {
namespace {

// Rows of ink that stay visible in the states that show a level, even at level 0.
constexpr int kLeastInkHeight = 3;
constexpr int kPercentPoints = 9;
constexpr int kLeastPercentPoints = 2;
constexpr int kPercentLeftInTank = 7;
constexpr COLORREF kHatchedFrameColor = RGB(192, 192, 192);

// These inks would not be recognised when hatched with black.
bool IsHatchedWithWhite(std::uint32_t inkCode)
{
    constexpr std::uint32_t kInks[] = {kBlackInk, 7, 8, kClearInk};
    return std::ranges::find(kInks, inkCode) != std::end(kInks);
}

void FillClearInk(HDC dc, const RECT& ink)
{
    for (int line = 0; line < Height(ink); ++line) {
        const int grey = 255 - MulDiv(line, 63, Height(ink));
        FillSolid(dc, {ink.left, ink.bottom - line - 1, ink.right, ink.bottom - line}, PALETTERGB(grey, grey, grey));
    }
}

void DrawCap(HDC dc, const TankShape& tank, COLORREF frame)
{
    const int s = tank.capSize;
    const int left = tank.body.left;
    const int right = tank.body.right;
    const int top = tank.body.top - CapHeight(s);
    // The point where the cap's front, top and right faces meet. The highlights along its three
    // edges come last, because each polygon draws a dark frame over them.
    const POINT corner{right - s, top + s};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);

    DrawRectangle(dc, {left, corner.y, corner.x + 1, corner.y + 6 * s / 10 + 1}, frame, face);
    DrawPolygon(dc, frame, face, {{left + s, top}, {right, top}, corner, {left, corner.y}});
    DrawPolygon(dc, frame, GetSysColor(COLOR_BTNSHADOW),
                {corner, {right, top}, {right, top + s / 2}, {corner.x, tank.body.top}});
    DrawLine(dc, highlight, {left + 1, corner.y}, {corner.x + 1, corner.y});
    DrawLine(dc, highlight, corner, {right, top});
    DrawLine(dc, highlight, corner, {corner.x, tank.body.top});
}

void DrawSide(HDC dc, const TankShape& tank, COLORREF frame)
{
    const auto [left, top, right, bottom] = tank.body;
    const int s = tank.capSize;
    const int edge = right - s;
    // A full tank has its level line at the top, and one row less would lift the ink's side above
    // the body.
    const int level = std::max<int>(tank.levelLine - 1, top);
    // The side leans back: its right edge lies capSize higher than its left one. The ink's part is
    // dark and the part above it has the face colour, so the level can be followed around the
    // corner.
    DrawPolygon(dc, frame, GetSysColor(COLOR_BTNSHADOW),
                {{edge, level}, {right, level - s}, {right, bottom - s}, {edge, bottom}});
    DrawPolygon(dc, frame, GetSysColor(COLOR_BTNFACE),
                {{edge, top}, {right, top - s}, {right, level - s}, {edge, level}});
}

void DrawEdges(HDC dc, const TankShape& tank, COLORREF frame)
{
    const auto [left, top, right, bottom] = tank.body;
    const int s = tank.capSize;
    const int edge = right - s;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);

    DrawLine(dc, shadow, {left + 1, top + 1}, {left + 1, bottom + 1});
    DrawLine(dc, shadow, {left + 1, top + 1}, {edge + 1, top + 1});
    DrawLine(dc, shadow, {edge, top + 1}, {right, top - s + 1});
    DrawLine(dc, shadow, {edge, bottom - 1}, {right, bottom - s - 1});
    // Left out for a full or an empty tank, where the line would fall on the body's own edges.
    if (tank.levelLine > top + 2 && tank.levelLine < bottom)
        DrawLine(dc, shadow, {edge + 1, tank.levelLine - 2}, {right, tank.levelLine - s - 1});
    DrawLine(dc, frame, {left, top}, {edge, top});
    DrawLine(dc, GetSysColor(COLOR_BTNHIGHLIGHT), {edge, top + 2}, {edge, bottom});
    // The part of the front edge above the ink is white like the empty front. Without the test, a
    // full tank would get a line running upwards from top + 2.
    if (tank.levelLine > top + 2)
        DrawLine(dc, kWhite, {edge, top + 2}, {edge, std::min<int>(tank.levelLine, bottom)});
}

// The rounded bottom and the shadow that the tank casts.
void DrawFoot(HDC dc, const TankShape& tank, COLORREF frame, COLORREF background)
{
    const auto [left, top, right, bottom] = tank.body;
    const int s = tank.capSize;
    const int edge = right - s;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);

    // The corner is cleared in steps before the new outline is drawn: column 0 from the bottom row
    // on, column 1 from one row lower, column 2 from two rows lower. That is what makes it look
    // round.
    DrawLine(dc, background, {left, bottom}, {edge, bottom});
    for (int i = 0; i < 3; ++i)
        DrawLine(dc, background, {left + i, bottom + i}, {left + i, bottom + 3});
    DrawLine(dc, frame, {left + 1, bottom}, {edge + 1, bottom});
    DrawLine(dc, frame, {left + 2, bottom + 1}, {edge, bottom + 1});
    DrawLine(dc, shadow, {left + 2, bottom}, {edge, bottom});

    // From here on the lines lie outside the body, in the margin that Layout keeps free at the
    // right and below.
    DrawLine(dc, shadow, {left + 3, bottom + 2}, {edge + 1, bottom + 2});
    DrawLine(dc, shadow, {right + 1, top - CapHeight(s) + 1}, {right + 1, bottom - s});
    for (int i = 0; i < 2; ++i)
        DrawLine(dc, shadow, {edge + i - 1, bottom + 2}, {right + 2, bottom - s + i - 1});
}

// Tries 9 points, then 8, and so on. The smallest size is returned even if the text is still too
// large, so the loop always ends and the caller always gets a font.
UniqueFont LargestFontThatFits(HDC dc, const CString& text, const RECT& box)
{
    for (int points = kPercentPoints;; --points) {
        UniqueFont font(CreateFontW(FontHeightForPoints(nullptr, points), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    VARIABLE_PITCH | FF_SWISS, L"Arial"));
        // Declared after the font and so destroyed before it: a font must not be deleted while a
        // DC still has it selected.
        const SelectedObject selection(dc, font.Get());
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        if (points == kLeastPercentPoints || (extent.cx <= Width(box) && extent.cy <= Height(box)))
            return font;
    }
}

} // namespace

void UprightMeter::Draw(HDC dc)
{
    const TankShape tank = Layout();
    DrawCap(dc, tank, FrameColor());
    // A tank flattened to less than two rows is only a cap. It gets no warning mark either, as
    // that is drawn as part of the body.
    if (Height(tank.body) >= 2)
        DrawBody(dc, tank);
}

COLORREF UprightMeter::FrameColor() const
{
    if (!IsHatched())
        return GetSysColor(COLOR_WINDOWTEXT);
    // White would vanish on an opaque white background, so a grey frame is used there, and on
    // black as well.
    return m_opaque && (m_background == kWhite || m_background == kBlack) ? kHatchedFrameColor : kWhite;
}

// The states in which some ink must stay visible. A hatched, greyed or disabled meter may look
// completely empty.
bool UprightMeter::HasLevelState() const
{
    return m_enabled && (m_state == MeterState::Normal || IsLow() || IsEnd());
}

TankShape UprightMeter::Layout() const
{
    const RECT bounds = Bounds();
    TankShape tank;
    tank.bottomAligned = m_bottomAligned;
    // Taken from the whole control and not from Bounds, so the narrow cartridge has the same cap
    // as the wide one. A control of 70 by 100 gives 10 + 1 = 11.
    tank.capSize = std::min(Width(m_client) / 7, Height(m_client) / 10) + 1;

    const int fullHeight = Height(bounds) - CapHeight(tank.capSize) - 2;
    const int height = fullHeight * m_heightPercent / 100;
    tank.spareHeight = fullHeight - height;
    const int top = bounds.top + CapHeight(tank.capSize) + (m_bottomAligned ? tank.spareHeight : 0);
    // The margins hold the cast shadow. At full height the body's bottom is bounds.bottom - 3, and
    // the foot's last row, two lower, is the last one inside the bounds.
    tank.body = {bounds.left + 5, top, bounds.right - 2, top + height - 1};

    // With top 20 and height 80, level 25 gives 20 + 75 * 80 / 100 = 80, which leaves 20 rows of
    // ink. Level 0 gives 100, which the next step raises to 97.
    tank.levelLine = top + (kFullMeter - m_level) * height / kFullMeter;
    if (HasLevelState())
        tank.levelLine = std::min(tank.levelLine, top + height - kLeastInkHeight);
    return tank;
}

void UprightMeter::DrawBody(HDC dc, const TankShape& tank) const
{
    const RECT front = FrontOf(tank);
    const COLORREF frame = FrameColor();
    DrawFront(dc, tank, front);
    DrawLine(dc, frame, {front.left, front.top}, {front.left, front.bottom});
    DrawLine(dc, GetSysColor(COLOR_BTNFACE), {front.left + 1, tank.levelLine}, {front.right, tank.levelLine});
    DrawSide(dc, tank, frame);
    DrawEdges(dc, tank, frame);
    DrawFoot(dc, tank, frame, m_background);
    DrawWarning(dc, tank);
}

void UprightMeter::DrawFront(HDC dc, const TankShape& tank, const RECT& front) const
{
    FillColumn(dc, front, tank.levelLine, m_inkCode);
}

void UprightMeter::FillColumn(HDC dc, const RECT& column, int levelLine, std::uint32_t inkCode) const
{
    RECT ink = column;
    RECT empty = column;
    // Both parts share this edge, so no row is left unpainted between them. An empty tank's level
    // line can lie below the column, hence the limit.
    ink.top = empty.bottom = std::min<int>(levelLine, column.bottom);

    // A disabled meter hides its level: ink and empty part get the same face colour.
    if (!m_enabled) {
        FillSolid(dc, column, GetSysColor(COLOR_BTNFACE));
    } else if (IsHatched()) {
        FillChecked(dc, empty, kBlack, kWhite);
        FillChecked(dc, ink, GetInkColor(inkCode), IsHatchedWithWhite(inkCode) ? kWhite : kBlack);
    } else {
        FillSolid(dc, empty, kWhite);
        if (inkCode == kClearInk)
            FillClearInk(dc, ink);
        else
            FillSolid(dc, ink, GetInkColor(inkCode));
    }
}

// Chooses the mark's size along with its place.
std::optional<MarkPlacement> UprightMeter::PlaceMark(const TankShape& tank, WarningMark& mark) const
{
    const int width = Width(tank.body);
    const WarningMark widest = ChooseMark(width);
    // The mark alone is the answer only when the percentage is switched off. Otherwise places with
    // text are tried first, with the widest mark and then with one low enough to stand beside the
    // text, and the mark alone is the fallback. The result may still be empty, although the mark
    // has been set, so the caller has to test it.
    const auto alone = PlaceMarkAlone(tank, m_client, widest.size.cy, IsGrayMarked() || !m_markFlag);
    if (m_markFlag || !alone) {
        for (const WarningMark& candidate : {widest, ChooseMark(width, MarkHeightBesideText(tank, m_client))}) {
            if (const auto placement = PlaceMarkAndText(tank, m_client, candidate.size.cy, IsLow())) {
                mark = candidate;
                return placement;
            }
        }
    }
    mark = widest;
    return alone;
}

void UprightMeter::DrawWarning(HDC dc, const TankShape& tank) const
{
    if (!IsWarning())
        return;
    WarningMark mark;
    const auto placement = PlaceMark(tank, mark);
    if (!placement)
        return;
    // The mark ends at the tank's right edge. Its height goes through MarkTop, because some styles
    // put it in the tank whatever the placement says.
    BlitMark(dc, mark, {tank.body.right - mark.size.cx, MarkTop(tank, *placement)});
    if (placement->textY && ShowsLowMark())
        DrawPercent(dc, tank, *placement);
}

int UprightMeter::MarkTopInTank(const TankShape& tank) const
{
    return CapHeight(tank.capSize) + 2 + (ShowsLowMark() ? kPercentHeight : 0);
}

void UprightMeter::DrawPercent(HDC dc, const TankShape& tank, const MarkPlacement& placement) const
{
    // The only caller has made sure of textY.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    RECT strip{m_client.left, *placement.textY, m_client.right, *placement.textY + kPercentHeight};
    if (placement.textInTank) {
        // Within the tank's front, also in the narrow cartridge, which does not begin at the control's edge: a strip
        // from that edge would stand out of the tank and over the mark.
        strip.left = std::max<int>(kPercentLeftInTank, tank.body.left + 2);
        strip.right = FrontOf(tank).right;
    }
    // The strip is cleared first, since the text is drawn without a background of its own. In the
    // tank it is always black on white; outside, both colours follow the system's.
    FillSolid(dc, strip, placement.textInTank ? kWhite : GetSysColor(COLOR_BTNFACE));

    const CString text = FormatText(L"%d%%", m_level);
    // Measured against the strip after it has been narrowed to the tank, so a slim tank gets a
    // smaller font.
    const UniqueFont font = LargestFontThatFits(dc, text, strip);
    const SelectedObject selection(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, placement.textInTank ? kBlack : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, text, text.GetLength(), &strip, DT_CENTER);
}

} // namespace kelv
