// Scoped device contexts and the few drawing operations that the controls share.
#pragma once

#include "platform/handles.h"

#include <windows.h>
#include <initializer_list>
#include <span>

namespace kelv {

using UniquePalette = Unique<HPALETTE, DeleteObject>;

constexpr int kPointsPerInch = 72;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

constexpr int Width(const RECT& rect)
{
    return rect.right - rect.left;
}
constexpr int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}
constexpr RECT Inset(const RECT& rect, int by)
{
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

RECT ClientRect(HWND window);
HFONT FontOf(HWND window);
// Empty for a null bitmap.
SIZE BitmapSize(HBITMAP bitmap);

// An unmirrored memory device context over a bitmap that outlives it.
class BitmapDc : Pinned
{
public:
    BitmapDc(HDC compatibleWith, HBITMAP bitmap);
    ~BitmapDc();
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Puts back every selection, colour, mode and clip of a device context at the end of a scope.
class ScopedDcState : Pinned
{
public:
    explicit ScopedDcState(HDC dc) : m_dc(dc), m_state(SaveDC(dc)) {}
    ~ScopedDcState() { RestoreDC(m_dc, m_state); }

private:
    HDC m_dc;
    int m_state;
};

// A logical palette of at most 256 colours.
UniquePalette CreatePaletteOf(std::span<const RGBQUAD> colors);

// The negative height that asks for a font of that size on the window's screen.
int FontHeightForPoints(HWND window, int points);

// A line leaves out its last point, as GDI's does. An empty or inverted rectangle is not filled.
void DrawLine(HDC dc, COLORREF color, POINT from, POINT to);
void DrawLines(HDC dc, COLORREF color, std::initializer_list<POINT> points);
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
void DrawRectangle(HDC dc, const RECT& rect, COLORREF outline, COLORREF fill);
void DrawEllipse(HDC dc, const RECT& bounds, COLORREF outline, COLORREF fill);
void DrawPolygon(HDC dc, COLORREF outline, COLORREF fill, std::initializer_list<POINT> corners);
// Fills with single pixels of two alternating colours.
void FillChecked(HDC dc, const RECT& rect, COLORREF first, COLORREF second);

} // namespace kelv
