#include "printer/spool_job_display.h"

#include <shellapi.h>

namespace kelv {

bool CSpoolJobDisplay::Open(const CString& printerName, HWND owner)
{
    if (printerName.IsEmpty())
        return false;
    SHInvokePrinterCommandW(owner, PRINTACTION_OPEN, printerName, nullptr, TRUE);
    return true;
}

} // namespace kelv
