#include "settings/target_printer.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "platform/files.h"
#include "platform/module.h"
#include "status/connection_names.h"

namespace kelv {
namespace {

std::optional<CString> NameInRecord(const OpenedPrinter& printer, const CNestLog& log)
{
    if (!printer) {
        log.Write(L"Error QoOpenPrinter, LastError = %d\n", printer.Error());
        return std::nullopt;
    }
    if (const auto info = ReadPrinterInfo(printer.Get()))
        return CString(info->pPrinterName);
    log.Write(L"Error GetPrinter, LastError = %d\n", GetLastError());
    return std::nullopt;
}

} // namespace

bool IsMyTargetPrinter(const CString& printerName)
{
    const CNestLog log(L"IsMyTargetPrinter");
    log.Write(L"%s PARAM_TYPE_PRINTERNAME\n", printerName);
    const CString driverName = GetPrinterDriverName(printerName);
    const CString key = KelvDriverKey(driverName);
    if (driverName.IsEmpty() || key.GetLength() >= MAX_PATH)
        return false;

    const CString monitor = ReadDriverRegString(printerName, key, L"DepExe");
    const CString host = ModulePath(nullptr);
    if (monitor.IsEmpty())
        log.Write(L"can't open resigtry. (V_RUN)\n");
    else if (host.IsEmpty())
        log.Write(L"can't get module name.\n");
    else if (!monitor.EqualsNoCase(host))
        log.Write(L"can't match module name.\n");
    else
        return true;
    return false;
}

CString SplitPrinterFriendlyName(const CString& name)
{
    const CNestLog log(L"SplitPrinterFriendlyName");
    const int comma = name.Find(L',');
    CString cleaned = comma < 0 ? name : name.Left(comma);
    if (const int last = cleaned.GetLength() - 1; last >= 0 && cleaned.GetAt(last) <= L' ')
        cleaned.Delete(last);
    log.Write(L"[%s] -> [%s]\n", name, cleaned);
    return cleaned;
}

CString GetRealFriendlyName(const CString& printerName)
{
    const CNestLog log(L"GetRealFriendlyName");
    if (printerName.IsEmpty())
        return {};

    std::optional<CString> revised;
    {
        const OpenedPrinter printer(printerName);
        const auto recorded = NameInRecord(printer, log);
        if (printer)
            revised = GetPrinterNameFromCsrPath(printer.Get(), printerName);
        if (revised)
            log.Write(L"revised name = %s\n", *revised);
        if (recorded)
            return revised.value_or(*recorded);
    }

    const CString share = FileNameOf(printerName);
    log.Write(L"strPrinter = %s\n", share);
    return NameInRecord(OpenedPrinter(share, PRINTER_ACCESS_USE), log).value_or(revised.value_or(CString()));
}

} // namespace kelv
