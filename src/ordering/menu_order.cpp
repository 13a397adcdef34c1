/*
 * Runs ink orders along two paths. One enumerates the spooler's printers and starts the host
 * program again for each printer that uses the given driver, passing the order on its command
 * line. The other checks a single printer, makes sure it has registry settings, and uses a named
 * marker to keep a second instance out. It then looks up and traces the order's details before
 * loading the resource module. On both paths a failed lookup ends the work early, so the trace log
 * shows how far an order came.
 */
#include "ordering/menu_order.h"

#include "app/language_files.h"
#include "common/spooler_query.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "links/order_switches.h"
#include "links/registered_links.h"
#include "ordering/ordering_module.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/options.h"
#include "platform/programs.h"
#include "platform/sync.h"
#include "settings/target_printer.h"
#include "settings/user_setup.h"

namespace kelv {
namespace {

// Two things must hold: the driver has an order URL, and the module path in its registry settings
// names an existing file. The path is traced before the file check, so a stale setting shows up in
// the log.
bool HasOrderingModule(const CString& driverName, const CNestLog& log)
{
    if (!GetInkOrderURL(driverName))
        return false;
    const CString path = ReadDriverRegString2(driverName, KelvDriverKey(driverName), kOrderingModuleSetting);
    log.Write(L"dll name = %s\n", path);
    return FileExists(path);
}

// Empty when the printer has no driver name, when the driver has no order key, or when the value
// cannot be read. RunOrderDialog treats all three alike.
CString TracedInkTankType(const CString& printerName)
{
    constexpr wchar_t kValue[] = L"InkTankType";
    const CNestLog log(L"GetInkTankType() : start");
    log.Write(L"psRegKey = %#x, lpTarget = %#x, dwType = %d\n", static_cast<const void*>(kValue),
              static_cast<const void*>(printerName.GetString()), 1);
    const CString driverName = GetPrinterDriverName(printerName);
    const CString key = DriverInkOrderKey(driverName);
    if (driverName.IsEmpty() || key.IsEmpty())
        return {};

    log.Write(L"szOrderReg = %s\n", key);
    CString type = ReadDriverRegString(printerName, key, kValue);
    if (type.IsEmpty()) {
        log.Write(L"error : %d\n", GetLastError());
        log.Write(L"can't query value resigtry. (%s)\n", kValue);
    } else {
        log.Write(L"Exit GetInkTankType sInkTankType = %s\n", type);
    }
    return type;
}

int ExpInkOrderDoModal()
{
    const CNestLog log(L"ExpInkOrderDoModal");
    return IDCANCEL;
}

// A chain of conditions: a known mode, an order link, a tank type and a resource path must be
// found in turn. The first one that is missing returns silently, and the module is loaded after
// all four.
void RunOrderDialog(const OrderPrinter& printer, const TrayOrder& order, const CNestLog& log)
{
    log.Write(L"sMode = %s\n", order.mode);
    // NotifyTypeOf compares exactly, so a copy is raised to upper case first. "menu" therefore
    // passes here, while ExecuteInkOrderWithSameDrivers turns it down.
    const auto type = NotifyTypeOf(CString(order.mode).MakeUpper());
    if (!type)
        return;
    log.Write(L"PrinterName = %s\n", printer.printerName);
    log.Write(L"DriverName = %s\n", printer.driverName);
    log.Write(L"PortName = %s\n", printer.portName);
    log.Write(L"ModelID = %s\n", printer.modelId);
    log.Write(L"iOderFlag = %d\n", *type);
    // An order from the menu has no triggering level, so an empty text is traced for it whatever
    // inkLeft holds.
    log.Write(L"InkLeft = %s\n", type == NotifyType::Menu ? CString() : order.inkLeft);

    const CString link = GetNewInkOrderURL(kOrderLinkValue, printer.driverName);
    if (link.IsEmpty())
        return;
    log.Write(L"URL = %s\n", link);

    const CString tankType = TracedInkTankType(printer.printerName);
    if (tankType.IsEmpty()) {
        log.Write(L"After GetInkTankType\n");
        return;
    }
    log.Write(L"sInkTankType = %s, length = %d\n", tankType, tankType.GetLength());

    const CString resources = GetResPath(printer.Names());
    if (resources.IsEmpty())
        return;
    log.Write(L"Resource path:%s\n", resources);
    log.Write(L"Color notify code:%s\n", order.colourNotifyCode.IsEmpty() ? CString(L"empty") : order.colourNotifyCode);
    CInkOrderDlgCall::DoModal(resources);
}

} // namespace

bool ExecuteInkOrderWithSameDrivers(const CString& driverName, const CString& modelId, const CString& mode)
{
    const CNestLog log(L"ExecuteInkOrderWithSameDrivers() : start");
    log.Write(L"DriverName = \"%s\"\n", driverName);
    log.Write(L"ModelID = \"%s\"\n", modelId);
    log.Write(L"Mode = \"%s\"\n", mode);
    if (mode != kMenuMode)
        return false;
    const CString host = ModulePath(nullptr);
    log.Write(L"Myself Path = \"%s\"\n", host);
    // Chosen once for the driver, since the module setting does not depend on the printer: every
    // program started below gets the same switch.
    const wchar_t* const action = HasOrderingModule(driverName, log) ? L"/ASMRT" : L"/A";

    DWORD count = 0;
    // Level 2 must match PRINTER_INFO_2W, the level that carries both driver and port names. The
    // call fills count by reference, so count is valid only after QuerySpooler returns.
    const auto printers = QuerySpooler<PRINTER_INFO_2W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer, size, needed, &count);
    });
    if (!printers)
        return false;
    // The strings in these records point into the buffer that printers owns, so it has to outlive
    // the loop.
    for (const PRINTER_INFO_2W& printer : std::span(printers.Get(), count)) {
        // Gives up on the whole list. Programs already started for earlier printers keep running
        // although the result is false.
        if (!printer.pDriverName)
            return false;
        if (driverName != CString(printer.pDriverName))
            continue;
        // Printer name and port come from the spooler record, while mode, driver and model are
        // passed on as received. The outcome of a start does not affect the result.
        Execute(CommandLine(host).Options(OptionText()
                                              .Flag(action)
                                              .Value(L"/T", mode)
                                              .Value(L"/P", printer.pPrinterName)
                                              .AttachedValue(L"/O", printer.pPortName)
                                              .Value(L"/D", driverName)
                                              .Value(L"/M", modelId)));
    }
    // Also true when no printer uses the driver and nothing was started.
    return true;
}

// Does nothing unless all four names and the host path are present and the printer passes
// IsMyTargetPrinter.
void CallInkOrder2(const OrderPrinter& printer, const TrayOrder& order)
{
    const CNestLog log(L"CallInkOrder2() : start");
    const CString host = ModulePath(nullptr);
    if (printer.printerName.IsEmpty() || printer.driverName.IsEmpty() || printer.portName.IsEmpty() ||
        printer.modelId.IsEmpty() || host.IsEmpty() || !IsMyTargetPrinter(printer.printerName))
        return;

    // A printer without a subkey gets default settings first, and the order goes on only if they
    // could be created.
    const auto keyName = FindTargetPrinterSubkey(printer.printerName);
    if (!keyName) {
        log.Write(L"GetTargetPrinterKey : error\n");
        log.Write(L"Printer = %s\n", printer.printerName);
        if (!CreateDefaultRegistry(printer.Names(), printer.portName)) {
            log.Write(L"CreateDefaultRegistry : error\n");
            return;
        }
    }

    const CString mutexName = FormatText(L"/P %s/M %s", keyName.value_or(CString()), FileNameOf(host));
    log.Write(L"mutex name : %s\n", mutexName);
    // Opened for the trace line alone, and before the marker below, so that it tells of a mutex
    // that existed earlier. The handle is null when none could be opened.
    const UniqueHandle other(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, mutexName));
    log.Write(L"hMutex = %#x\n", other.Get());
    // The marker is scoped to the if statement, so it lives until RunOrderDialog has returned. An
    // instance that is not the first skips the order.
    if (const InstanceMarker isRunning(mutexName); isRunning.IsFirst())
        RunOrderDialog(printer, order, log);
}

int CInkOrderDlgCall::DoModal(const CString& modulePath)
{
    const CNestLog log(L"CInkOrderDlgCall::DoModal() : start");
    // The module stays loaded for the body of the if and is released at its end. The result of the
    // inner call is dropped, so a failed load and a finished call look the same to the caller.
    if (const UniqueModule module = LoadModule(modulePath)) {
        log.Write(L"Before InkOrder DoModal\n");
        ExpInkOrderDoModal();
        log.Write(L"After InkOrder DoModal\n");
    }
    return IDCANCEL;
}

} // namespace kelv
