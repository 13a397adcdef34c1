// The user's choices of when a printer's status window pops up, and their defaults.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace kelv {

struct tMonitorSettingInfo;

struct NotifySwitches
{
    bool decided = false; // false: the printer's key, or its "Notify" subkey, is missing
    bool sound = false;   // once decided, only ever on together with `popUp`
    bool popUp = false;
};

// What a status of this notification item does. The printer is named as in status_values.h.
NotifySwitches IsSoundNotifyEnable(const CString& printerName, const CString& netPrinterName, std::uint32_t item);
// The same for a printer whose key was found already (FindTargetKey); nothing is a printer without one.
NotifySwitches IsSoundNotifyEnable(const std::optional<CString>& targetKey, std::uint32_t item);

// The model's row number `index` among those that the user can switch; an end row when there is none.
tMonitorSettingInfo GetEventTableEntry(int index);

struct NamedNotifyItem
{
    std::uint32_t item = 0;
    CString name = {};
};

// Walks the items that the user can switch, from an index of 0; at the end it gives nothing and the index is 0 again.
// For each item that always pops up, one entry with item 0 and a name from `strings` comes last.
std::optional<NamedNotifyItem> GetNextNotifyItem(HINSTANCE strings, int& index);

inline constexpr UINT kDefaultPeriodString = 1340;

// The resource module's default polling period, from 2 to 60 seconds.
int GetTimerNum();

enum class TrayDefaultsResult { Done = 0, NoKey = 1, ItemsNotCopied = 4 };

// Writes the model's sound, tray-icon and notification defaults into an existing target key.
TrayDefaultsResult SetTrayIconRegDefaults(const CString& modelDataFile, const CString& modelId,
                                          const CString& targetKey, const CString& driverName,
                                          const CString& printerName);

} // namespace kelv
