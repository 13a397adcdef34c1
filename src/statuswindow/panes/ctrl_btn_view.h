#pragma once

#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"

#include <optional>

namespace kelv {

// The buttons that a status offers.
struct StatusButtons
{
    ButtonId main = ButtonId::Close;
    ButtonId sub = ButtonId::None;
    ButtonId sub2 = ButtonId::None;
    ButtonId sub3 = ButtonId::None;

    bool operator==(const StatusButtons&) const = default;
};

// The button row: the main button, three sub buttons, the print-queue button and the ink offer.
class CCtrlBtnView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    bool SetDefaultFocus() override;
    SIZE GetViewSize() const override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    // A button without a caption is hidden and disabled.
    void SetButtons(const StatusButtons& buttons);
    void SetMainButton(ButtonId button);
    void SetSubButton(ButtonId button);
    void SetSubButton2(ButtonId button);
    void SetSubButton3(ButtonId button);

    // Whether the ink tank pane is shown. It takes effect at the next layout.
    void InformInktankState(bool shown);

    // For IDOK and IDC_SUB_BTN; any other control gives nothing, or false.
    std::optional<ItemState> IsItemAvailable(int id) const;
    bool SetItemState(int id, ItemState state);

    InkOffer offer;

private:
    struct StatusButton
    {
        PaneButton control;
        bool enabled = false;
    };

    void SetButton(StatusButton& button, ButtonId id);
    bool IsPopupOrDetail() const;
    // In a template without a band of its own, the row lies over the pane above it while the inks are hidden.
    bool IsCollapsed() const;

    StatusButton m_main;
    StatusButton m_sub;
    StatusButton m_sub2;
    StatusButton m_sub3;
    PaneButton m_queue;
    bool m_bInformedInktankState = false;
};

} // namespace kelv
