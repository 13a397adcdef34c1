#pragma once

#include "platform/handles.h"

#include <windows.h>

namespace kelv {

// A child window with a class of its own, which takes the place of a dialog's control. The class is registered for as
// long as the object lives, so there is one such window at a time.
class CGraphWndBase : Pinned
{
public:
    static constexpr wchar_t kClassName[] = L"KELVRemainInkViewClass";

    virtual ~CGraphWndBase();

    // A null class name means kClassName, which is then registered. `style` need not have WS_CHILD.
    virtual bool Create(const wchar_t* className, const wchar_t* name, DWORD style, const RECT& place, HWND parent,
                        UINT id);

    // Returns the previous state; false without a window.
    bool Show(bool show);
    // Both are false without a window.
    bool PlaceOver(HWND control);
    bool MoveBy(int dx, int dy);

    HWND Window() const { return m_window; }

    HINSTANCE m_module = nullptr; // of the class and the window

protected:
    virtual bool RegisterWndClass(const WNDCLASSW& windowClass);
    virtual void OnRegisterFailed() {}
    virtual void Paint(HDC dc) = 0;

    // Any thread may call it.
    void Invalidate() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool MoveTo(LONG x, LONG y);

    HWND m_window = nullptr;
    bool m_registered = false;
    bool m_visible = true;
};

} // namespace kelv
