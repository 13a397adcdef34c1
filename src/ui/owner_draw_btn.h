#pragma once

#include "ui/ctrl_font.h"
#include "ui/window_subclass.h"

namespace kelv {

// Draws a BS_OWNERDRAW push button: classic and three-dimensional with an icon that can blink, or flat with hover
// colours and an administrator shield. The dialog passes the button's WM_DRAWITEM to DrawItem.
class COwnerDrawBtn : public CBaseWnd
{
public:
    static constexpr UINT_PTR kBlinkTimerId = 21;

    void Subclass(HWND window);
    virtual void DrawItem(const DRAWITEMSTRUCT& item);

    // The icon of the classic look, from the image module; 0 for none. Turns blinking off.
    HICON SetIcon(UINT id, int width, int height, int margin);
    void SetBlinkIcons(UINT id, UINT blinkId, int width, int height, int margin, UINT milliseconds);
    void StartBlink();
    void StopBlink();

    // The caption: as given, by its key in the strings file, or by its number in the resource module.
    void SetText(const CString& text);
    void LoadResString(const CString& key);
    void LoadText(UINT stringId);
    CString GetText() const { return m_text; }

    void SetFaceName(const CString& face) { m_faceName = face; }
    // Gives the button the font, which is made on the first call and never remade. False without a window.
    bool ApplyFont();

    // Gives the classic look an amber face, unless it has a face brush.
    void EnsureFaceBrush();

    int m_weight = FW_DONTCARE;
    int m_pointSize = kDefaultPointSize;
    UniqueBrush m_faceBrush; // of the classic look; null for the button face
    bool m_flat = false;
    COLORREF m_flatColor = 0;
    bool m_shield = false;
    float m_shieldScale = 1.0f;

private:
    LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawFlat(const DRAWITEMSTRUCT& item);
    void DrawClassic(const DRAWITEMSTRUCT& item) const;
    void DrawCaption(const DRAWITEMSTRUCT& item) const;
    void DrawButtonIcon(const DRAWITEMSTRUCT& item) const;
    void DrawShield(const DRAWITEMSTRUCT& item);

    CString m_text;
    CString m_faceName = kDefaultFaceName;
    UniqueFont m_font;
    UniqueIcon m_icon;
    UniqueIcon m_blinkIcon;
    SIZE m_iconSize{};
    int m_iconMargin = 0;
    UINT m_blinkInterval = 0;
    bool m_blinkPhase = false;
    bool m_hover = false;
    WindowTimer m_blinkTimer{kBlinkTimerId};
    WindowSubclass m_subclass;
};

} // namespace kelv
