/*
 * Finds the driver of a printer and has the application load the XML data that belongs to that
 * driver.
 */
#include "monitoring/prepare_model.h"

#include "app/application.h"
#include "driverinfo/printer_identity.h"

namespace kelv {

CString PrepareModelData(const CString& printerName, XmlInitLevel level)
{
    CString driverName = GetPrinterDriverName(printerName);
    if (driverName.IsEmpty())
        return driverName;
    GetApp().LoadXmlData(driverName, printerName, level);
    return driverName;
}

} // namespace kelv
