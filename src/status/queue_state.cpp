// CStatusInfo: whether Windows holds the queue back, and releasing it.

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "status/status_info.h"

namespace kelv {
namespace {

// SetPrinterW needs administer access for both changes below. The two checks open the printer with
// the default access instead, so they don't depend on that right.
constexpr ACCESS_MASK kChangeAccess = PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER;

SpoolerRecords<PRINTER_INFO_2W> ReadQueueState(const OpenedPrinter& printer, const CNestLog& log)
{
    auto info = ReadPrinterInfo(printer.Get());
    if (info) {
        log.Write(L"Printer Attributes : %08X\n", info->Attributes);
        log.Write(L"Printer Status : %08X\n", info->Status);
    }
    return info;
}

// Must wrap the call directly: a trace written in between could replace the thread's last error
// before it is read.
DWORD ErrorOf(BOOL succeeded)
{
    return succeeded ? ERROR_SUCCESS : GetLastError();
}

} // namespace

// Working offline is a bit of the queue's attributes, while a pause is a bit of its status. False
// also covers a queue that could not be read.
bool CStatusInfo::CheckPrinterOffline(const CString& printerName)
{
    const CNestLog log(L"CStatusInfo::CheckPrinterOffline");
    // The temporary printer lives until the end of this statement, so its handle is open for the
    // whole read.
    const auto info = ReadQueueState(OpenedPrinter(printerName), log);
    if (!info || !(info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE))
        return false;
    log.Write(L"Printer is Offline !!\n");
    return true;
}

bool CStatusInfo::CheckPrinterPause(const CString& printerName)
{
    const CNestLog log(L"CStatusInfo::CheckPrinterPause");
    const auto info = ReadQueueState(OpenedPrinter(printerName), log);
    if (!info || !(info->Status & PRINTER_STATUS_PAUSED))
        return false;
    log.Write(L"Printer is Pause !!\n");
    return true;
}

// kQueueUnchanged means that nothing was written, because the queue was unreadable or not offline.
// Otherwise the result is ERROR_SUCCESS or the error of the write.
DWORD CStatusInfo::SetPrinterOnline(const CString& printerName)
{
    const CNestLog log(L"CStatusInfo::SetPrinterOnline");
    const OpenedPrinter printer(printerName, kChangeAccess);
    auto info = ReadQueueState(printer, log);
    if (!info || !(info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE))
        return kQueueUnchanged;
    // Level 2 writes the whole structure back, so the record just read is edited and the queue's
    // other settings go back as they were.
    info->Attributes &= ~PRINTER_ATTRIBUTE_WORK_OFFLINE;
    info->pSecurityDescriptor = nullptr; // Leaves it as it is; writing it back would need further rights.
    const DWORD error = ErrorOf(SetPrinterW(printer.Get(), 2, reinterpret_cast<BYTE*>(info.Get()), 0));
    log.Write(L"GetLastError: %d\n", error);
    return error;
}

DWORD CStatusInfo::ResumeSpoolerPause(const CString& printerName)
{
    const CNestLog log(L"CStatusInfo::ResumeSpoolerPause");
    const OpenedPrinter printer(printerName, kChangeAccess);
    DWORD error = kQueueUnchanged;
    if (const auto info = ReadPrinterInfo(printer.Get())) {
        log.Write(L"pPrinterInfo->Status=[%d]\r\n", info->Status);
        // At level 0 with no buffer, the last argument is a command, so no queue settings are
        // written. A queue that isn't paused is left alone.
        if (info->Status & PRINTER_STATUS_PAUSED)
            error = ErrorOf(SetPrinterW(printer.Get(), 0, nullptr, PRINTER_CONTROL_RESUME));
    }
    log.Write(L"CStatusInfo::ResumeSpoolerPause End\r\n");
    return error;
}

} // namespace kelv
