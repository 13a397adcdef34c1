#pragma once

#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"

namespace kelv {

// The status message pane: logo, status picture, outline, message and the name of the document being printed.
class CStatusView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    // In the detail layout the message takes the room of the document line. False for a number past the view types.
    bool SetLayoutMode(ViewType mode);

    // Makes the next SetViewPos move nothing. Set it when the consumables toggle is clicked.
    bool clickedInkTankToggle = false;

private:
    void MeasureMessage();
    void ShowStatusImage(StatusImage image);
    void ShowDocument(const CString& name);

    CPictureCtrl m_logo;
    CPictureCtrl m_picture;
    OutlineText m_outline;
    UniqueIcon m_hintIcon;
    CString m_message;
    CString m_document;
    RECT m_messagePlace{};
    RECT m_tallMessagePlace{};
};

} // namespace kelv
