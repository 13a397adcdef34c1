#include "ui/base_wnd.h"

#include "ui/gdi.h"

#include <string>

namespace kelv {

CString CBaseWnd::GetWindowText() const
{
    if (!m_hWnd)
        return {};
    std::wstring text(GetWindowTextLengthW(m_hWnd) + 1, L'\0');
    ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    return CString(text.c_str());
}

void SetWindowTextEllipsis(const CBaseWnd& control, const wchar_t* text)
{
    if (!control.m_hWnd || !text)
        return;

    std::wstring shown = text;
    const ClientDC client(control.m_hWnd);
    const HDC dc = client.Get();
    const SelectedObject font(dc, FontOf(control.m_hWnd));
    const int width = Width(ClientRect(control.m_hWnd));
    for (const wchar_t* cut = text + shown.size(); cut > text;) {
        SIZE extent{};
        if (!GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent)) {
            shown = text;
            break;
        }
        if (extent.cx < width)
            break;
        cut = CharPrevW(text, cut);
        if (cut > text && IS_SURROGATE_PAIR(cut[-1], cut[0]))
            --cut;
        shown.assign(text, cut).append(L"...");
    }
    SetWindowTextW(control.m_hWnd, shown.c_str());
}

RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // Mapping both corners at once keeps left and right in order in a mirrored parent.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace kelv
