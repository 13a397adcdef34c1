#pragma once

#include "app/application.h"
#include "standins/driver/driver_package.h"

namespace rig {

inline kelv::PrinterNames NamesOf(const standin::DriverPackage& driver)
{
    return {.driverName = driver.driverName, .modelId = driver.modelId, .printerName = driver.printerName};
}

inline kelv::PrinterInfoState SetPrinter(const standin::DriverPackage& driver)
{
    return kelv::GetApp().baseInfo.SetPrinterInformation(driver.printerName, driver.driverName, driver.portName,
                                                         driver.modelId);
}

// What an export does before it opens a window: afterwards the profile and all XML data are there.
inline void ServePrinter(const standin::DriverPackage& driver)
{
    driver.UnpackXml();
    SetPrinter(driver);
    kelv::GetApp().ReadProfileValue(driver.modelId, driver.modelDataFile);
}

} // namespace rig
