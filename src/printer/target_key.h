#pragma once

#include "platform/cstring.h"

#include <optional>

// A target key holds one printer's monitoring settings and state for the
// current user. Its name is generated, so it is found by its value "Name". All
// paths are relative to HKEY_CURRENT_USER.
namespace kelv {

enum class TargetList { Local, Network };

inline constexpr wchar_t kTargetListsKey[] = L"Software\\NORVO\\KELV3\\KELVData";
inline constexpr wchar_t kLocalTargetList[] = L"Software\\NORVO\\KELV3\\KELVData\\QOLTarget";
inline constexpr wchar_t kNetworkTargetList[] = L"Software\\NORVO\\KELV3\\KELVData\\QONTarget";

// The path of the printer's target key, if it has one.
[[nodiscard]] std::optional<CString> GetTargetPrnKey(const CString& printerName, TargetList list = TargetList::Local);

// A target key's path below kTargetListsKey, which names the printer's tray icon in the Run key. Empty for another key.
[[nodiscard]] CString RelativeTargetKey(const CString& targetKey);

// Makes a key with its first values under the lowest free number, without
// looking for an existing one.
std::optional<CString> AddTargetPrinter(const CString& printerName, TargetList list = TargetList::Local);

// Marks the key as being deleted, then deletes it. A key that this user cannot change is kept, unmarked.
bool DeleteTargetPrinter(const CString& targetKey);
bool DeleteTargetKeyTree(const CString& keyPath);

// Deletes the keys without a name and those of local printers that are gone. A
// printer that merely cannot be opened now (the installer runs, the spooler is
// down) keeps its key, and so does a key that this user cannot open for full
// access. False when a list cannot be opened for full access: that list is
// left as it is, and so is the network list when it is the local one.
bool CleanupTargetPrinterLists();

// Failures of SetTargetPrinterDefaults; any other code is the result of the
// default writer.
inline constexpr int kTargetKeyNotMade = 1;
inline constexpr int kDefaultWriterNotLoaded = 4;
inline constexpr int kDefaultWriterLacksExport = 5;

struct TargetKeyResult
{
    int code = 0;   // 0 on success
    CString path{}; // set whenever the key exists, even when its defaults were
                    // not written
    TargetList list = TargetList::Local;
    bool created = false; // made by this call, with its defaults
};

// Cleans the lists, adds the printer and has the model's "PrnDll" module write
// its default values.
TargetKeyResult SetTargetPrinterDefaults(const CString& localName, const CString& networkName, const CString& modelId,
                                         TargetList list);

// Finds the printer's key or makes it. The network list is used when only a
// network name is given.
TargetKeyResult EnsureTargetPrnKey(const CString& localName, const CString& networkName, const CString& modelId);

} // namespace kelv
