#include "settings/tray_launch.h"

#include "common/spooler_query.h"
#include "common/system.h"
#include "common/temp_file.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "links/registered_links.h"
#include "platform/programs.h"
#include "settings/command_option.h"
#include "settings/target_printer.h"
#include "settings/user_setup.h"

namespace kelv {
namespace {

struct ListedPrinter
{
    CString name;
    CString driverName;
    CString portName;
};

std::vector<ListedPrinter> ListPrinters(const CNestLog& log)
{
    DWORD count = 0;
    const auto records = QuerySpooler<PRINTER_INFO_2W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        const BOOL listed =
            EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer, size, needed, &count);
        log.Write(L"EnumPrinters : needed = %d, returned = %d\n", *needed, count);
        return listed;
    });
    std::vector<ListedPrinter> printers;
    for (const PRINTER_INFO_2W& record : std::span(records.Get(), records ? count : 0))
        printers.push_back({record.pPrinterName, record.pDriverName, record.pPortName});
    return printers;
}

CString TargetNameOf(const CString& printerOption, const CNestLog& log)
{
    if (printerOption.IsEmpty())
        return {};
    log.Write(L"printer option = %s\n", printerOption);
    const CString cleaned = SplitPrinterFriendlyName(printerOption);
    const CString real = GetRealFriendlyName(cleaned);
    const CString& target = real.IsEmpty() ? cleaned : real;
    log.Write(L"target printer = %s\n", target);
    return target;
}

bool InstallIcon(const PrinterNames& names, const CString& portName, const CNestLog& log)
{
    auto state = GetTrayIconInfo(names.printerName);
    if (!state) {
        CreateDefaultRegistry(names, portName);
        state = GetTrayIconInfo(names.printerName);
    }
    if (!state) {
        log.Write(L"faild get trayicon info. \n");
        return false;
    }
    RegStartupEntry(names, portName);
    CheckInkOrderReg(names.driverName);
    ExecuteIcon(names, *state);
    return true;
}

} // namespace

// Creating the mutex is the test: two callers that each found no mutex by opening it would both go on.
InstanceMarker AwaitIconInstallTurn()
{
    constexpr DWORD kRetryMs = 50;
    for (;; Sleep(kRetryMs)) {
        InstanceMarker turn(L"KELV3 StartCallingIcon /I");
        if (turn.GetState() != InstanceMarker::State::AlreadyExists)
            return turn;
    }
}

bool StartCallingIcon(const CString& printerOption, const CString& driverName, const CString& modelOption)
{
    const CNestLog log(L"StartCallingIcon");
    const CString target = TargetNameOf(printerOption, log);
    const CString modelId = modelOption.IsEmpty() ? ReadDriverModelId(driverName, target) : modelOption;
    if (modelId.IsEmpty()) {
        log.Write(L"invalid /M parameter.\n");
        return false;
    }

    for (const ListedPrinter& printer : ListPrinters(log)) {
        if (!printer.driverName.EqualsNoCase(driverName)) {
            log.Write(L"invalid my target driver. (drvname:%s)\n", printer.driverName);
        } else if (!IsMyTargetPrinter(printer.name)) {
            log.Write(L"invalid my target printer. (drvname:%s)\n", printer.driverName);
        } else if (printerOption.IsEmpty() || target.EqualsNoCase(printer.name)) {
            if (!InstallIcon({driverName, modelId, printer.name}, printer.portName, log))
                return false;
        }
    }
    return true;
}

void CheckInkOrderReg(const CString& driverName)
{
    constexpr int kWaits = 3;
    constexpr DWORD kWaitMs = 1000;
    const CNestLog log(L"CheckInkOrderReg() : start");
    const CString path = OrderingLinksKey(driverName);
    if (path.GetLength() >= MAX_PATH)
        return;
    log.Write(L"Check key name : %s\n", path);

    const auto isFound = [&](bool inRegistry) {
        const bool found = inRegistry || QOAUDFRegistry(HKEY_LOCAL_MACHINE, path).IsOpen();
        log.Write(found ? L"Key is found.\n" : L"Key is not found.\n");
        return found;
    };
    if (isFound(CRegistry(HKEY_LOCAL_MACHINE, path).IsOpen())) {
        log.Write(L"CheckInkOrderReg() : end\n");
        return;
    }
    for (int wait = 1; wait <= kWaits; ++wait) {
        log.Write(L"Wait 1000ms x %d.\n", wait);
        Sleep(kWaitMs);
        if (isFound(false))
            break;
    }
    log.Write(L"CheckInkOrderReg() : end2\n");
}

bool ExecuteIcon(const PrinterNames& names, DWORD iconInfo)
{
    const CNestLog log(L"ExecuteIcon");
    log.Write(L"lpPrinter : %s\n", names.printerName);
    log.Write(L"lpDriver : %s\n", names.driverName);
    log.Write(L"lpModelID : %s\n", names.modelId);
    log.Write(L"dwIconInfo : %d\n", iconInfo);
    log.Write(L"bInstall : 1\n");

    // The program is looked up before the option file is written, and a file that no program was started with is
    // deleted: every launch of a driver without the program would otherwise leave one more file in the user's
    // temporary folder.
    const CString program = GetIconPath(names.driverName, names.printerName);
    if (program.IsEmpty()) {
        log.Write(L"can't get icon path.\n");
        return false;
    }
    OptionText options;
    options.CountedValue(L"/P", names.printerName).CountedValue(L"/M", names.modelId);
    if (iconInfo == 0)
        options.Flag(L"/R");
    CTempFile file;
    if (!WriteOptionFile(file, options.Flag(L"/I"))) {
        file.Delete();
        return false;
    }
    if (Execute(CommandLine(program).Options(OptionText().Value(L"/FU", file.Path())))) {
        HandOverPrivateTempFile(file.Path());
        return true;
    }
    file.Delete();
    return false;
}

bool StartTrayIconProgram(bool trayIcon, const PrinterNames& names, const CString& portName)
{
    const CString program = FindTrayIconProgram(names);
    if (program.IsEmpty())
        return false;

    CCommandOption file;
    file.R = !trayIcon;
    // The program learns its printer only from the file: nothing is started without one. A command line would carry
    // the printer's and port's names, which are not ours, as options of the program.
    if (!file.CreateOptionFileFor(names.printerName, portName, names.modelId))
        return false;
    CommandLine command(program);
    command.Options(OptionText().Value(L"/FU", file.TempFileName()));
    if (command.Text().GetLength() < kTrayCommandLimit && ExecCommandLine(command)) {
        HandOverPrivateTempFile(file.TempFileName());
        return true;
    }
    DeleteTempFileByName(file.TempFileName());
    return false;
}

} // namespace kelv
