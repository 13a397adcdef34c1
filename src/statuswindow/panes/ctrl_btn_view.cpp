/*
 * Runs the button row of the status window: binds its controls, gives them captions, and shows,
 * enables and moves them by view type. A caption decides a button's enabled flag in SetButton, and
 * EnableWindow and ShowWindow later combine that flag with the view type, so a caption set while
 * the row is hidden still counts when the row appears. Initialize has to run first, as it binds
 * the controls and measures the row's band.
 */
#include "statuswindow/panes/ctrl_btn_view.h"

#include "common/trace_log.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"

namespace kelv {

bool CCtrlBtnView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    m_main.control.Bind(Item(IDOK), L"IDS_OK");
    // The sub buttons start disabled and wait for a caption from SetButtons; the main button has
    // one from the start.
    m_main.enabled = true;
    m_sub.control.Bind(Item(IDC_SUB_BTN));
    m_sub2.control.Bind(Item(IDC_SUB_BTN2));
    m_sub3.control.Bind(Item(IDC_SUB_BTN3));
    m_queue.Bind(Item(IDC_QUEUE_BTN), L"IDS_SPL_BTN");
    offer.Bind(Item(IDC_BUYNOW_BTN), Item(IDC_SUBSCRIPTION_LOGO), resources);

    const int top = Item(IDC_BUTTONS_TOP) ? IDC_BUTTONS_TOP : IDC_INKTANK_END;
    MeasureBand(top, IDC_BUTTONS_END);
    // The two edge controls only mark the band. Hiding them does not destroy them, so IsCollapsed
    // can still look for IDC_BUTTONS_TOP.
    ShowItems({top, IDC_BUTTONS_END}, false);
    return true;
}

bool CCtrlBtnView::EnableWindow(bool enable)
{
    const bool full = enable && IsPopupOrDetail();
    // In ZMODE only the main button depends on its own flag here. The second and third sub buttons
    // are not touched: they keep the state that SetButton gave them.
    const bool mainOnly = enable && m_nViewType == KELV_VIEWTYPE_ZMODE;
    EnableItems({IDOK}, (full || mainOnly) && m_main.enabled);
    EnableItems({IDC_SUB_BTN}, full && m_sub.enabled);
    EnableItems({IDC_BUYNOW_BTN}, enable);
    EnableItems({IDC_QUEUE_BTN}, enable && !mainOnly);
    return CViewBase::EnableWindow(enable);
}

bool CCtrlBtnView::ShowWindow(bool show)
{
    const bool full = show && IsPopupOrDetail();
    const bool any = full || (show && m_nViewType == KELV_VIEWTYPE_ZMODE);
    ShowItems({IDOK}, any && m_main.enabled);
    ShowItems({IDC_SUB_BTN}, full && m_sub.enabled);
    ShowItems({IDC_SUB_BTN2}, any && m_sub2.enabled);
    ShowItems({IDC_SUB_BTN3}, any && m_sub3.enabled);
    ShowItems({IDC_QUEUE_BTN}, full);
    offer.Show(any);
    return CViewBase::ShowWindow(show);
}

bool CCtrlBtnView::SetDefaultFocus()
{
    if (!IsEnabled() || !IsVisible() || !(IsPopupOrDetail() || m_nViewType == KELV_VIEWTYPE_ZMODE))
        return false;
    const int id = m_nViewType == KELV_VIEWTYPE_POPUP ? IDC_SUB_BTN : IDOK;
    // A hidden button must not take the focus, so the focus then stays where it was and the caller
    // gets false.
    if (!StateOfItem(id).shown)
        return false;
    SetFocus(Item(id));
    return true;
}

SIZE CCtrlBtnView::GetViewSize() const
{
    return {Width(m_isWinRect), IsCollapsed() ? 0 : Height(m_isWinRect)};
}

void CCtrlBtnView::SetViewPos(int x, int y)
{
    // A collapsed row reports no height and moves up by its real one: with a height of 40 and y =
    // 200 it starts at 160 and ends at 200, over the pane above.
    MoveItems({IDOK, IDC_SUB_BTN, IDC_SUB_BTN2, IDC_SUB_BTN3, IDC_QUEUE_BTN, IDC_BUYNOW_BTN, IDC_SUBSCRIPTION_LOGO},
              MoveOrigin(x, IsCollapsed() ? y - Height(m_isWinRect) : y));
}

// While the row is hidden its offer stays hidden too, whatever the status: in the types without the row it would
// stand alone over another pane.
void CCtrlBtnView::SetViewStatus(const CPrinterStatus&, const CProgressInfo&)
{
    offer.Show(IsVisible() && m_nViewType != KELV_VIEWTYPE_PROGRESS);
}

void CCtrlBtnView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    for (PaneButton* button : {&m_main.control, &m_sub.control, &m_sub2.control, &m_sub3.control, &m_queue})
        button->DrawItem(item);
    offer.DrawItem(item);
}

void CCtrlBtnView::SetButtons(const StatusButtons& buttons)
{
    SetMainButton(buttons.main);
    SetSubButton(buttons.sub);
    SetSubButton2(buttons.sub2);
    SetSubButton3(buttons.sub3);
}

void CCtrlBtnView::SetMainButton(ButtonId button)
{
    SetButton(m_main, button);
}

void CCtrlBtnView::SetSubButton(ButtonId button)
{
    // This comes first because the focus step below needs the new enabled flag and a control that
    // is already enabled and shown.
    SetButton(m_sub, button);
    // From the main button, the previous tab stop is this one. A hidden row leaves the focus where it is.
    if (m_sub.enabled && IsVisible() && button != ButtonId::CancelOffline)
        SendMessageW(m_dialog, WM_NEXTDLGCTL, 1, FALSE);
}

void CCtrlBtnView::SetSubButton2(ButtonId button)
{
    SetButton(m_sub2, button);
}

void CCtrlBtnView::SetSubButton3(ButtonId button)
{
    SetButton(m_sub3, button);
}

void CCtrlBtnView::SetButton(StatusButton& button, ButtonId id)
{
    const CString caption = ButtonCaption(id);
    button.enabled = !caption.IsEmpty();
    button.control.SetCaption(caption);
    // Without a window only the flag and the caption are kept. The leading :: is needed, as the
    // class has its own EnableWindow and ShowWindow.
    if (const HWND control = button.control.m_hWnd) {
        ::EnableWindow(control, button.enabled);
        // A button is shown only in a shown row: the numbers change in the types without it too.
        ::ShowWindow(control, button.enabled && IsVisible() ? SW_SHOW : SW_HIDE);
    }
}

void CCtrlBtnView::InformInktankState(bool shown)
{
    CNestLog log(L"CCtrlBtnView::InformInktankState");
    log.Write(L"m_bInformedInktankState : %d\r\n", m_bInformedInktankState);
    m_bInformedInktankState = shown;
}

std::optional<ItemState> CCtrlBtnView::IsItemAvailable(int id) const
{
    if (id != IDOK && id != IDC_SUB_BTN)
        return std::nullopt;
    return StateOfItem(id);
}

bool CCtrlBtnView::SetItemState(int id, ItemState state)
{
    // Only the id is tested, not the state found: a hidden or disabled button can still be set.
    if (!IsItemAvailable(id))
        return false;
    (id == IDOK ? m_main : m_sub).enabled = ApplyItemState(id, state).enabled;
    return true;
}

bool CCtrlBtnView::IsPopupOrDetail() const
{
    return m_nViewType == KELV_VIEWTYPE_POPUP || m_nViewType == KELV_VIEWTYPE_DETAIL;
}

bool CCtrlBtnView::IsCollapsed() const
{
    // Until InformInktankState(true) is called, a popup or detail type without a band of its own
    // counts as collapsed; ZMODE does not collapse.
    return !m_bInformedInktankState && !Item(IDC_BUTTONS_TOP) && IsPopupOrDetail();
}

} // namespace kelv
