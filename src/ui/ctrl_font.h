#pragma once

#include "platform/handles.h"
#include "ui/base_wnd.h"

namespace kelv {

constexpr wchar_t kDefaultFaceName[] = L"MS Shell Dlg 2";
constexpr int kDefaultPointSize = 8;

// The font and colours of one control. The owner sets m_hWnd and the members, then calls Apply; it also hands the
// colours to the control itself, on WM_CTLCOLORSTATIC.
class CCtrlFont : public CBaseWnd
{
public:
    // Gives the control the font, which is made on the first call and never remade. False without a window.
    bool Apply();

    void SetFaceName(const CString& face) { m_faceName = face; }

    // Sets the background colour and returns a brush of it, which the holder keeps.
    HBRUSH SetBkColor(BYTE red, BYTE green, BYTE blue);

    HFONT Font() const { return m_font.Get(); }
    // Null until SetBkColor.
    HBRUSH Brush() const { return m_brush.Get(); }

    int m_weight = FW_DONTCARE;
    int m_pointSize = kDefaultPointSize;
    bool m_underline = false;
    COLORREF m_textColor = GetSysColor(COLOR_BTNTEXT);
    COLORREF m_backColor = GetSysColor(COLOR_BTNFACE);

private:
    CString m_faceName = kDefaultFaceName;
    UniqueFont m_font;
    UniqueBrush m_brush;
};

// A 10-point font, normal or heavy, for one control.
class CSimpleCtrlFont : public CBaseWnd
{
public:
    // Gives the control the caller's font, or the holder's own when that is null. False without a window.
    bool Apply(HFONT font = nullptr);

    bool m_heavy = false;

private:
    UniqueFont m_font;
};

// A font of that size on the window's screen.
UniqueFont CreateControlFont(HWND window, const wchar_t* face, int points, int weight, bool underline = false);

// WM_SETFONT without a redraw.
void SetControlFont(HWND control, HFONT font);

} // namespace kelv
