#include "monitoring/prepare_model.h"

#include "app/application.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/utility_data.h"

namespace kelv {

CString PrepareModelData(const CString& printerName, XmlInitLevel level)
{
    CString driverName = GetPrinterDriverName(printerName);
    if (driverName.IsEmpty())
        return driverName;
    CLoadDependXml* const xml = GetApp().EnsureXmlData(driverName);
    GetUtilityDataPath(driverName, {}, {}, printerName);
    xml->Initialize(level);
    return driverName;
}

} // namespace kelv
