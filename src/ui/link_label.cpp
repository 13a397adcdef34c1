/*
 * Makes a static control behave as a link by answering its cursor, text, paint and click messages
 * itself. Setting the text measures it and resizes the window to match; painting later reads the
 * text back from the window. The font and the greatest width must therefore be set before the
 * text.
 */
#include "ui/link_label.h"

#include "common/trace_log.h"
#include "ui/gdi.h"

#include <algorithm>

namespace kelv {

void CLinkLabel::Subclass(HWND window)
{
    if (window)
        m_hWnd = window;
    // The callback holds a plain pointer to this object, which must neither move nor go away while
    // the window is attached.
    m_subclass.Attach(m_hWnd, std::bind_front(&CLinkLabel::WindowProc, this));
}

LRESULT CLinkLabel::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        // Not passed on, because the default handling would put the class's cursor back.
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return 0;
    case WM_SETTEXT:
        OnSetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
        // Stores the text in the window, which is where OnPaint gets it from.
        DefWindowProcW(window, message, wParam, lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONUP:
        // The high word of wParam is 0 for an ordinary command id, which equals BN_CLICKED, so the
        // parent sees a button's click.
        SendMessageW(GetParent(window), WM_COMMAND, m_commandId, lParam);
        return 0;
    default:
        // Not the static control's procedure, which would let the mouse fall through to the dialog.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void CLinkLabel::OnSetText(const wchar_t* text)
{
    CNestLog log(L"CLinkLabel::OnSetText");

    SIZE extent{};
    const ClientDC client(m_hWnd);
    const HDC dc = client.Get();
    // The same font as in OnPaint; with another one the measured size would not suit the drawn
    // text.
    const SelectedObject font(dc, Font());
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    log.Write(L"GetTextExtentPoint32 cx=%d, cy=%d\n", extent.cx, extent.cy);

    RECT onScreen{};
    GetWindowRect(m_hWnd, &onScreen);
    log.Write(L"GetWindowRect right=%d, top=%d, left=%d, bottom=%d\n", onScreen.right, onScreen.top, onScreen.left,
              onScreen.bottom);
    const RECT place = RectInParent(m_hWnd);
    log.Write(L"ScreenToClient x=%d, y=%d\n", place.left, place.top);

    // With a limit of 200, a text 260 wide gives a label of 200, and painting clips the rest. At
    // the initial limit of 0 the label has no width at all.
    const int width = std::min<int>(m_nMaxSize, extent.cx);
    log.Write(L"m_nMaxSize = %d\n", m_nMaxSize);
    log.Write(L"if(m_nMaxSize > size.cx) = %s\n", m_nMaxSize > extent.cx ? L"true" : L"false");
    MoveWindow(m_hWnd, place.left, place.top, width, extent.cy, TRUE);
    log.Write(L"MoveWindow left=%d, top=%d, witdth=%d, height=%d\n", place.left, place.top, width, extent.cy);
    Repaint(m_hWnd, true);
}

void CLinkLabel::OnPaint()
{
    const CString text = GetWindowText();
    const PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    const SelectedObject font(dc, Font());
    SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_backColor);
    // A static control shares its parent's clipping.
    const RECT client = ClientRect(m_hWnd);
    ExtTextOutW(dc, 0, 0, ETO_CLIPPED, &client, text, text.GetLength(), nullptr);
}

} // namespace kelv
