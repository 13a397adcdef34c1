#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// The root of everything that is bound to a window. On its own it is a plain holder of one control's handle.
// It does not own the window.
class CBaseWnd
{
public:
    CBaseWnd() = default;
    explicit CBaseWnd(HWND window) : m_hWnd(window) {}
    CBaseWnd(const CBaseWnd&) = default;
    CBaseWnd& operator=(const CBaseWnd&) = default;
    virtual ~CBaseWnd() = default;

    // Empty without a window.
    CString GetWindowText() const;

    HWND m_hWnd = nullptr;
};

// Sets the control's text, shortened with "..." as far as it takes to fit the control's width.
void SetWindowTextEllipsis(const CBaseWnd& control, const wchar_t* text);

// The window's rectangle in the client coordinates of its parent.
RECT RectInParent(HWND window);

} // namespace kelv
