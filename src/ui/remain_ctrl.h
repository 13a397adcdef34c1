#pragma once

#include "ui/base_wnd.h"
#include "ui/window_subclass.h"

#include <span>

namespace kelv {

enum class BarDirection { LeftToRight, TopToBottom, RightToLeft, BottomToTop };

// Makes a static control a bar, for progress or a remaining amount. The owner sets the members, then calls UpdateBar.
class CRemainCtrl : public CBaseWnd
{
public:
    explicit CRemainCtrl(BarDirection direction = BarDirection::LeftToRight) : m_direction(direction) {}

    void Subclass(HWND window);
    void UpdateBar(bool redraw);

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    COLORREF m_barColor = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF m_backColor = GetSysColor(COLOR_WINDOW);

protected:
    virtual void Draw(HDC dc);
    virtual void OnSize();

private:
    LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    BarDirection m_direction;
    RECT m_client{};
    RECT m_filled{};
    RECT m_unfilled{};
    WindowSubclass m_subclass;
};

// A bar for the lowest of several levels, in steps of ten, that can carry a warning icon.
class CRemainIconCtrl : public CRemainCtrl
{
public:
    using CRemainCtrl::CRemainCtrl;

    // Shows the lowest level, or a full bar when there is none.
    void SetLevels(std::span<const int> levels);
    // Takes the icon away and colours the bar by its level.
    void Reset();
    // A full, grey bar.
    void Complete();
    void ShowEmptyIcon();
    void ShowLowIcon();

    HINSTANCE m_iconModule = nullptr; // null for the application's image module
    int m_threshold = 0;              // a level at or below it has the warning colour

protected:
    void Draw(HDC dc) override;

private:
    UINT m_iconId = 0;
    int m_iconTop = 0;
    int m_roundedLevel = 0;
};

} // namespace kelv
