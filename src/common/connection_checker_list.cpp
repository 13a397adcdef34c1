#include "common/connection_checker_list.h"

#include "common/registry.h"
#include "common/shared_section.h"
#include "common/side_logs.h"
#include "platform/sync.h"

#include <optional>

namespace kelv {
namespace {

constexpr wchar_t kListName[] = L"KelvConnectionChecker_Monitor_MapFile";
constexpr wchar_t kListMutex[] = L"Global\\QOConnectionChecker_PrinterList";
constexpr wchar_t kSettingsKey[] = L"software\\NORVO\\Cobrith";
constexpr DWORD kDefaultRecordCount = 100;

struct MonitoringMapRecord
{
    wchar_t szPrinterName[260];
};

DWORD ReadSetting(const wchar_t* name)
{
    // This library reads the 64-bit view first; the other view is the 32-bit one, where a 32-bit connection checker
    // keeps its settings.
    CRegistry key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kSettingsKey, KEY_READ))
        key.Open(HKEY_LOCAL_MACHINE, kSettingsKey, KEY_READ | KEY_WOW64_32KEY);
    return key.QueryDWORDValue(name, 0);
}

bool IsListed(std::span<const MonitoringMapRecord> records, const CString& printerName)
{
    for (const auto& [name] : records) {
        if (name[0] == kEndMarker)
            RpcLogWriteLine(L"_T('\u00FF') == pMonitoringMap->szPrinterName[0]");
        if (name[0] == kEndMarker || name[0] == L'\0')
            break;
        if (FieldText(name).EqualsNoCase(printerName))
            return true;
    }
    return false;
}

// Nothing when the list is not there or cannot be mapped, which writes no result line.
std::optional<bool> LookUp(const CString& printerName)
{
    RpcLogWriteLine(L"CheckUpdateTiming() Start");
    const UniqueHandle section(OpenFileMappingW(FILE_MAP_READ, FALSE, kListName));
    if (!section)
        return std::nullopt;
    const DWORD configured = GetMaxMonitoringPrinters();
    const size_t count = configured ? configured : kDefaultRecordCount;
    const SectionView view(section.Get(), FILE_MAP_READ, count * sizeof(MonitoringMapRecord));
    const auto records = view.Records<MonitoringMapRecord>(count);
    if (records.empty())
        return std::nullopt;
    const bool found = IsListed(records, printerName);
    RpcLogWriteValue(L"CheckUpdateTiming() bRet", found);
    return found;
}

} // namespace

DWORD GetMaxMonitoringPrinters()
{
    return ReadSetting(L"MaxMonitoringPrinters");
}

DWORD GetMaxReturnTime()
{
    return ReadSetting(L"MaxReturnTime");
}

bool IsPrinterInMonitoringMap(const CString& printerName)
{
    return LookUp(printerName).value_or(false);
}

bool IsAlreadyMonitoringConnectionChecker(const CString& printerName)
{
    RpcLogWriteLine(L"IsAlreadyMonitoringConnectionChecker() Start");
    bool found = false;
    if (!printerName.IsEmpty()) {
        const NamedMutexLock lock(kListMutex, kListMutexWaitMs);
        if (!lock.IsHeld())
            RpcLogWriteLine(L"Mutex Timeout");
        else if (const auto listed = LookUp(printerName))
            found = *listed;
        else
            return false;
    }
    RpcLogWriteValue(L"bRet", found);
    return found;
}

} // namespace kelv
