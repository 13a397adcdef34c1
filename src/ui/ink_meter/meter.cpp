/*
 * Holds what the meter styles share: state, level, colours, painting and warning marks. Command
 * records the state, hands the data to the style's SetData and asks for a repaint; Paint later
 * lets the style's Draw fill an off-screen picture and copies it to the window. Unless a
 * background colour was given, that copy leaves out the key colour, so that the parent shows
 * through.
 */
#include "ui/ink_meter/meter.h"

#include "ui/base_wnd.h"
#include "ui/gdi.h"
#include "ui/resource_ids.h"
#include "ui/resources.h"

#include <algorithm>
#include <array>

namespace kelv {
namespace {

// Pixels of exactly this colour vanish in a transparent meter, so a style must not draw with it.
constexpr COLORREF kTransparentKey = RGB(0, 128, 128);
constexpr COLORREF kLightBlack = RGB(192, 192, 192);

// From ink code 1 on.
constexpr COLORREF kInkColors[] = {
    RGB(0, 0, 0),      RGB(0, 174, 239),   RGB(237, 0, 140), RGB(255, 242, 0),   RGB(142, 216, 248), RGB(247, 174, 205),
    RGB(248, 148, 29), RGB(153, 153, 153), RGB(209, 33, 78), RGB(46, 49, 146),   RGB(192, 192, 192), RGB(153, 153, 153),
    RGB(244, 121, 50), RGB(0, 178, 89),    RGB(99, 99, 17),  RGB(135, 231, 176), RGB(77, 77, 77),    RGB(92, 45, 145),
};
static_assert(std::size(kInkColors) == kLastInkCode);

// For the clear ink's gradient on a palette display.
UniquePalette CreateGreyPalette()
{
    constexpr int kGreyCount = 64;
    std::array<RGBQUAD, kGreyCount> greys{};
    for (int i = 0; i < kGreyCount; ++i) {
        // The greys run from 0 to 251 in steps of about 4, as MulDiv(63, 255, 64) is 251.
        const auto grey = static_cast<BYTE>(MulDiv(i, 255, kGreyCount));
        greys[i] = {grey, grey, grey, 0};
    }
    return CreatePaletteOf(greys);
}

void BlitResource(HDC dc, HINSTANCE module, UINT id, POINT position, SIZE size, DWORD operation)
{
    // The temporary DC is gone before the bitmap is deleted, which matters because GDI does not
    // delete a bitmap that is still selected. A bitmap that fails to load draws nothing.
    if (const UniqueBitmap bitmap = LoadBitmapResource(module, id))
        BitBlt(dc, position.x, position.y, size.cx, size.cy, BitmapDc(dc, bitmap.Get()), 0, 0, operation);
}

} // namespace

COLORREF InkColorOfCode(std::uint32_t inkCode)
{
    // Code 0 and codes past the table give black.
    return inkCode >= 1 && inkCode <= kLastInkCode ? kInkColors[inkCode - 1] : kBlack;
}

// The client area is measured once, when the meter is created.
CInkMeter::CInkMeter(HWND window) : m_client(ClientRect(window)), m_background(kTransparentKey), m_window(window) {}

void CInkMeter::Command(std::uint32_t command, MeterState state, LPARAM parameter)
{
    // Both are stored before SetData runs, because the styles' versions of it ask for the state.
    m_command = command;
    m_state = state;
    if (command == QOINK_NO_PERCENT) {
        m_markFlag = false;
    } else if (command == QOINK_LIGHT_BLACK) {
        m_lightBlack = true;
    } else if (command == QOINK_BACKGROUND && parameter) {
        m_opaque = true;
        m_background = *reinterpret_cast<const COLORREF*>(parameter);
    } else if (state != MeterState::Other) {
        SetData(parameter);
    }
    Invalidate();
}

void CInkMeter::Enable(bool enabled)
{
    m_enabled = enabled;
    // Enabling does not bring the level back; it stays 0 until a command sets one.
    if (!enabled)
        m_level = 0;
    Invalidate();
}

void CInkMeter::Invalidate() const
{
    const HWND parent = GetParent(m_window);
    // A transparent meter needs its parent repainted underneath, or pixels of the old picture
    // would remain where the new one has none.
    if (!m_opaque && parent) {
        const RECT place = RectInParent(m_window);
        InvalidateRect(parent, &place, TRUE);
    }
    InvalidateRect(m_window, nullptr, m_opaque);
}

void CInkMeter::Paint(HDC dc)
{
    const int width = Width(m_client);
    const int height = Height(m_client);
    const UniqueBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!bitmap)
        return;
    const BitmapDc picture(dc, bitmap.Get());
    FillSolid(picture, m_client, m_background);
    Draw(picture);

    if (!m_greys)
        m_greys = CreateGreyPalette();
    // The saved state brings back the old palette and layout when the function ends.
    const ScopedDcState state(dc);
    if (m_greys) {
        SelectPalette(dc, m_greys.Get(), TRUE);
        RealizePalette(dc);
    }
    // The percentage must stay readable in a right-to-left dialog.
    SetLayout(dc, 0);
    if (m_opaque)
        BitBlt(dc, 0, 0, width, height, picture, 0, 0, SRCCOPY);
    else
        GdiTransparentBlt(dc, 0, 0, width, height, picture, 0, 0, width, height, kTransparentKey);
}

COLORREF CInkMeter::GetInkColor(std::uint32_t inkCode) const
{
    if (!m_enabled)
        return GetSysColor(COLOR_BTNFACE);
    if (inkCode == kBlackInk && m_lightBlack && IsHatched())
        return kLightBlack;
    return InkColorOfCode(inkCode);
}

void CInkMeter::SetLevel(int level)
{
    m_level = std::clamp(level, 0, kFullMeter);
}

void CInkMeter::ReadGrayMark(const InkMeterTankData& data)
{
    m_grayFlag = data.option != 0;
    m_grayMarkIsEnd = data.extra == 1;
}

WarningMark CInkMeter::ChooseMark(int maxWidth, int maxHeight) const
{
    // m_grayMarkIsEnd can be left over from an earlier hatched state, so a low state has to
    // override it.
    const bool end = !IsLow() && (IsEnd() || m_grayMarkIsEnd);
    UINT id = end ? IDB_INK_END_MARK : IDB_INK_LOW_MARK;
    for (int i = 0; i < INK_MARK_SIZE_COUNT; ++i, id += INK_MARK_SIZE_STEP) {
        const SIZE size = BitmapSize(LoadBitmapResource(m_markModule, id).Get());
        // The first mark that fits is taken, so the order of the resource ids sets the preference.
        // A width of 0 means that the bitmap did not load. If none fits, the id is 0 and BlitMark
        // draws nothing.
        if (size.cx > 0 && size.cx <= maxWidth && size.cy <= maxHeight)
            return {id, size};
    }
    return {};
}

void CInkMeter::BlitMark(HDC dc, const WarningMark& mark, POINT position) const
{
    if (mark.bitmapId == 0)
        return;
    // MERGEPAINT turns the picture white where the mask is black and keeps it where the mask is
    // white. SRCAND then puts the mark's colours on the white, so the two steps cannot be swapped.
    BlitResource(dc, m_markModule, mark.bitmapId + INK_MARK_MASK_OFFSET, position, mark.size, MERGEPAINT);
    BlitResource(dc, m_markModule, mark.bitmapId, position, mark.size, SRCAND);
}

} // namespace kelv
