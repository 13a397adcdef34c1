#pragma once

#include "ui/base_dlg.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// Asks whether the printer is to have an icon in the notification area.
class CEntryIconDlg final : public CBaseDlg
{
public:
    CEntryIconDlg();

    // IDOK for Yes; IDCANCEL for No, Esc and the close box.
    INT_PTR DoModal(const CString& printerName);
    using CBaseDlg::DoModal;

    // Has the shell open the printer's queue. False only without a name.
    static bool InvokePrinterCommand(HWND owner, bool isLocal, const wchar_t* printerName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();

    CString m_printerName;
    CPictureCtrl m_picture;
};

} // namespace kelv
