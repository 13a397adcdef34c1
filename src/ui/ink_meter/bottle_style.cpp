/*
 * Draws the meter as a glass box in oblique view, with ink standing in it up to the level. Box
 * turns the client area into the corners of the bottom, and everything higher is reached by moving
 * those corners up. The picture is painted from back to front, so later steps cover lines and
 * areas of earlier ones and their order counts. The hatched state swaps the colours and stripes
 * the ink faces, but keeps the geometry.
 */
#include "ui/gdi.h"
#include "ui/ink_meter/tank_styles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelv {
namespace {

constexpr COLORREF kHatchedGlass = RGB(200, 200, 200);
constexpr COLORREF kHatchedLine = RGB(155, 155, 155);

// Coordinates stay fractional until they become a POINT, which cuts the fraction off. Since y
// grows downwards, Above subtracts.
struct Point
{
    double x;
    double y;

    Point Above(double height) const { return {x, y - height}; }
    operator POINT() const { return {static_cast<LONG>(x), static_cast<LONG>(y)}; }
};

// A box seen from above one of its upright edges, filling the control.
struct Box
{
    explicit Box(const RECT& client)
    {
        constexpr double kWideAngle = std::numbers::pi / 8;
        constexpr double kNarrowAngle = std::numbers::pi / 3;
        const double width = client.right - 1;
        const double floor = client.bottom;
        // The wide side is four times as long as the narrow one, and this length makes their
        // horizontal reaches add up to the width: for 100 they are about 81 and 19.
        const double wideSide = 4 * width / (4 * std::cos(kWideAngle) + std::sin(kNarrowAngle));
        wide = {wideSide * std::cos(kWideAngle), wideSide * std::sin(kWideAngle)};
        narrow = {wideSide / 4 * std::sin(kNarrowAngle), wideSide / 4 * std::cos(kNarrowAngle)};
        // This height puts the top of the rear corner at y = 1, just inside the control.
        height = floor - 1 - narrow.y - wide.y;
        left = {0, floor - narrow.y};
        front = {narrow.x, floor};
        right = {width, floor - wide.y};
        back = {wide.x, floor - narrow.y - wide.y};
    }

    // The bounds of an ellipse on the top face, between two points given as fractions of its two sides.
    RECT TopEllipse(double narrowLeft, double wideLeft, double narrowRight, double wideRight) const
    {
        const double top = front.y - height;
        // A larger fraction lies further back and so higher up, which is why the upper edge takes
        // the right-hand fractions and the lower edge the left-hand ones.
        const POINT from =
            Point{narrow.x * narrowLeft + wide.x * wideLeft, top - narrow.y * narrowRight - wide.y * wideRight};
        const POINT to =
            Point{narrow.x * narrowRight + wide.x * wideRight, top - narrow.y * narrowLeft - wide.y * wideLeft};
        return {from.x, from.y, to.x, to.y};
    }

    Point wide, narrow; // how far the two sides reach across and up
    double height;
    Point left, front, right, back; // the corners of the bottom
};

// `change` must return 0 to 255, because RGB keeps only the low byte of each channel. Tint caps
// its result, and Fade maps 0 to 50 and 255 to 205.
template <typename Change>
COLORREF MapChannels(COLORREF color, Change change)
{
    return RGB(change(GetRValue(color)), change(GetGValue(color)), change(GetBValue(color)));
}

int Tint(int channel)
{
    return std::min(channel + 150, 255);
}

int Fade(int channel)
{
    return channel * 155 / 255 + 50;
}

// Upright lines over the bottom edge between two corners, from the ink's colour at `from` to its tint at `to`.
void FillInkFace(HDC dc, Point from, Point to, double depth, COLORREF ink, bool hatched)
{
    // With 8 bits per pixel or fewer the face is filled with the plain ink colour, without
    // gradient or stripes.
    const bool graded = GetDeviceCaps(dc, BITSPIXEL) > 8;
    const int first = static_cast<int>(from.x);
    const int count = std::abs(static_cast<int>(to.x) - first);
    for (int line = 0; line < count; ++line) {
        const int x = to.x > from.x ? first + line : first - line;
        const Point foot{static_cast<double>(x), from.y + (to.y - from.y) * line / count};
        COLORREF color = ink;
        if (graded && hatched && x % 2 != 0)
            color = kHatchedLine;
        else if (graded)
            color = MapChannels(ink, [&](int channel) { return channel + (Tint(channel) - channel) * line / count; });
        DrawLine(dc, color, foot, foot.Above(depth));
    }
}

} // namespace

// The end level is set after the base class has read the data, so that it prevails. Being above 0,
// it makes Draw show a tinted ink surface instead of a glass one.
void CInkMeterBottle::SetData(LPARAM parameter)
{
    CInkMeterSizedTank::SetData(parameter);
    if (IsEnd())
        SetLevel(1);
}

void CInkMeterBottle::Draw(HDC dc)
{
    const Box box(m_client);
    const double height = box.height;
    const double depth = height * m_level / kFullMeter;
    const COLORREF glass = IsHatched() ? kHatchedGlass : kWhite;
    const COLORREF line = IsHatched() ? kHatchedLine : kBlack;
    const COLORREF ink = IsHatched() ? MapChannels(GetInkColor(m_inkCode), Fade) : GetInkColor(m_inkCode);
    const auto drawSection = [&](double above, COLORREF fill) {
        DrawPolygon(dc, line, fill,
                    {box.left.Above(above), box.front.Above(above), box.right.Above(above), box.back.Above(above)});
    };
    // The first corner is repeated at the end so that the line drawn from this list closes.
    const std::initializer_list<POINT> outline = {
        box.left, box.left.Above(height), box.back.Above(height), box.right.Above(height), box.right, box.front,
        box.left};

    DrawPolygon(dc, line, glass, outline);
    FillInkFace(dc, box.front, box.left, depth, ink, IsHatched());
    FillInkFace(dc, box.front, box.right, depth, ink, IsHatched());
    // At full level the ink surface would coincide with the top face, so it is left out along with
    // the rear edge above it.
    if (m_level < kFullMeter) {
        DrawLine(dc, kHatchedLine, box.back.Above(depth), box.back.Above(height));
        drawSection(depth, m_level > 0 ? MapChannels(ink, Tint) : glass);
    }
    drawSection(height, glass);
    DrawLine(dc, line, box.front, box.front.Above(height));
    // The outline is drawn again because the ink faces have painted over parts of it.
    DrawLines(dc, line, outline);

    DrawEllipse(dc, box.TopEllipse(1. / 4, 2. / 30, 3. / 4, 4. / 30), ink, ink);
    // The smaller glass ellipse goes on top of the ink-coloured one, so the order of the two
    // matters.
    DrawEllipse(dc, box.TopEllipse(1. / 2, 3. / 30, 5. / 8, 4. / 30), glass, glass);

    if (IsWarning()) {
        const WarningMark mark = ChooseMark(m_client.right);
        BlitMark(dc, mark, {m_client.right - mark.size.cx, m_client.bottom - mark.size.cy});
    }
}

} // namespace kelv
