/*
 * Draws a gauge as half an ellipse whose level runs from 0 at the left end to 100 at the right.
 * The setters store their value in m_look under the lock and ask for a repaint only if it changed.
 * Paint takes a copy of that look and draws from it in layers: face, wedge, needle and icon.
 * kStateLooks tells which layers a state has, and Dial turns a level into points of the ellipse.
 */
#include "statuswindow/panes/sector_graph.h"

#include "app/application.h"
#include "ui/base_wnd.h"
#include "ui/gdi.h"
#include "ui/resource_ids.h"
#include "ui/resources.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelv {
namespace {

constexpr COLORREF kNormalFill = RGB(0, 255, 0);
constexpr COLORREF kLowFill = RGB(255, 255, 0);
constexpr COLORREF kNeutralFill = RGB(153, 153, 153);
constexpr int kFull = 100;
constexpr int kNeedleWidth = 4;
constexpr double kNeedleLength = 0.85;
constexpr int kHubRadius = 7;
constexpr int kIconSize = 32;

// What Paint adds to the face for one state. An iconId of 0 means no icon.
struct StateLook
{
    bool wedge = false;
    bool needle = false;
    UINT iconId = 0;
};

// In the order of CSectorGraph::State.
constexpr StateLook kStateLooks[] = {
    {.needle = true},
    {},
    {.wedge = true, .needle = true},
    {.wedge = true, .needle = true, .iconId = IDI_REMAIN_LOW},
    {.wedge = true, .needle = true, .iconId = IDI_REMAIN_EMPTY},
    {.iconId = IDI_REMAIN_EMPTY},
    {},
};

// The half ellipse within a client area.
class Dial
{
public:
    // The centre lies an eighth of the height above the lower edge. For a client area of 200 by
    // 100 it is (100, 88), with radii 70 and 80.
    explicit Dial(const RECT& client)
        : m_centre{(client.left + client.right) / 2, client.bottom - Height(client) / 8},
          m_radii{Width(client) * 35 / 100, Height(client) * 80 / 100}
    {
    }

    // Fills from the left end up to a level, with the selected pen and brush.
    void DrawSector(HDC dc, int level) const
    {
        // Pie runs counterclockwise from its first point to its second, so it goes from the level
        // back over the top to the left end. Level 0 makes the two points equal and draws nothing.
        const POINT from = PointAt(level);
        const POINT to = PointAt(0);
        // A pie whose ends meet is the whole ellipse.
        if (from.x == to.x && from.y == to.y)
            return;
        Pie(dc, m_centre.x - m_radii.cx, m_centre.y - m_radii.cy, m_centre.x + m_radii.cx + 1,
            m_centre.y + m_radii.cy + 1, from.x, from.y, to.x, to.y);
    }

    void DrawNeedle(HDC dc, int level) const
    {
        const POINT tip = PointAt(level, kNeedleLength);
        const UniquePen pen(CreatePen(PS_SOLID, kNeedleWidth, kBlack));
        // Declared after the pen, so the selection ends before the pen is deleted.
        const SelectedObject selection(dc, pen.Get());
        MoveToEx(dc, m_centre.x, m_centre.y, nullptr);
        LineTo(dc, tip.x, tip.y);
        DrawEllipse(dc, Inset({m_centre.x, m_centre.y, m_centre.x, m_centre.y}, -kHubRadius), kBlack, kBlack);
    }

private:
    // Level 0 maps to the left end, 50 to the top and 100 to the right end. With centre (100, 88)
    // and radii 70 and 80, level 25 gives an angle of -45 degrees and the point (51, 31). The 1.25
    // also makes the whole conditional a double, so the division by kFull keeps its fraction.
    POINT PointAt(int level, double ofRadius = 1) const
    {
        // The least level gets a little more than its share, so that it can be seen.
        const double share = (level == 1 ? 1.25 : level) / kFull;
        const double angle = (share - 0.5) * std::numbers::pi;
        return {std::lround(m_centre.x + std::sin(angle) * m_radii.cx * ofRadius),
                std::lround(m_centre.y - std::cos(angle) * m_radii.cy * ofRadius)};
    }

    POINT m_centre;
    SIZE m_radii;
};

UniqueBrush CreateCheckedBrush()
{
    constexpr WORD kRows[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // The brush keeps its own copy of the pattern, so the bitmap may go at the end of this
    // statement.
    return UniqueBrush(CreatePatternBrush(UniqueBitmap(CreateBitmap(8, 8, 1, 1, kRows)).Get()));
}

void DrawFace(HDC dc, const Dial& dial, CSectorGraph::State state)
{
    const UniqueBrush brush =
        state == CSectorGraph::State::Hatched
            ? CreateCheckedBrush()
            : UniqueBrush(CreateSolidBrush(state == CSectorGraph::State::Neutral ? kNeutralFill : kWhite));
    // Declared after the brush, so the device context lets go of the brush before it is deleted.
    const ScopedDcState saved(dc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, brush.Get());
    dial.DrawSector(dc, kFull);
}

// Needs the face beneath it: the mask combines the colour with the pixels already there, so white
// takes on the colour and black stays black.
void DrawWedge(HDC dc, const Dial& dial, int level, COLORREF color)
{
    const UniqueBrush brush(CreateSolidBrush(color));
    const ScopedDcState saved(dc);
    SetROP2(dc, R2_MASKPEN); // Leaves the outline as it is.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, brush.Get());
    dial.DrawSector(dc, level);
}

} // namespace

bool CSectorGraph::Create(HWND dialog, UINT placeholderId, DWORD style)
{
    const HWND placeholder = GetDlgItem(dialog, static_cast<int>(placeholderId));
    if (!placeholder || !Create(nullptr, L"CSectorGraph", style, ClientRect(placeholder), dialog, placeholderId))
        return false;
    // Reached only once the new window exists, so a failed creation leaves the placeholder
    // visible.
    ShowWindow(placeholder, SW_HIDE);
    PlaceOver(placeholder);
    ShowWindow(Window(), SW_SHOW);
    return true;
}

template <typename Value>
void CSectorGraph::Change(Value Look::* member, Value value)
{
    // Held over both the comparison and the store, so that two threads cannot mix their changes.
    const std::scoped_lock lock(m_lock);
    if (std::exchange(m_look.*member, value) != value)
        Invalidate();
}

void CSectorGraph::SetLevels(std::span<const std::int32_t> levels)
{
    // Fewer than two levels count as full, which also keeps min from getting an empty range. {50,
    // 80, 30} gives 30, and {5, 120} is limited to 100.
    Change(&Look::level, levels.size() < 2 ? kFull : std::clamp(std::ranges::min(levels.subspan(1)), 0, kFull));
}

void CSectorGraph::SetState(State state, bool on)
{
    Change(&Look::state, on ? state : State::Normal);
}

void CSectorGraph::SetLowThreshold(int level)
{
    Change(&Look::lowThreshold, level);
}

void CSectorGraph::Paint(HDC dc)
{
    // The lock is held for the copy only. One picture thus shows one consistent look, and a setter
    // on another thread does not wait for the drawing.
    const Look look = [this] {
        const std::scoped_lock lock(m_lock);
        return m_look;
    }();
    // The state is the index, so a new State needs its row at the same place in the table.
    const StateLook& parts = kStateLooks[static_cast<std::size_t>(look.state)];
    const RECT client = ClientRect(Window());
    const Dial dial(client);

    FillSolid(dc, client, kWhite);
    DrawFace(dc, dial, look.state);
    // With the initial threshold of 0 no visible wedge gets the low colour, since level 0 draws
    // none.
    if (parts.wedge)
        DrawWedge(dc, dial, look.level, look.level <= look.lowThreshold ? kLowFill : kNormalFill);
    if (parts.needle)
        dial.DrawNeedle(dc, look.level);
    DrawMark(dc, parts.iconId, client);
}

void CSectorGraph::DrawMark(HDC dc, UINT iconId, const RECT& client)
{
    // The icon is loaded again only when its id changes. These two members are used in painting
    // alone, and so are not under the lock.
    if (std::exchange(m_loadedIconId, iconId) != iconId)
        m_icon = iconId ? LoadIconResource(GetApp().ResourceHandle(), iconId, {kIconSize, kIconSize}) : UniqueIcon();
    // The icon is centred across and sits a little above the middle: in an area of 200 by 100 its
    // corner is at (84, 30).
    if (m_icon)
        DrawIconEx(dc, (Width(client) - kIconSize) / 2, (Height(client) - kIconSize) / 2 * 90 / 100, m_icon.Get(), 0, 0,
                   0, nullptr, DI_NORMAL);
}

} // namespace kelv
