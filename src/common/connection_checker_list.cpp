#include "common/connection_checker_list.h"

#include "common/registry.h"
#include "common/shared_section.h"
#include "common/side_logs.h"
#include "platform/sync.h"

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
    RpcLogWriteLine(L"CheckUpdateTiming() Start");
    const UniqueHandle section(OpenFileMappingW(FILE_MAP_READ, FALSE, kListName));
    const DWORD configured = GetMaxMonitoringPrinters();
    const size_t count = configured ? configured : kDefaultRecordCount;
    const SectionView view(section.Get(), FILE_MAP_READ, count * sizeof(MonitoringMapRecord));
    const bool found = IsListed(view.Records<MonitoringMapRecord>(count), printerName);
    RpcLogWriteValue(L"CheckUpdateTiming() bRet", found);
    return found;
}

bool IsAlreadyMonitoringConnectionChecker(const CString& printerName)
{
    RpcLogWriteLine(L"IsAlreadyMonitoringConnectionChecker() Start");
    bool found = false;
    if (!printerName.IsEmpty()) {
        if (const NamedMutexLock lock(kListMutex, kListMutexWaitMs); lock.IsHeld())
            found = IsPrinterInMonitoringMap(printerName);
        else
            RpcLogWriteLine(L"Mutex Timeout");
    }
    RpcLogWriteValue(L"bRet", found);
    return found;
}

} // namespace kelv
