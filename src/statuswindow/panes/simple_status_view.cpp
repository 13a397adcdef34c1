/*
 * Shows one printer status as an image, an outline text and three buttons. Which control holds the
 * image depends on the design, so enabling, showing and moving the pane treat it apart from the
 * fixed list of the other controls. Initialize has to run first, because it binds the controls and
 * loads the icons that the later calls use. SetViewStatus then refreshes image and text, while the
 * caption, state and focus of the action button are handled by calls of their own.
 */
#include "statuswindow/panes/simple_status_view.h"

#include "app/application.h"
#include "status/printer_status.h"
#include "statuswindow/resource_ids.h"
#include "ui/resources.h"

namespace kelv {
namespace {

constexpr std::initializer_list<int> kControls = {IDC_SIMPLE_MESSAGE, IDC_SIMPLE_ACTION_BTN, IDC_SIMPLE_QUEUE_BTN,
                                                  IDC_SHOWDETAIL_BTN};

// The control of the other design is left by the methods here as the dialog made it.
int StatusImageControl()
{
    return IsPictureDesign() ? IDC_SIMPLE_PICTURE : IDC_SIMPLE_ICON;
}

} // namespace

bool SimpleStatusView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    if (IsPictureDesign()) {
        BindPicture(m_picture, Item(IDC_SIMPLE_PICTURE), kStatusIconSize);
    } else {
        m_errorIcon = LoadIconFile(GetApp().GetImageFolder() + L"SIMPLE_ERR.ICO", kStatusIconSize);
        m_warningIcon = LoadIconFile(GetApp().GetImageFolder() + L"SIMPLE_WAR.ICO", kStatusIconSize);
    }
    m_message.Bind(Item(IDC_SIMPLE_MESSAGE), resources, DEFAULT_CHARSET);
    m_action.Bind(Item(IDC_SIMPLE_ACTION_BTN), L"IDS_OK");
    m_queue.Bind(Item(IDC_SIMPLE_QUEUE_BTN), L"IDS_SPL_BTN3");
    m_detail.Bind(Item(IDC_SHOWDETAIL_BTN), L"IDS_SHOWDETAIL_BTN");
    MeasureBand(IDC_SIMPLE_TOP, kBottomOfWindow);
    return true;
}

bool SimpleStatusView::EnableWindow(bool enable)
{
    EnableItems({StatusImageControl()}, enable);
    EnableItems(kControls, enable);
    return CViewBase::EnableWindow(enable);
}

bool SimpleStatusView::ShowWindow(bool show)
{
    ShowItems({StatusImageControl()}, show);
    ShowItems(kControls, show);
    return CViewBase::ShowWindow(show);
}

bool SimpleStatusView::SetDefaultFocus()
{
    // False tells the caller that the focus has not moved, because the action button is hidden.
    if (!IsItemAvailable().shown)
        return false;
    SetFocus(m_action.m_hWnd);
    return true;
}

void SimpleStatusView::SetViewPos(int x, int y)
{
    const POINT by = MoveOrigin(x, y);
    MoveItems({StatusImageControl()}, by);
    MoveItems(kControls, by);
}

void SimpleStatusView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    m_message.SetText(status.LoadOutlineString2());
    if (IsPictureDesign())
        m_picture.SetImagePath(SmallStatusImage(status.GetImageBlock().image));
    else
        ShowStatusIcon(status.GetImageBlock().image);
}

void SimpleStatusView::ShowStatusIcon(StatusImage image)
{
    // For any image but an error or a warning the null icon is sent, which clears the control. An
    // error or warning whose file did not load returns before the message instead, so the icon
    // shown until then stays.
    HICON icon = nullptr;
    if (image == StatusImage::Error || image == StatusImage::Warning) {
        icon = (image == StatusImage::Error ? m_errorIcon : m_warningIcon).Get();
        if (!icon)
            return;
    }
    SendDlgItemMessageW(m_dialog, IDC_SIMPLE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void SimpleStatusView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    for (PaneButton* button : {&m_action, &m_queue, &m_detail})
        button->DrawItem(item);
}

void SimpleStatusView::SetActionButton(ButtonId button)
{
    const CString caption = ButtonCaption(button);
    if (caption.IsEmpty() || !IsVisible())
        return;
    EnableItems({IDC_SIMPLE_ACTION_BTN}, true);
    ShowItems({IDC_SIMPLE_ACTION_BTN}, true);
    m_action.SetCaption(caption);
}

ItemState SimpleStatusView::IsItemAvailable() const
{
    return StateOfItem(IDC_SIMPLE_ACTION_BTN);
}

void SimpleStatusView::SetItemState(ItemState state)
{
    ApplyItemState(IDC_SIMPLE_ACTION_BTN, state);
}

} // namespace kelv
