#include "kelv/brs.h"

#include "brs/system_manager.h"
#include "platform/guard.h"

using namespace kelv;

int PrGetBRSInfo(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* qualifier)
{
    return GuardExport(KELV_BRS_FAILED, [&] { return GetBRSInfo(printerName, driverName, qualifier); });
}
