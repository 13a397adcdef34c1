/*
 * Keeps lists in shared memory of the windows open for each printer, so that processes can find a
 * window, avoid a second one or close them all. A call takes the printer name, or the port name if
 * that is empty, as its key, and the driver's settings choose the list. It then works under the
 * common lock through a ListView of the mapped section. MultiExecuteCheck creates the list if
 * needed and hands its section to the caller, which keeps the list alive; lookups open it just for
 * their pass.
 */
#include "common/window_list.h"

#include "common/shared_section.h"
#include "common/side_logs.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "platform/sync.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelv {
namespace {

// Other programs share these formats. A record is a name, a terminating guard and unaligned 64-bit fields.
constexpr size_t kRecordCount = 500;
constexpr size_t kNameLength = 520;
// (520 + 1) × 2 = 1042 bytes of name and guard come before the first field.
constexpr size_t kFieldsOffset = (kNameLength + 1) * sizeof(wchar_t);
// Follows window fields 0 to 5, at byte 1042 + 6 × 8 = 1090.
constexpr size_t kExchangeField = 6;

struct ListFormat
{
    const wchar_t* name;
    size_t recordSize;
    size_t windowSlots;
    bool hasExchangeValue;
};

// The default list has the layout WindowMapRecordV5, the others WindowMapRecord.
constexpr wchar_t kDefaultList[] = L"KelvV5MapFile_Ink";
// Three windows give 1042 + 3 × 8 = 1066 bytes. A record of 1138 bytes has room for twelve fields,
// of which seven are used here: six windows and the exchange value.
constexpr ListFormat kLists[] = {
    {.name = L"KelvV9MapFile_Ink", .recordSize = 1138, .windowSlots = 6, .hasExchangeValue = true},
    {.name = kDefaultList, .recordSize = 1066, .windowSlots = 3, .hasExchangeValue = false},
    {.name = L"KelvV11MapFile_Ink", .recordSize = 1138, .windowSlots = 6, .hasExchangeValue = true},
};

struct Slot
{
    AppSel kind;
    // The position in the record, which is independent of the closing order.
    size_t field;
};

// In the order in which windows are closed.
constexpr Slot kSlots[] = {
    {AppSel::Preferences, 1},       {AppSel::StatusWindow, 0},    {AppSel::Foreign3, 2},
    {AppSel::StatusWindowType7, 3}, {AppSel::PaperSourceMode, 4}, {AppSel::StackerMode, 5},
};

// Foreign2 shares the status window's slot. Nothing comes back for a kind that the table lacks or
// the format has no room for: StackerMode, field 5, fits a list of six slots but not the default
// list of three.
std::optional<size_t> SlotOf(const ListFormat& format, AppSel kind)
{
    const auto* slot = std::ranges::find(kSlots, kind == AppSel::Foreign2 ? AppSel::StatusWindow : kind, &Slot::kind);
    if (slot == std::end(kSlots) || slot->field >= format.windowSlots)
        return std::nullopt;
    return slot->field;
}

// A view of one record's bytes that owns nothing. Its const methods write straight to shared
// memory, and it must not outlive the ListView it came from.
class Record
{
public:
    explicit Record(std::span<std::byte> bytes) : m_bytes(bytes) {}

    // The first character of the name holds the state: null for free, the marker for the end,
    // anything else for a record in use.
    [[nodiscard]] bool IsFree() const { return Name()[0] == L'\0'; }
    [[nodiscard]] bool IsEnd() const { return Name()[0] == kEndMarker; }
    [[nodiscard]] bool BelongsTo(const CString& key) const { return FieldText(Name()).EqualsNoCase(key); }
    void MarkFree() const { Name()[0] = L'\0'; }
    void MarkEnd() const { Name()[0] = kEndMarker; }

    void Take(const ListFormat& format, const CString& key) const
    {
        SetFieldText(Name(), key);
        // The flag counts as one more field, so 6 + 1 or 3 + 0 are cleared. A reused record would
        // otherwise show the windows of its former printer.
        for (size_t field = 0; field < format.windowSlots + format.hasExchangeValue; ++field)
            SetField(field, 0);
    }

    [[nodiscard]] std::uint64_t Field(size_t index) const
    {
        std::uint64_t value = 0;
        // Byte 1042 is no multiple of 8, so the fields are copied rather than read through a
        // pointer.
        std::memcpy(&value, &m_bytes[kFieldsOffset + index * sizeof value], sizeof value);
        return value;
    }

    void SetField(size_t index, std::uint64_t value) const
    {
        std::memcpy(&m_bytes[kFieldsOffset + index * sizeof value], &value, sizeof value);
    }

    // Kept in 64 bits whatever the process's pointer size, so that the layout is the same for
    // 32-bit and 64-bit programs.
    [[nodiscard]] HWND Window(size_t slot) const { return reinterpret_cast<HWND>(Field(slot)); }
    void SetWindow(size_t slot, HWND window) const { SetField(slot, reinterpret_cast<std::uint64_t>(window)); }

private:
    // With the guard.
    [[nodiscard]] std::span<wchar_t> Name() const
    {
        return {reinterpret_cast<wchar_t*>(m_bytes.data()), kNameLength + 1};
    }

    std::span<std::byte> m_bytes;
};

// Two hosts often open a window at the same moment, so each pass takes this lock. Other programs know nothing of it,
// and a pass goes ahead without it rather than fail.
NamedMutexLock LockLists()
{
    return NamedMutexLock(L"KelvMapFile_Ink_Lock", kListMutexWaitMs);
}

class ListView
{
public:
    ListView(const ListFormat& format, HANDLE section) : m_format(format), m_view(section, FILE_MAP_ALL_ACCESS) {}

    // 0 when the section cannot be mapped.
    [[nodiscard]] size_t Capacity() const
    {
        // A smaller section holds fewer records; a larger one is used up to 500.
        return std::min(kRecordCount, m_view.Bytes().size() / m_format.recordSize);
    }

    Record operator[](size_t index) const
    {
        return Record(m_view.Bytes().subspan(index * m_format.recordSize, m_format.recordSize));
    }

    // The index of the end marker, or the capacity when there is none.
    [[nodiscard]] size_t End() const
    {
        // An unmapped list has capacity 0 and so ends at 0: searches in it find nothing and need
        // no test of their own.
        size_t index = 0;
        while (index < Capacity() && !(*this)[index].IsEnd())
            ++index;
        return index;
    }

    [[nodiscard]] std::optional<Record> Find(const CString& key) const
    {
        return FindIf([&](Record record) { return record.BelongsTo(key); });
    }

    // Nothing when the list is full.
    [[nodiscard]] std::optional<Record> Add(const CString& key) const
    {
        // A freed record is reused before the list grows.
        auto record = FindIf([](Record candidate) { return candidate.IsFree(); });
        // Growing needs a record after the marker for the marker to move to, so a list of 500
        // holds at most 499 printers. The new marker is written first, since programs that do not
        // take the lock may be reading and would run past the end.
        if (const size_t end = End(); !record && end + 1 < Capacity()) {
            (*this)[end + 1].MarkEnd();
            record = (*this)[end];
        }
        if (record)
            record->Take(m_format, key);
        return record;
    }

private:
    std::optional<Record> FindIf(auto matches) const
    {
        for (size_t index = 0, end = End(); index < end; ++index) {
            if (matches((*this)[index]))
                return (*this)[index];
        }
        return std::nullopt;
    }

    const ListFormat& m_format;
    SectionView m_view;
};

// Returns a reference to one of its arguments, which must outlive the result.
const CString& KeyOf(const CString& printerName, const CString& portName)
{
    return printerName.IsEmpty() ? portName : printerName;
}

// Null when the driver names a list of unknown format.
const ListFormat* ListOf(const CString& key)
{
    const CString name = GetMapFileName(key);
    const auto* list = std::ranges::find_if(kLists, [&](const auto& known) { return name.EqualsNoCase(known.name); });
    return list == std::end(kLists) ? nullptr : list;
}

UniqueHandle OpenWindowMap(const ListFormat& format)
{
    return UniqueHandle(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, format.name));
}

// Opens the list if it exists and creates it otherwise. A section that cannot be created or mapped
// gives a null handle.
UniqueHandle CreateWindowMap(const ListFormat& format)
{
    const auto size = static_cast<DWORD>(format.recordSize * kRecordCount);
    UniqueHandle section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, format.name));
    // Must be read before the mapping below can change the last error.
    const bool isNew = GetLastError() != ERROR_ALREADY_EXISTS;
    const ListView list(format, section.Get());
    if (list.Capacity() == 0)
        return {};
    // A new section is all zeros, which reads as 500 free records without an end. End would then
    // be 500, and AddMapPrinter would register nothing.
    if (isNew)
        list[0].MarkEnd();
    return section;
}

// A list without a marker is left alone and the window may open unregistered. A list that has a
// marker but no room gives Failed, as does a key of 520 characters or more; 519 still fit.
ExecuteCheck AddMapPrinter(const ListView& list, const CString& key, std::optional<size_t> slot, HWND own)
{
    // A name that starts with the marker's character would cut the list short, so its window goes unregistered.
    if (list.End() < kRecordCount && key.GetAt(0) != kEndMarker) {
        const auto record = static_cast<size_t>(key.GetLength()) < kNameLength ? list.Add(key) : std::nullopt;
        if (!record)
            return ExecuteCheck::Failed;
        // A kind without a slot still gets its printer listed, with no window entered.
        if (slot)
            record->SetWindow(*slot, own);
    }
    RpcLogWriteLine(L"exit : CheckMapPrinter(0)[3]");
    return ExecuteCheck::First;
}

WindowRegistration CheckMapPrinter(const ListFormat& format, HANDLE section, const CString& key, AppSel kind, HWND own)
{
    RpcLogWriteLine(L"enter : CheckMapPrinter");
    const ListView list(format, section);
    const auto slot = SlotOf(format, kind);
    const auto record = list.Find(key);
    if (!record)
        return {.result = AddMapPrinter(list, key, slot, own)};

    const HWND registered = slot ? record->Window(*slot) : nullptr;
    // A kind without a slot counts as running once its printer is listed, with no window to show
    // for it. Otherwise the window must still exist: a handle left by a host that ended without
    // removing it is replaced below.
    if (!slot || IsWindow(registered)) {
        RpcLogWriteLine(L"exit : CheckMapPrinter(1)");
        return {.result = ExecuteCheck::AlreadyRunning, .existing = registered};
    }
    record->SetWindow(*slot, own);
    RpcLogWriteLine(registered ? L"exit : CheckMapPrinter(0)[2]" : L"exit : CheckMapPrinter(0)[1]");
    return {.result = ExecuteCheck::First};
}

WindowRegistration Register(const ListFormat& format, const CString& key, AppSel kind, HWND own)
{
    // Held from opening the list until the window is entered, so that two hosts cannot both find
    // the slot vacant.
    const auto lock = LockLists();
    UniqueHandle section = CreateWindowMap(format);
    // Without a list the window may still open; the caller gets First and no section.
    if (!section)
        return {.result = ExecuteCheck::First};
    WindowRegistration registration = CheckMapPrinter(format, section.Get(), key, kind, own);
    // The caller must keep this handle while its window is open, or the list can vanish. After a
    // failure it closes here.
    if (registration.result != ExecuteCheck::Failed)
        registration.section = std::move(section);
    return registration;
}

bool Exchange(const ListFormat* format, HANDLE section, std::uint64_t& value, ExchangeMode mode)
{
    if (!format || !format->hasExchangeValue) {
        RpcLogWriteLine(L"mapfile name is not V9, error");
        return false;
    }
    const auto lock = LockLists();
    const ListView list(*format, section);
    if (list.Capacity() == 0) {
        RpcLogWriteLine(L"unable to open MapViewOfFile, error");
        return false;
    }
    // One value serves the whole list. It lies in record 0 whichever printer that record belongs
    // to; the key merely chose the format.
    if (mode == ExchangeMode::Write)
        list[0].SetField(kExchangeField, value);
    else
        value = list[0].Field(kExchangeField);
    return true;
}

// Those of all printers when no key is given.
std::vector<HWND> WindowsOf(const ListFormat& format, const CString* key)
{
    const auto lock = LockLists();
    // The handle closes at the end of this statement; the mapped view keeps the section alive
    // without it.
    const ListView list(format, OpenWindowMap(format).Get());
    std::vector<HWND> windows;
    for (size_t index = 0, end = list.End(); index < end; ++index) {
        const Record record = list[index];
        if (record.IsFree() || (key && !record.BelongsTo(*key)))
            continue;
        // Taken in the table's order, so a printer's preferences window, field 1, comes before its
        // status window, field 0.
        for (const Slot& slot : kSlots) {
            if (slot.field < format.windowSlots && record.Window(slot.field))
                windows.push_back(record.Window(slot.field));
        }
    }
    return windows;
}

// A closing window needs the lock to take itself out, so it is not held here.
void CloseMapWindows(const ListFormat& format, const CString* key)
{
    // SendMessageW returns after the window has handled the message, so the windows close one
    // after another.
    for (const HWND window : WindowsOf(format, key))
        SendMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace

CString GetMapFileName(const CString& printerName)
{
    if (printerName.IsEmpty())
        return kDefaultList;
    const CString name =
        ReadDriverRegString(printerName, KelvDriverKey(GetPrinterDriverName(printerName)), L"MapFileName");
    // Names of up to 259 characters pass, even those of no known list; ListOf turns the latter
    // down.
    return name.IsEmpty() || name.GetLength() >= MAX_PATH ? CString(kDefaultList) : name;
}

WindowRegistration MultiExecuteCheck(const CString& printerName, const CString& portName, AppSel kind, HWND own)
{
    RpcLogWriteLine(L"enter : MultiExecuteCheck");
    const CString& key = KeyOf(printerName, portName);
    const ListFormat* format = ListOf(key);
    // A list of unknown format is not touched, and the registration stays as constructed.
    WindowRegistration registration = format ? Register(*format, key, kind, own) : WindowRegistration{};
    RpcLogWriteLine(L"exit  : MultiExecuteCheck");
    return registration;
}

void RemoveWindowFromMapFile(HANDLE section, const CString& printerName, const CString& portName, AppSel kind)
{
    const CString& key = KeyOf(printerName, portName);
    const ListFormat* format = ListOf(key);
    const auto slot = format ? SlotOf(*format, kind) : std::nullopt;
    if (!slot)
        return;
    const auto lock = LockLists();
    const ListView list(*format, section);
    const auto record = list.Find(key);
    if (!record)
        return;
    record->SetWindow(*slot, nullptr);
    // The record is freed with its last window. If the preferences close while the status window
    // is open, the printer stays listed.
    for (size_t other = 0; other < format->windowSlots; ++other) {
        if (record->Window(other))
            return;
    }
    record->MarkFree();
}

bool UpdateAndCheckStckModeMapfile(const CString& printerName, const CString& portName, std::uint64_t& value,
                                   ExchangeMode mode, HANDLE section)
{
    RpcLogWriteLine(L"enter : UpdateAndCheckStckModeMapfile");
    const bool done = Exchange(ListOf(KeyOf(printerName, portName)), section, value, mode);
    RpcLogWriteLine(L"exit  : UpdateAndCheckStckModeMapfile");
    return done;
}

// Changes the window of a printer that is already listed and adds no record; that is left to
// MultiExecuteCheck.
StoreWindowResult SethWindowSub(const CString& printerName, const CString& portName, HWND window, AppSel kind)
{
    const CString& key = KeyOf(printerName, portName);
    const ListFormat* format = ListOf(key);
    if (!format)
        return StoreWindowResult::NoList;
    RpcLogWriteLine(L"enter : SethWindowSub");
    RpcLogWriteString(L"MapName", format->name);
    if (!printerName.IsEmpty())
        RpcLogWriteString(L"PrnName", printerName);
    if (!portName.IsEmpty())
        RpcLogWriteString(L"PortName", portName);
    RpcLogWriteValue(L"hWnd", HandleToLong(window));
    RpcLogWriteValue(L"AppSel", static_cast<int>(kind));

    const auto lock = LockLists();
    const ListView list(*format, OpenWindowMap(*format).Get());
    if (list.Capacity() == 0)
        return StoreWindowResult::NoList;
    if (const auto record = list.Find(key)) {
        // Stored tells that the printer is listed; a kind without a slot writes nothing.
        if (const auto slot = SlotOf(*format, kind))
            record->SetWindow(*slot, window);
        return StoreWindowResult::Stored;
    }
    // An end below 500 means the search covered the list up to its end without finding the key. At
    // 500 there was no marker.
    if (list.End() < kRecordCount)
        return StoreWindowResult::NotListed;
    RpcLogWriteLine(L"exit : SethWindowSub");
    return StoreWindowResult::NotFoundIn500;
}

HWND GetWindowFromMapFile(const CString& printerName, const CString& portName, AppSel kind)
{
    const CString& key = KeyOf(printerName, portName);
    const ListFormat* format = ListOf(key);
    const auto slot = format ? SlotOf(*format, kind) : std::nullopt;
    if (!slot)
        return nullptr;
    const auto lock = LockLists();
    const ListView list(*format, OpenWindowMap(*format).Get());
    const auto record = list.Find(key);
    // A handle whose window is gone counts as no window.
    return record && IsWindow(record->Window(*slot)) ? record->Window(*slot) : nullptr;
}

void CloseAllMapWindows()
{
    // A list that no process has open cannot be mapped and yields no windows.
    for (const ListFormat& format : kLists)
        CloseMapWindows(format, nullptr);
}

void CloseMapWindowsOfPrinter(const CString& printerName, const CString& portName)
{
    const CString& key = KeyOf(printerName, portName);
    if (const ListFormat* format = ListOf(key))
        CloseMapWindows(*format, &key);
}

} // namespace kelv
