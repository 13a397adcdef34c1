#pragma once

#include "notices/print_notify_dlg.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// Suggests a nozzle check, and prints one on request. With any flags but kQualityNoticeFlags it has no content.
class CPrintQualityNotifyDlg final : public CPrintNotifyDlg
{
public:
    explicit CPrintQualityNotifyDlg(DWORD flags) : CPrintNotifyDlg(IDD_QUALITY_NOTICE), m_flags(flags) {}

private:
    void OnInitDialog() override;
    bool OnCommand(int id) override;
    void DrawImage();
    void OnQualityNotifyClose();
    void OnNozzleCheck();

    DWORD m_flags;
    CPictureCtrl m_badPicture;
    CPictureCtrl m_goodPicture;
};

} // namespace kelv
