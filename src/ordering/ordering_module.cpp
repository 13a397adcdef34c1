/*
 * Finds the ordering module's path in the driver's settings and builds the order text for
 * maintenance boxes.
 */
#include "ordering/ordering_module.h"

#include "app/application.h"
#include "driverinfo/driver_settings.h"
#include "links/order_switches.h"
#include "platform/files.h"

namespace kelv {

CString FindOrderingModule(const CString& printerName, const CString& driverName)
{
    return ReadDriverRegString(printerName, KelvDriverKey(driverName), kOrderingModuleSetting);
}

bool IsOrderingModuleInstalled()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    return FileExists(FindOrderingModule(printer.printerName, printer.driverName));
}

CString BoxOrderText(int box)
{
    // Codes are looked up from 1, so box 0 asks for code 1.
    const CString code = GetMaintenanceCode(box + 1);
    return code.IsEmpty() ? code : L"MaintenanceBox|" + code;
}

} // namespace kelv
