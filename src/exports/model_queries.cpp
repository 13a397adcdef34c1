#include "kelv/model.h"

#include "app/model_manager.h"
#include "platform/guard.h"

using namespace kelv;

int GetPrinterTypeID()
{
    return GuardExport(0, [] { return GetPrinterDependInfoManager().printerType; });
}

int GetCountryID()
{
    return GuardExport(0, [] { return static_cast<int>(GetPrinterDependInfoManager().country); });
}

int GetInkGrayOut()
{
    return GuardExport(0, [] { return GetPrinterDependInfoManager().inkGrayOut; });
}

BOOL GetInkSelectNumber(UINT* first, UINT* second)
{
    const InkSelectSlots slots = GuardExport(InkSelectSlots{}, [] { return GetInkSelectSlots(); });
    if (first)
        *first = slots.first;
    if (second)
        *second = slots.second;
    return TRUE;
}

int GetPrinterModel()
{
    return GuardExport(0, [] { return GetPrinterDependInfoManager().printerModel; });
}
