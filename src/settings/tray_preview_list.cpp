#include "settings/tray_preview_list.h"

#include "settings/resource_ids.h"
#include "ui/gdi.h"
#include "ui/notification.h"
#include "ui/resources.h"

#include <functional>

namespace kelv {
namespace {

constexpr int kIconSize = 32;
constexpr int kMostWithoutScrolling = 3;

// One pixel each. The outer ones mark the chosen icon, and the inner ones join them while the list has the focus.
constexpr int kFrames = 5;
constexpr int kInnerFrames = 3;

COLORREF Blend(COLORREF a, COLORREF b)
{
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

} // namespace

void CTrayIconPreviewList::Initialize(HWND list, HINSTANCE images)
{
    m_list = list;
    if (!list)
        return;
    m_subclass.Attach(list, std::bind_front(&CTrayIconPreviewList::WindowProc, this));
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE) & ~(LVS_TYPEMASK | LVS_AUTOARRANGE);
    SetWindowLongPtrW(list, GWL_STYLE, style | LVS_SINGLESEL);

    // The default depth is 16 colours without a mask: the icon would lose its colours and its blended edges.
    m_images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (const UniqueIcon icon = LoadIconResource(images, IDI_PREF_TRAY_ICON, {kIconSize, kIconSize}))
        ImageList_AddIcon(m_images, icon.Get());
    ListView_SetImageList(list, m_images, LVSIL_NORMAL);
}

void CTrayIconPreviewList::ShowEnabled(int selected)
{
    m_selected = selected;
    m_isEnabled = true;
    if (!m_list)
        return;
    ListView_DeleteAllItems(m_list);
    ListView_SetBkColor(m_list, GetSysColor(COLOR_WINDOW));
    for (int image = 0; image < ImageCount(); ++image) {
        const LVITEMW item{.mask = LVIF_IMAGE | LVIF_STATE,
                           .iItem = image,
                           .state = image == selected ? LVIS_SELECTED : 0U,
                           .stateMask = LVIS_SELECTED,
                           .iImage = image};
        ListView_InsertItem(m_list, &item);
    }
    if (ImageCount() <= kMostWithoutScrolling)
        SpreadIcons();
    Refresh();
}

void CTrayIconPreviewList::SpreadIcons() const
{
    SetWindowLongPtrW(m_list, GWL_STYLE, GetWindowLongPtrW(m_list, GWL_STYLE) | LVS_NOSCROLL);
    const RECT room = ClientRect(m_list);
    const int gap = (Width(room) - kIconSize * ImageCount()) / (ImageCount() + 1);
    for (int image = 0; image < ImageCount(); ++image)
        ListView_SetItemPosition(m_list, image, gap + (gap + kIconSize) * image, (Height(room) - kIconSize) / 2);
}

void CTrayIconPreviewList::ShowDisabled()
{
    m_isEnabled = false;
    if (!m_list)
        return;
    ListView_DeleteAllItems(m_list);
    ListView_SetBkColor(m_list, Blend(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_WINDOW)));
    Refresh();
}

void CTrayIconPreviewList::Refresh() const
{
    Repaint(m_list, true);
}

bool CTrayIconPreviewList::OnNotify(LPARAM notification)
{
    const UINT code = ReadNotification(notification).code;
    if (code == NM_SETFOCUS || code == NM_KILLFOCUS) {
        m_hasFocus = code == NM_SETFOCUS;
        Refresh();
    }
    if (code != LVN_ITEMCHANGED)
        return false;
    const auto change = ReadNotification<NMLISTVIEW>(notification);
    if (!(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED))
        return false;
    m_selected = change.iItem;
    Refresh();
    return true;
}

LRESULT CTrayIconPreviewList::WindowProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return m_subclass.CallPrevious(list, message, wParam, lParam);

    // This erases the background, and leaves the control nothing to paint over the frames.
    const PaintDC painting(list);
    if (m_isEnabled)
        Paint();
    return 0;
}

void CTrayIconPreviewList::Paint() const
{
    const ClientDC dc(m_list);
    FillSolid(dc.Get(), ClientRect(m_list), GetSysColor(COLOR_WINDOW));
    for (int image = 0; image < ImageCount(); ++image)
        PaintIcon(dc.Get(), image);
}

void CTrayIconPreviewList::PaintIcon(HDC dc, int image) const
{
    RECT place{};
    ListView_GetItemRect(m_list, image, &place, LVIR_ICON);
    const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    const RECT square = Inset({centre.x, centre.y, centre.x, centre.y}, -(kIconSize / 2 + 1));

    ImageList_Draw(m_images, image, dc, square.left + 1, square.top + 1, ILD_NORMAL);
    for (int frame = 0; frame < kFrames; ++frame) {
        const bool isLit = image == m_selected && (m_hasFocus || frame >= kInnerFrames);
        FrameSolid(dc, Inset(square, -frame), GetSysColor(isLit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    }
}

} // namespace kelv
