#pragma once

#include "ui/base_dlg.h"

namespace kelv {

// Shows the versions of the monitoring software for the printer of the process. Escape does not close it.
class CAboutBox : public CBaseLoopDlg
{
public:
    explicit CAboutBox(HWND owner);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    void ShowVersion(int label, int value, const std::optional<CString>& version) const;
    void CloseNoticeGap() const;
};

} // namespace kelv
