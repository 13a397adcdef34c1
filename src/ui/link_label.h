#pragma once

#include "ui/ctrl_font.h"
#include "ui/window_subclass.h"

namespace kelv {

// Makes a static control a link: drawn in the holder's font and colours, as large as its text, and clickable.
class CLinkLabel : public CCtrlFont
{
public:
    void Subclass(HWND window);

    int m_nMaxSize = 0;   // the label grows no wider than this; set it before the text
    UINT m_commandId = 0; // sent to the parent with WM_COMMAND on a click

protected:
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnSetText(const wchar_t* text);
    void OnPaint();

    WindowSubclass m_subclass;
};

} // namespace kelv
