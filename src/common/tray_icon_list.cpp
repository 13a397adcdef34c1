/*
 * Passes printer names between processes through a small table in a named shared section. The
 * start that creates the section gets its handle; a later start writes its printer there as a
 * waiting record and keeps no handle. CheckUpdateTimingFromMap then collects the waiting names,
 * marks them taken over and replaces the section handle. A record's reason text is its state:
 * empty, waiting, taken over or the end marker. Registration and collection hold the same named
 * mutex for their whole pass.
 */
#include "common/tray_icon_list.h"

#include "common/shared_section.h"
#include "common/side_logs.h"
#include "platform/sync.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kListName[] = L"KelvV10MapFile_Ink_TI";
constexpr wchar_t kListMutex[] = L"Global\\QOKelvora_TrayIcon";
constexpr wchar_t kWaiting[] = L"Update";
constexpr wchar_t kTakenOver[] = L"Delete";
constexpr DWORD kRetryMs = 1000;

struct TrayIconMapRecord
{
    wchar_t szPrinterName[260];
    wchar_t szReason[10]; // also carries the end marker

    [[nodiscard]] bool IsEnd() const { return szReason[0] == kEndMarker; }
    [[nodiscard]] bool IsUnused() const { return szReason[0] == L'\0'; }
    [[nodiscard]] bool Is(const wchar_t* reason) const { return FieldText(szReason).EqualsNoCase(reason); }
};
// (260 + 10) characters of two bytes make 540. Processes find records by this size, so they must
// agree on it.
static_assert(sizeof(TrayIconMapRecord) == 540);

constexpr size_t kRecordCount = 30;
constexpr DWORD kListSize = kRecordCount * sizeof(TrayIconMapRecord);

// Takes the first unused or taken-over record before the end marker, or else the marker's own
// place. It does not look for the name first, so a printer handed over twice can stand there
// twice.
TrayListUpdate AddPrinter(HANDLE section, const CString& printerName)
{
    if (!section || printerName.IsEmpty()) {
        RpcLogWriteLine(L"paramater error");
        return TrayListUpdate::Failed;
    }
    const SectionView view(section, FILE_MAP_ALL_ACCESS, kListSize);
    const auto records = view.Records<TrayIconMapRecord>(kRecordCount);
    if (records.empty()) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? TrayListUpdate::Busy
                                                                                 : TrayListUpdate::Failed;
    }
    const auto end = std::ranges::find_if(records, &TrayIconMapRecord::IsEnd);
    const auto place = std::find_if(records.begin(), end,
                                    [](const auto& record) { return record.IsUnused() || record.Is(kTakenOver); });
    // Without a marker the extent of the list is unknown. A marker in record 29, the last, has
    // nowhere to move, so at most 29 printers fit.
    if (end == records.end() || (place == end && end + 1 == records.end()))
        return TrayListUpdate::Failed;

    // The new marker goes in before the old one is overwritten, so the list keeps an end: with the
    // marker in record 4, record 5 gets it and record 4 takes the printer.
    if (place == end)
        (end + 1)->szReason[0] = kEndMarker;
    SetFieldText(place->szPrinterName, printerName);
    SetFieldText(place->szReason, kWaiting);
    RpcLogWriteLine(place == end ? L"Success data 2 set" : L"Success data set");
    return TrayListUpdate::Added;
}

TrayIconRegistration RegisterTrayIcon(const CString& printerName)
{
    const NamedMutexLock lock(kListMutex, kListMutexWaitMs);
    if (!lock.IsHeld()) {
        RpcLogWriteLine(L"Mutex Timeout");
        return {};
    }
    TrayIconList list = CreateMapFile_GeneralTrayIcon(kListName);
    if (!list.section) {
        RpcLogWriteLine(L"Other error");
        return {};
    }
    if (list.created) {
        RpcLogWriteLine(L"First Exec");
        // The creator's own printer is not put into the list. The caller gets the handle because
        // the section goes away with its last handle and view.
        return {ExecuteCheck::First, std::move(list.section)};
    }
    // One more attempt after a second, with the mutex held throughout the wait.
    if (SetUpdatePrinterList(list.section.Get(), printerName) == TrayListUpdate::Busy) {
        Sleep(kRetryMs);
        SetUpdatePrinterList(list.section.Get(), printerName);
    }
    RpcLogWriteLine(L"Already Exec");
    return {.result = ExecuteCheck::AlreadyRunning};
}

} // namespace

TrayIconRegistration GeneralMultiExecuteCheck(AppSel kind, const CString& printerName)
{
    RpcLogWriteLine(L"enter : GeneralMultiExecuteCheck");
    TrayIconRegistration registration;
    if (printerName.IsEmpty())
        RpcLogWriteLine(L"Paramater error");
    else if (kind == AppSel::TrayIcon)
        registration = RegisterTrayIcon(printerName);
    RpcLogWriteLine(L"exit  : GeneralMultiExecuteCheck");
    return registration;
}

TrayIconList CreateMapFile_GeneralTrayIcon(const CString& listName)
{
    RpcLogWriteLine(L"enter : CreateMapFile_GeneralTrayIcon");
    UniqueHandle section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kListSize, listName));
    // Read straight after the call: opening an existing section also gives a valid handle, and
    // just the last error tells the two cases apart.
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    if (!section) {
        RpcLogWriteLine(L"CreateFileMapping() return NULL");
        return {};
    }
    if (created)
        RpcLogWriteLine(L"First create");
    const SectionView view(section.Get(), FILE_MAP_ALL_ACCESS, kListSize);
    const auto records = view.Records<TrayIconMapRecord>(kRecordCount);
    if (records.empty()) {
        RpcLogWriteLine(L"MapViewOfFile() return NULL");
        return {};
    }
    // A new section is all zeros; the marker in record 0 turns it into an empty list. An existing
    // list must keep its content.
    if (created)
        records[0].szReason[0] = kEndMarker;
    return {std::move(section), created};
}

TrayListUpdate SetUpdatePrinterList(HANDLE section, const CString& printerName)
{
    RpcLogWriteLine(L"SetUpdatePrinterList() Start");
    const TrayListUpdate result = AddPrinter(section, printerName);
    RpcLogWriteValue(L"SetUpdatePrinterList() nRet", static_cast<int>(result));
    return result;
}

bool CheckUpdateTiming(HANDLE section, CList<CString>& printers)
{
    RpcLogWriteLine(L"CheckUpdateTiming() Start");
    if (!section) {
        RpcLogWriteLine(L"Paramater error");
        return false;
    }
    bool collected = false;
    const SectionView view(section, FILE_MAP_READ | FILE_MAP_WRITE, kListSize);
    const auto records = view.Records<TrayIconMapRecord>(kRecordCount);
    if (records.empty())
        return false;
    for (TrayIconMapRecord& record : records) {
        if (record.IsEnd())
            RpcLogWriteLine(L"_T('\u00FF') == pTrayIconMap->szReason[0]");
        // Records fill from the front and no code here empties one again, so an unused record ends
        // the search as the marker does.
        if (record.IsEnd() || record.IsUnused())
            break;
        if (!record.Is(kWaiting))
            continue;
        const CString name = FieldText(record.szPrinterName);
        printers.AddTail(name);
        // Keeps a later pass from collecting the name again and lets AddPrinter reuse the record.
        SetFieldText(record.szReason, kTakenOver);
        RpcLogWriteString(L"Found Update string, PrinterName", name);
        collected = true;
    }
    RpcLogWriteValue(L"CheckUpdateTiming() bRet", collected);
    return collected;
}

bool CheckUpdateTimingFromMap(UniqueHandle& section, CList<CString>& printers)
{
    RpcLogWriteLine(L"CheckUpdateTimingFromMap() Start");
    const NamedMutexLock lock(kListMutex, kListMutexWaitMs);
    if (!lock.IsHeld() || !CheckUpdateTiming(section.Get(), printers))
        return false;
    // The caller goes on holding the list even if another process kept the old one alive.
    section.Reset();
    // With the old handle closed first, the name can disappear and this call makes an empty list.
    // If another process still holds it, the same section comes back and its taken-over records
    // are reused.
    section = CreateMapFile_GeneralTrayIcon(kListName).section;
    return true;
}

} // namespace kelv
