#include "ordering/ink_monitor.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/temp_file.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/options.h"
#include "platform/sync.h"

namespace kelv {
namespace {

constexpr std::array<const wchar_t*, 3> kStages{kInkMonitorLow, kInkMonitorLowHalf, kInkMonitorEnd};

// From 1.
std::optional<DWORD> StageOf(const CString& levelCode)
{
    for (DWORD stage = 0; stage < kStages.size(); ++stage) {
        if (levelCode == kStages[stage])
            return stage + 1;
    }
    return std::nullopt;
}

CString SlotText(int slot)
{
    return FormatText(L"%.2d", slot);
}

CString ReplaceBackslash(CString name)
{
    name.Replace(L'\\', L'/');
    return name;
}

bool HasAllNames(const OrderPrinter& printer, const CNestLog& log)
{
    const auto has = [&](const CString& name, const wchar_t* what) {
        if (name.IsEmpty())
            log.Write(L"error : %s is empty\n", what);
        return !name.IsEmpty();
    };
    return has(printer.driverName, L"DriverName") && has(printer.portName, L"PortName") &&
           has(printer.modelId, L"ModelID");
}

} // namespace

CString InkMonitorKey()
{
    return GetApp().baseInfo.currentUserKey + L"\\IC_JP";
}

CString InkMonitorSlotKey(int slot)
{
    return InkMonitorKey() + L"\\PopupInk" + SlotText(slot);
}

bool CInkMonitor::PopupCheck(const CString& printerName, const CString& levelCode, int slot)
{
    const CRegistry key(HKEY_CURRENT_USER, InkMonitorSlotKey(slot));
    if (printerName.IsEmpty() || levelCode.IsEmpty() || !key.IsOpen() ||
        key.QueryDWORDValue(kInkMonitorBlockedValue, 0) != 0)
        return false;
    const auto stage = StageOf(levelCode);
    return !stage || key.QueryDWORDValue(kInkMonitorStageValue, 0) < *stage;
}

bool CInkMonitor::InkMonitorExec(const OrderPrinter& printer, const CString& levelCode, int slot)
{
    const CNestLog log(L"CInkMonitor::InkMonitorExec");
    // Only the monitor's own mutex, which opens with every right, tells that it runs.
    if (NamedMutexExists(ReplaceBackslash(printer.printerName) + SlotText(slot), MUTEX_ALL_ACCESS) ||
        !PopupCheck(printer.printerName, levelCode, slot) || !HasAllNames(printer, log))
        return false;

    const CString program =
        ReadDriverRegString(printer.printerName, KelvDriverKey(printer.driverName), L"INKMONITOR_NAME");
    OptionText options;
    options.Flag(L"/PPOP")
        .AttachedValue(L" /p", printer.printerName)
        .AttachedValue(L" /d", printer.driverName)
        .AttachedValue(L" /o", printer.portName)
        .AttachedValue(L" /m", printer.modelId)
        .Value(L" /PS", levelCode)
        .Value(L" /X", SlotText(slot));
    if (!StartWithOptionFile(program, options)) {
        log.Write(L"error : cannot start %s\n", program);
        return false;
    }
    WriteOrderValue(InkMonitorSlotKey(slot), kInkMonitorStageValue, StageOf(levelCode).value_or(kStages.size()));
    return true;
}

} // namespace kelv
