#pragma once

#include "statuswindow/panes/view_base.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// The paper of a printer that reports one source. It shares the band of the maintenance-box pane, which drives it.
class CMediaInfoView : public CViewBase
{
public:
    // For a model that shows no paper it binds nothing, and the pane then does nothing.
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

private:
    CPictureCtrl m_picture;
    bool m_MediaInfoShow = false; // The last status came from the printer.
};

// CommonInfo.xml's version of the paper display: 0 for none, 1 for CMediaInfoView, from 2 on for CMediaInfoView2.
int PaperDisplayVersion();

// Makes the control show the bitmaps of MediaImage, and hides it.
void BindMediaPicture(CPictureCtrl& picture, HWND control);

} // namespace kelv
