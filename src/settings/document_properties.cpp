#include "settings/document_properties.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "settings/target_printer.h"

namespace kelv {
namespace {

bool AskDriver(HWND owner, HANDLE printer, CString printerName, DEVMODEW* out, DEVMODEW* in, DWORD mode)
{
    return DocumentPropertiesW(owner, printer, printerName.GetBuffer(0), out, in, mode) == IDOK;
}

// Of the size that the driver asks for, which includes its private part.
SpoolerRecords<DEVMODEW> RoomForSettings(HANDLE printer, CString printerName)
{
    const LONG size = DocumentPropertiesW(nullptr, printer, printerName.GetBuffer(0), nullptr, nullptr, 0);
    return SpoolerRecords<DEVMODEW>(Bytes(size > 0 ? std::max<std::size_t>(size, sizeof(DEVMODEW)) : 0));
}

template <typename Record>
bool Store(HANDLE printer, DWORD level, Record record)
{
    return SetPrinterW(printer, level, reinterpret_cast<BYTE*>(&record), 0);
}

bool SetPrinterDevMode(HANDLE printer, const CString& printerName, const PRINTER_INFO_2W& info, bool mayAdminister)
{
    DEVMODEW* const settings = info.pDevMode;
    if (!AskDriver(nullptr, printer, printerName, settings, settings, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER))
        return false;
    return (mayAdminister && Store(printer, 2, info)) || Store(printer, 8, PRINTER_INFO_8W{settings}) ||
           Store(printer, 9, PRINTER_INFO_9W{settings});
}

bool EditPrinterDevMode(const CString& printerName)
{
    // The level-2 record goes back with the security descriptor that it was read with, which only full access may
    // write; with less, the write would fail and the settings would become everybody's default instead.
    std::optional<OpenedPrinter> printer(std::in_place, printerName, PRINTER_ALL_ACCESS);
    const bool mayAdminister = static_cast<bool>(*printer);
    if (!mayAdminister && !printer.emplace(printerName))
        return false;
    auto info = ReadPrinterInfo(printer->Get());
    if (!info)
        return false;

    SpoolerRecords<DEVMODEW> current;
    if (!info->pDevMode) {
        current = RoomForSettings(printer->Get(), printerName);
        if (!current || !AskDriver(nullptr, printer->Get(), printerName, current.Get(), nullptr, DM_OUT_BUFFER))
            return false;
        info->pDevMode = current.Get();
    }
    return SetPrinterDevMode(printer->Get(), printerName, *info.Get(), mayAdminister);
}

} // namespace

InstanceMarker MarkDocumentProperties(const CString& printerName)
{
    // The name of a shared printer has backslashes, which that of a mutex cannot have.
    CString name = L"KELV3 CallDocumentProperties /DP_" + printerName;
    name.Replace(L'\\', L'_');
    return InstanceMarker(name);
}

bool CallDocumentProperties(const CString& printerName)
{
    return !printerName.IsEmpty() && IsMyTargetPrinter(printerName) && IsWindowsXPOrGreater() &&
           EditPrinterDevMode(printerName);
}

bool ShowDefaultDocumentProperties(HWND owner, const CString& printerName)
{
    const OpenedPrinter printer(printerName);
    if (!printer)
        return false;
    auto settings = RoomForSettings(printer.Get(), printerName);
    return settings && AskDriver(owner, printer.Get(), printerName, settings.Get(), nullptr, DM_IN_PROMPT | DM_UPDATE);
}

void MakeDefaultPrinter(const CString& printerName, const CString& driverName, const CString& portName)
{
    constexpr UINT kBroadcastMs = 1000;
    const CNestLog log(L"SetDefaultPrinter() : start");
    const CString device = FormatText(L"%s,%s,%s", printerName, driverName, portName);
    if (device.GetLength() >= MAX_PATH)
        return;
    WriteProfileStringW(L"windows", L"device", device);
    SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0, 0, SMTO_NORMAL, kBroadcastMs, nullptr);
    log.Write(L"SetDefaultPrinter() : end\n");
}

} // namespace kelv
