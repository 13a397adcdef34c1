#include "driverinfo/printer_identity.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "driverinfo/driver_record.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/vif_file.h"

namespace kelv {

CString GetPrinterDriverName(const CString& printerName)
{
    return GetPrinterDriverAndPort(printerName).driver;
}

CString GetPrinterDriverNameByHandle(HANDLE printer)
{
    const auto info = ReadPrinterInfo(printer);
    return info ? info->pDriverName : nullptr;
}

DriverAndPort GetPrinterDriverAndPort(const CString& printerName)
{
    if (printerName.IsEmpty())
        return {};
    const auto info = ReadPrinterInfo(OpenedPrinter(printerName).Get());
    return info ? DriverAndPort{info->pDriverName, info->pPortName} : DriverAndPort{};
}

CString GetModelID(const CString& printerName, const CString& driverName)
{
    return ReadDriverRegString(printerName, KelvDriverKey(driverName), L"ModelID");
}

CString GetModelID2(HANDLE printer, const CString& printerName, const CString& driverName)
{
    return ReadDriverRegStringForPrinter(printer, printerName, KelvDriverKey(driverName), L"ModelID");
}

CString GetPrinterVifFileName(const CString& printerName)
{
    const auto driver = ReadDriverRecord(OpenedPrinter(printerName).Get(), DriverInfoLevel::Two);
    return driver ? GetVifFileName(driver->name, driver->dataFile) : CString();
}

} // namespace kelv
