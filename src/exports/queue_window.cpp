#include "kelv/queue.h"

#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "monitoring/ink_query.h"
#include "platform/guard.h"
#include "printer/spool_job_display.h"

using namespace kelv;

int PrDisplaySpoolJob(const WCHAR* printerName, HWND owner)
{
    constexpr int kNotRequested = -1;
    return GuardExport(kNotRequested, [&] {
        const CNestLog log(L"PrDisplaySpoolJob\n");
        const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
        PrepareInkQuery(printerName, READ_XML_UI_DISP);
        return CSpoolJobDisplay::Open(printerName, owner) ? 0 : kNotRequested;
    });
}
