#include "settings/notify_list.h"

#include "app/texts.h"
#include "settings/resource_ids.h"
#include "ui/gdi.h"
#include "ui/notification.h"

#include <algorithm>

namespace kelv {
namespace {

enum Column { kEventColumn, kStateColumn };
enum Image { kNoImage, kYesImage };

constexpr int kImageWidth = 16;
constexpr COLORREF kImageMask = RGB(0, 0, 128);

void InsertColumn(HWND list, Column index, CString heading, int width)
{
    const LVCOLUMNW column{.mask = LVCF_TEXT | LVCF_WIDTH, .cx = width, .pszText = heading.GetBuffer(0)};
    ListView_InsertColumn(list, index, &column);
}

} // namespace

void CNotifyListCtrl::Initialize(HWND list, HINSTANCE images)
{
    m_list = list;
    if (!list)
        return;
    m_no = GetLocalizedString(L"IDS_NO");
    m_yes = GetLocalizedString(L"IDS_YES");
    m_eventHeading = GetLocalizedString(L"IDS_ITEM");
    m_stateHeading = GetLocalizedString(L"IDS_NOTIFY");

    // The control destroys its image list.
    const HIMAGELIST pictures = ImageList_LoadImageW(images, MAKEINTRESOURCEW(IDB_PREF_NO_YES), kImageWidth, 1,
                                                     kImageMask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    ListView_SetImageList(list, pictures, LVSIL_SMALL);
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE) & ~(LVS_TYPEMASK | LVS_AUTOARRANGE);
    SetWindowLongPtrW(list, GWL_STYLE, style | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER);
    InsertColumns();
}

void CNotifyListCtrl::InsertColumns() const
{
    InsertColumn(m_list, kEventColumn, m_eventHeading, 0);
    InsertColumn(m_list, kStateColumn, m_stateHeading, Width(ClientRect(m_list)) / 3);
}

void CNotifyListCtrl::AddItem(const CString& text, NotifyItem item)
{
    if (!m_list)
        return;
    CString label = text;
    const LVITEMW entry{.mask = LVIF_TEXT | LVIF_PARAM,
                        .iItem = ListView_GetItemCount(m_list),
                        .pszText = label.GetBuffer(0),
                        .lParam = item.id};
    const int row = ListView_InsertItem(m_list, &entry);
    SetState(row, item.isOn);

    RECT icon{};
    ListView_GetItemRect(m_list, row, &icon, LVIR_ICON);
    m_widestRow = std::max(m_widestRow, Width(icon) + TextWidth(text));
}

void CNotifyListCtrl::FitColumns() const
{
    if (!m_list)
        return;
    const int padding = TextWidth(L"HH");
    const int states = std::max({TextWidth(m_no), TextWidth(m_yes), TextWidth(m_stateHeading)}) + padding;
    const int events = std::max(TextWidth(m_eventHeading), m_widestRow) + padding;
    const int room = Width(ClientRect(m_list));
    const int spare = room - events - states;
    const int first = spare < 0 ? room - states : events + spare / 2;
    ListView_SetColumnWidth(m_list, kEventColumn, first);
    ListView_SetColumnWidth(m_list, kStateColumn, room - first);
}

int CNotifyListCtrl::TextWidth(const CString& text) const
{
    return ListView_GetStringWidth(m_list, text.GetString());
}

NotifyItem CNotifyListCtrl::ItemAt(int row) const
{
    LVITEMW entry{.mask = LVIF_IMAGE | LVIF_PARAM, .iItem = row};
    ListView_GetItem(m_list, &entry);
    return {static_cast<int>(entry.lParam), entry.iImage == kYesImage};
}

std::vector<NotifyItem> CNotifyListCtrl::Items() const
{
    std::vector<NotifyItem> items;
    for (int row = 0; m_list && row < ListView_GetItemCount(m_list); ++row)
        items.push_back(ItemAt(row));
    return items;
}

void CNotifyListCtrl::SetState(int row, bool isOn) const
{
    const LVITEMW entry{.mask = LVIF_IMAGE, .iItem = row, .iImage = isOn ? kYesImage : kNoImage};
    ListView_SetItem(m_list, &entry);
    CString state = isOn ? m_yes : m_no;
    ListView_SetItemText(m_list, row, kStateColumn, state.GetBuffer(0));
}

void CNotifyListCtrl::ToggleItem(int row) const
{
    SetState(row, !ItemAt(row).isOn);
}

void CNotifyListCtrl::OnNotify(LPARAM notification) const
{
    const UINT code = ReadNotification(notification).code;
    if (code == NM_CLICK)
        OnClick(ReadNotification<NMITEMACTIVATE>(notification).ptAction);
    else if (code == LVN_KEYDOWN)
        OnKeyDown(ReadNotification<NMLVKEYDOWN>(notification).wVKey);
}

void CNotifyListCtrl::OnClick(POINT position) const
{
    LVHITTESTINFO hit{.pt = position};
    if (const int row = ListView_HitTest(m_list, &hit); row >= 0 && (hit.flags & ~LVHT_ONITEM) == 0)
        ToggleItem(row);
}

void CNotifyListCtrl::OnKeyDown(WORD key) const
{
    if (const int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); key == VK_SPACE && row >= 0)
        ToggleItem(row);
}

} // namespace kelv
