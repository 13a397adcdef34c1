#include "monitoring/wrong_printer.h"

#include "comm/get_printer_status.h"
#include "common/spooler_query.h"
#include "common/text_conversion.h"
#include "common/trace_log.h"

#include <new>

namespace kelv {
namespace {

bool GivesStatus(const CNestLog& log, const CString& printerName)
{
    // The communication module takes names in the ANSI code page.
    if (WideToMultiByte(printerName.View()).empty()) {
        log.Write(L"PrinterName Convert Error : %d\n", GetLastError());
        return false;
    }
    log.Write(L"before PrGetPrinterStatus(%s).\n", printerName);
    const int result = CGetPrinterStatus().ProcMain(printerName).result;
    log.Write(L"after PrGetPrinterStatus() = %ld.\n", result);
    return result > 0;
}

} // namespace

CString SelectWrongPrinter(const CString& printerName, const CString& driverName)
{
    const CNestLog log(L"SelectWrongPrinter() : start");
    DWORD count = 0;
    SpoolerRecords<PRINTER_INFO_2W> printers;
    try {
        printers = QuerySpooler<PRINTER_INFO_2W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
            return EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer, size, needed,
                                 &count);
        });
    } catch (const std::bad_alloc&) {
        // Its callers poll; a list that does not fit in memory only means that no other queue is named this time.
        return {};
    }
    if (!printers)
        return {};

    for (const PRINTER_INFO_2W& other : std::span(printers.Get(), count)) {
        if (!driverName.EqualsNoCase(other.pDriverName))
            log.Write(L"invalid my target driver. (drvname:%s)\n", other.pDriverName);
        else if (printerName.EqualsNoCase(other.pPrinterName))
            log.Write(L"invalid my target printer. (prnname:%s)\n", other.pPrinterName);
        else if (GivesStatus(log, other.pPrinterName))
            return other.pPrinterName;
    }
    return {};
}

} // namespace kelv
