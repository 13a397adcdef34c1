#pragma once

#include "platform/cstring.h"
#include "ui/base_dlg.h"

namespace kelv {

// Asks the user to confirm that a print job is to be deleted: IDYES or IDNO, and nothing else ends it. Its box, when
// ticked, has the driver remember not to ask again; deleting, and not asking, are the host's business.
class CDeleteJobDlg final : public CBaseDlg
{
public:
    CDeleteJobDlg(const CString& printerName, const CString& driverName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() const;
    void EndDialog(int code) const;

    CString m_printerName;
    CString m_driverName;
};

} // namespace kelv
