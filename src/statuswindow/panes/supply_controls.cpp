/*
 * Small helpers that colour, read and update controls for several panes; the white brush they use
 * is a stock object, which nobody has to delete.
 */
#include "statuswindow/panes/supply_controls.h"

#include "app/application.h"
#include "ui/picture_ctrl.h"

namespace kelv {
namespace {

HBRUSH WhiteBrush()
{
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

} // namespace

HBRUSH TextOnWhite(HDC dc, COLORREF color)
{
    SetTextColor(dc, color);
    return WhiteBrush();
}

CString TextOfControl(HWND control)
{
    return CBaseWnd(control).GetWindowText();
}

void UpdateText(HWND control, const CString& text)
{
    // The control itself is asked for its text, so a change made past this function is noticed
    // too.
    if (control && TextOfControl(control) != text)
        SetWindowTextW(control, text);
}

void BindBitmapPicture(CPictureCtrl& picture, HWND control, SIZE size)
{
    picture.Subclass(control, true);
    picture.SetFolder(GetApp().GetImageFolder());
    picture.m_module = GetApp().ResourceHandle();
    picture.m_imageSize = size;
    picture.m_backgroundBrush = WhiteBrush();
}

} // namespace kelv
