#pragma once

#include "app/resource_module.h"
#include "support/rig.h"
#include "support/screenshot.h"

namespace kelv {

CString BuiltFile(const CString& name);

// A white window to put controls on, with the sample resources as the application's resource module.
class Stage : Pinned
{
public:
    explicit Stage(SIZE size = {400, 300});
    ~Stage();

    // Controls get the identifiers 1, 2, 3... and the dialog font.
    HWND Add(const wchar_t* windowClass, RECT place, DWORD style = 0, const wchar_t* text = L"");
    HWND Window() const { return m_window; }
    HINSTANCE Module() const { return m_resources.Get(); }

    std::vector<WPARAM> commands;
    std::function<void(const DRAWITEMSTRUCT&)> onDrawItem;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ScopedResourceModule m_resources;
    UniqueFont m_font;
    HWND m_window;
    int m_lastId = 0;
};

// The rectangle at (x, y) of that size.
constexpr RECT Place(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

// What the control shows after only the repainting that it has asked for itself.
COLORREF PixelOf(HWND control, int x, int y);

} // namespace kelv
