#include "printer/target_key.h"

#include "common/open_printer.h"
#include "common/registry.h"
#include "common/spooler_query.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "printer/target_list.h"

#include <climits>

namespace kelv {
namespace {

constexpr wchar_t kNameValue[] = L"Name";
constexpr wchar_t kSettingValue[] = L"Setting";
constexpr DWORD kSettingBeingDeleted = 255;
constexpr DWORD kFirstTimer = 10;
constexpr DWORD kLongestNameBytes = MAX_PATH * sizeof(wchar_t);

CString PathOf(TargetList list)
{
    return list == TargetList::Local ? kLocalTargetList : kNetworkTargetList;
}

// Only a spooler that denies the printer exists makes it gone: one that is busy or stopped would otherwise take every
// user's settings with it.
bool IsPrinterGone(const CString& printerName)
{
    const OpenedPrinter printer(printerName);
    if (!printer)
        return printer.Result() == OpenPrinterResult::SpoolerRefused && printer.Error() == ERROR_INVALID_PRINTER_NAME;
    const auto info = ReadPrinterInfo(printer.Get());
    return info && (CString(info->pDriverName).IsEmpty() || CString(info->pPrintProcessor).IsEmpty());
}

bool IsStale(const CString& targetKey, TargetList list)
{
    // Judged through an open for full access, so that a key of either list that this user cannot change is left whole.
    const CRegistry key(HKEY_CURRENT_USER, targetKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    const CString name = PrinterNameIn(key);
    return key.IsOpen() && (name.IsEmpty() || (list == TargetList::Local && IsPrinterGone(name)));
}

int CallDefaultWriter(const CString& localName, const CString& networkName, const CString& modelId)
{
    const CString driverName = GetPrinterDriverName(localName);
    const UniqueModule module = LoadModule(GetPrnDllPath({driverName, modelId, localName}));
    if (!module)
        return kDefaultWriterNotLoaded;
    int (*write)(const wchar_t* printer, const wchar_t* driver, const wchar_t* port, const wchar_t* model,
                 const wchar_t* modelDataFile, int, int, int) = nullptr;
    if (!FindEntry(module.Get(), "PrSetRegDefaultValue", write))
        return kDefaultWriterLacksExport;
    constexpr int kWriterFailed = 1;
    return CallEntry(kWriterFailed, write, localName, driverName, networkName, modelId, nullptr, 0, 0, 0);
}

} // namespace

std::optional<std::vector<CString>> TargetKeysOf(TargetList list, REGSAM access)
{
    const CRegistry key(HKEY_CURRENT_USER, PathOf(list), CRegistry::Mode::Open, access);
    if (!key.IsOpen())
        return std::nullopt;
    std::vector<CString> paths;
    for (CString name = key.EnumSubKeys(0); !name.IsEmpty(); name = key.EnumSubKeys(static_cast<DWORD>(paths.size())))
        paths.push_back(PathOf(list) + L'\\' + name);
    return paths;
}

CString PrinterNameIn(const CRegistry& targetKey)
{
    return targetKey.QueryStringValue(kNameValue, {}, kLongestNameBytes);
}

bool WriteFirstValues(CRegistry& key, const CString& printerName)
{
    return key.SetStringValue(kNameValue, printerName) && key.SetDWORDValue(kSettingValue, 0) &&
           key.SetDWORDValue(L"Timer", kFirstTimer);
}

CString NumberedTargetKey(TargetList list, int number)
{
    return FormatText(L"%s\\P%016d", PathOf(list), number);
}

std::optional<CString> GetTargetPrnKey(const CString& printerName, TargetList list)
{
    // One key at a time, since the first match ends the search.
    const CRegistry targets(HKEY_CURRENT_USER, PathOf(list));
    for (DWORD index = 0;; ++index) {
        const CString name = targets.EnumSubKeys(index);
        if (name.IsEmpty())
            return std::nullopt;
        const CString path = PathOf(list) + L'\\' + name;
        wchar_t storedName[MAX_PATH + 1] = {};
        if (CRegistry(HKEY_CURRENT_USER, path).QueryValue(storedName, kLongestNameBytes, kNameValue) &&
            printerName.EqualsNoCase(storedName))
            return path;
    }
}

CString RelativeTargetKey(const CString& targetKey)
{
    const CString prefix = CString(kTargetListsKey) + L'\\';
    return targetKey.Left(prefix.GetLength()).EqualsNoCase(prefix) ? targetKey.Mid(prefix.GetLength()) : CString();
}

std::optional<CString> AddTargetPrinter(const CString& printerName, TargetList list)
{
    // Only the registry can say that a key is new, so two writers never share a number.
    for (int number = 0; number < INT_MAX; ++number) {
        const CString path = NumberedTargetKey(list, number);
        CRegistry key;
        if (key.Create(HKEY_CURRENT_USER, path))
            return WriteFirstValues(key, printerName) ? std::optional(path) : std::nullopt;
        if (!key.IsOpen())
            break;
    }
    return std::nullopt;
}

bool DeleteTargetPrinter(const CString& targetKey)
{
    if (targetKey.IsEmpty())
        return false;
    // A key that this user cannot change is left whole rather than half deleted and unmarked.
    CRegistry key(HKEY_CURRENT_USER, targetKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    if (!key.IsOpen())
        return false;
    key.SetDWORDValue(kSettingValue, kSettingBeingDeleted);
    key.Close();
    return DeleteTargetKeyTree(targetKey);
}

bool DeleteTargetKeyTree(const CString& keyPath)
{
    // An empty path would name all of the user's settings. The path is taken from the user's own root, so that an
    // elevated host checks each of its steps for a link.
    return !keyPath.IsEmpty() && CRegistry(HKEY_CURRENT_USER, {}).DeleteKeyTree(keyPath);
}

bool CleanupTargetPrinterLists()
{
    for (const TargetList list : {TargetList::Local, TargetList::Network}) {
        // The keys are listed before any is deleted, so that a deletion does not move the next stale key past the
        // enumeration's index and keep it for another time. A list that this user cannot change ends the clean-up.
        const auto keys = TargetKeysOf(list, KEY_ALL_ACCESS);
        if (!keys)
            return false;
        for (const CString& key : *keys) {
            // Callers keep a target key's path in MAX_PATH characters; a longer one ends the clean-up.
            if (key.GetLength() >= MAX_PATH)
                return false;
            if (!IsStale(key, list))
                continue;
            // Only the entries of local printers are marked while they are deleted.
            if (list == TargetList::Local)
                DeleteTargetPrinter(key);
            else
                DeleteTargetKeyTree(key);
        }
    }
    return true;
}

TargetKeyResult SetTargetPrinterDefaults(const CString& localName, const CString& networkName, const CString& modelId,
                                         TargetList list)
{
    CleanupTargetPrinterLists();
    const auto path = AddTargetPrinter(list == TargetList::Local ? localName : networkName, list);
    if (!path)
        return {.code = kTargetKeyNotMade, .list = list};
    const int code = CallDefaultWriter(localName, networkName, modelId);
    return {.code = code, .path = *path, .list = list, .created = code == 0};
}

TargetKeyResult EnsureTargetPrnKey(const CString& localName, const CString& networkName, const CString& modelId)
{
    const bool isNetwork = localName.IsEmpty() && !networkName.IsEmpty();
    const TargetList list = isNetwork ? TargetList::Network : TargetList::Local;
    if (const auto path = GetTargetPrnKey(isNetwork ? networkName : localName, list))
        return {.path = *path, .list = list};
    return SetTargetPrinterDefaults(localName, networkName, modelId, list);
}

} // namespace kelv
