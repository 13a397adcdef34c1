#pragma once

#include "ui/window_subclass.h"

#include <windows.h>

#include <commctrl.h>

namespace kelv {

// The list that shows the tray icon in a frame while it is switched on, and is empty and dimmed while it is off.
// Without a list, nothing does anything.
class CTrayIconPreviewList
{
public:
    void Initialize(HWND list, HINSTANCE images);
    void ShowEnabled(int selected);
    void ShowDisabled();

    // Follows the focus and the selection, from a WM_NOTIFY's lParam. True when the user has chosen an icon.
    bool OnNotify(LPARAM notification);
    int Selected() const { return m_selected; }

private:
    LRESULT WindowProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint() const;
    void PaintIcon(HDC dc, int image) const;
    void SpreadIcons() const;
    void Refresh() const;
    int ImageCount() const { return ImageList_GetImageCount(m_images); }

    HWND m_list = nullptr;
    HIMAGELIST m_images = nullptr; // The control destroys it.
    WindowSubclass m_subclass;
    int m_selected = 0;
    bool m_isEnabled = false;
    bool m_hasFocus = false;
};

} // namespace kelv
