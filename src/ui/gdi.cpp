#include "ui/gdi.h"

#include <algorithm>

namespace kelv {
namespace {

// Draws with the device context's own pen and brush, so that no object has to be made.
class SolidTools
{
public:
    SolidTools(HDC dc, COLORREF outline, COLORREF fill)
        : m_pen(dc, GetStockObject(DC_PEN)), m_brush(dc, GetStockObject(DC_BRUSH))
    {
        SetDCPenColor(dc, outline);
        SetDCBrushColor(dc, fill);
    }

private:
    SelectedObject m_pen;
    SelectedObject m_brush;
};

HBRUSH SolidBrush(HDC dc, COLORREF color)
{
    SetDCBrushColor(dc, color);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

} // namespace

RECT ClientRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap)
        GetObjectW(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

BitmapDc::BitmapDc(HDC compatibleWith, HBITMAP bitmap)
    : m_dc(CreateCompatibleDC(compatibleWith)), m_previous(SelectObject(m_dc, bitmap))
{
    SetLayout(m_dc, 0);
}

BitmapDc::~BitmapDc()
{
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
}

UniquePalette CreatePaletteOf(std::span<const RGBQUAD> colors)
{
    struct
    {
        WORD version = 0x300;
        WORD count = 0;
        PALETTEENTRY entries[256]{};
    } palette;
    for (const RGBQUAD& color : colors.first(std::min(colors.size(), std::size(palette.entries))))
        palette.entries[palette.count++] = {color.rgbRed, color.rgbGreen, color.rgbBlue, 0};
    return UniquePalette(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette)));
}

int FontHeightForPoints(HWND window, int points)
{
    return -MulDiv(points, GetDeviceCaps(ClientDC(window).Get(), LOGPIXELSY), kPointsPerInch);
}

void DrawLine(HDC dc, COLORREF color, POINT from, POINT to)
{
    DrawLines(dc, color, {from, to});
}

void DrawLines(HDC dc, COLORREF color, std::initializer_list<POINT> points)
{
    const SolidTools tools(dc, color, color);
    Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    if (!IsRectEmpty(&rect))
        FillRect(dc, &rect, SolidBrush(dc, color));
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color)
{
    FrameRect(dc, &rect, SolidBrush(dc, color));
}

void DrawRectangle(HDC dc, const RECT& rect, COLORREF outline, COLORREF fill)
{
    const SolidTools tools(dc, outline, fill);
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void DrawEllipse(HDC dc, const RECT& bounds, COLORREF outline, COLORREF fill)
{
    const SolidTools tools(dc, outline, fill);
    Ellipse(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void DrawPolygon(HDC dc, COLORREF outline, COLORREF fill, std::initializer_list<POINT> corners)
{
    const SolidTools tools(dc, outline, fill);
    Polygon(dc, corners.begin(), static_cast<int>(corners.size()));
}

void FillChecked(HDC dc, const RECT& rect, COLORREF first, COLORREF second)
{
    if (IsRectEmpty(&rect))
        return;
    constexpr WORD kRows[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const UniqueBitmap pattern(CreateBitmap(8, 8, 1, 1, kRows));
    const UniqueBrush brush(CreatePatternBrush(pattern.Get()));
    const ScopedDcState state(dc);
    SetTextColor(dc, first);
    SetBkColor(dc, second);
    FillRect(dc, &rect, brush.Get());
}

} // namespace kelv
