#pragma once

#include "status/trouble_info.h"
#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"
#include "ui/ctrl_font.h"

namespace kelv {

class CNestLog;

// The support pane: the button that helps with the current status, and the switch that shows or hides the consumables.
class CSupportView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    // Whether the consumables are to be shown.
    bool GetInkTankViewState() const { return m_bInkTankViewState; }
    // These two leave the button's text as it is.
    void SetInkTankViewOn();
    void SetInkTankViewOff();
    void ToggleInkTankViewState();
    void SetInkTankViewCtrlButtonText();
    void SetInkTankViewCtrlButtonImage();

    // Says whether the window has a switch at all. `force` turns the consumables on, or off for the progress type.
    void ShowInkTankViewCtrlButton(bool show, bool force, DialogType type);
    // Shows or hides the switch now.
    void ChangeInkTankViewCtrlButton(bool visible);
    bool IsInkTankViewCtrlButtonShown() const { return m_bShowInkTankViewCtrlBtnState; }

    // What the button does for the last status; None when it only leads to the support page.
    TroubleDialogKind LinkKind() const { return m_linkKind; }

    // Whether the button and its question icon have anything to offer for the last status.
    bool HasHelp() const;

    // For WM_CTLCOLORSTATIC; null unless the control is the switch's label.
    HBRUSH CtlColorStatic(HDC dc, HWND control) const;

    // The status window sets these when it opens.
    bool supportEnabled = false;   // a browser is installed
    bool supportAvailable = false; // there is a support page, and the driver allows the link

private:
    void BindLabel(const CNestLog& log);
    void BindPictures(const CNestLog& log);
    void AnimateQuestionIcon(bool animate);

    PaneButton m_button;
    PaneButton m_supportPage;
    PaneButton m_toggleButton;
    CPictureCtrl m_questionIcon;
    CPictureCtrl m_toggleImage;
    CPictureCtrl m_upperLine;
    CPictureCtrl m_lowerLine;
    CCtrlFont m_labelFont;
    TroubleDialogKind m_linkKind = TroubleDialogKind::None;
    bool m_animating = false;
    bool m_hasToggleButton = false;
    bool m_bShowInkTankViewCtrlBtnState = false;
    bool m_bInkTankViewState = false;
};

// Makes a control as large as the text is in its font.
bool ChangeTextControlWidth(HWND control, const CString& text);

} // namespace kelv
