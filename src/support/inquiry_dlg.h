#pragma once

#include "platform/cstring.h"
#include "ui/base_dlg.h"

namespace kelv {

// The best help that is on offer, and what the user has chosen. With a video, the support page is offered too.
enum InquireMode : int { INQUIRE_VIDEO = 2029, INQUIRE_SUPPORTPAGE = 2030, INQUIRE_MANUAL = 2031 };

// Asks whether to go online for help, or to open the manual. It opens nothing itself.
class CinquireInternetAccess final : public CBaseDlg
{
public:
    explicit CinquireInternetAccess(HWND owner);

    using CBaseDlg::DoModal;
    // The InquireMode that was chosen, IDCANCEL for No, or kDialogFailed.
    INT_PTR DoModal(InquireMode mode, const CString& printerName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OffersManual() const;
    void OnInitDialog() const;
    bool OnCommand(int id) const;

    InquireMode m_mode = INQUIRE_SUPPORTPAGE;
    CString m_printerName;
};

} // namespace kelv
