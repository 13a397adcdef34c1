#include "ui/ctrl_font.h"

#include "ui/gdi.h"

namespace kelv {
namespace {

constexpr int kSimpleFontPoints = 10;

} // namespace

UniqueFont CreateControlFont(HWND window, const wchar_t* face, int points, int weight, bool underline)
{
    return UniqueFont(CreateFontW(FontHeightForPoints(window, points), 0, 0, 0, weight, FALSE, underline, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, face));
}

void SetControlFont(HWND control, HFONT font)
{
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool CCtrlFont::Apply()
{
    if (!m_hWnd)
        return false;
    if (!m_font)
        m_font = CreateControlFont(GetParent(m_hWnd), m_faceName, m_pointSize, m_weight, m_underline);
    SetControlFont(m_hWnd, m_font.Get());
    return true;
}

HBRUSH CCtrlFont::SetBkColor(BYTE red, BYTE green, BYTE blue)
{
    m_backColor = RGB(red, green, blue);
    m_brush.Reset(CreateSolidBrush(m_backColor));
    return m_brush.Get();
}

bool CSimpleCtrlFont::Apply(HFONT font)
{
    if (!m_hWnd)
        return false;
    if (!font && !m_font)
        m_font =
            CreateControlFont(GetParent(m_hWnd), kDefaultFaceName, kSimpleFontPoints, m_heavy ? FW_HEAVY : FW_DONTCARE);
    SetControlFont(m_hWnd, font ? font : m_font.Get());
    return true;
}

} // namespace kelv
