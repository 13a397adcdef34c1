#pragma once

#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"

namespace kelv {

// The only pane of the simple dialog types: an icon, the outline of the status and three buttons.
class SimpleStatusView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    bool SetDefaultFocus() override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    // Changes nothing while the pane is hidden, or for a button without a caption.
    void SetActionButton(ButtonId button);
    // These two concern the action button.
    ItemState IsItemAvailable() const;
    void SetItemState(ItemState state);

private:
    void ShowStatusIcon(StatusImage image);

    OutlineText m_message;
    PaneButton m_action;
    PaneButton m_queue;
    PaneButton m_detail;
    CPictureCtrl m_picture;
    UniqueIcon m_errorIcon;
    UniqueIcon m_warningIcon;
};

} // namespace kelv
