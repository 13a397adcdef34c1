#include "support/dialog_frame.h"

#include "app/texts.h"
#include "ui/foreground.h"

namespace kelv {

void SetPrinterTitle(HWND dialog, const CString& printerName)
{
    SetWindowTextW(dialog, GetLocalizedString(L"IDS_TITLE") + L" : " + printerName);
}

void ComeForwardBehindPromotion(HWND dialog, const CString& printerName)
{
    BringToFront(dialog);
    FindPromoDialogWindow(printerName);
}

} // namespace kelv
