#include "printer/notify_settings.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "printer/notify_items.h"
#include "printer/printer_data.h"
#include "printer/status_values.h"

namespace kelv {
namespace {

constexpr std::uint32_t kAlwaysPopsUp = 0xFFFFFFFF; // in place of a row's string ID
constexpr UINT kFirstItemNameString = 1001;

// Only the rows at the head of the table count.
bool AlwaysPopsUp(std::uint32_t item)
{
    for (const tMonitorSettingInfo& row : GetPrinterDependInfoManager().monitorSettingTable) {
        if (row.uiStringID != kAlwaysPopsUp || row.iItemNum == 0)
            break;
        if (row.iItemNum == item)
            return true;
    }
    return false;
}

} // namespace

tMonitorSettingInfo GetEventTableEntry(int index)
{
    for (const tMonitorSettingInfo& row : GetPrinterDependInfoManager().monitorSettingTable) {
        if (row.uiStringID == 0)
            break;
        if (row.uiStringID != kAlwaysPopsUp && index-- == 0)
            return row;
    }
    return {};
}

NotifySwitches IsSoundNotifyEnable(const CString& printerName, const CString& netPrinterName, std::uint32_t item)
{
    return IsSoundNotifyEnable(FindTargetKey(printerName, netPrinterName), item);
}

NotifySwitches IsSoundNotifyEnable(const std::optional<CString>& path, std::uint32_t item)
{
    if (!path)
        return {};
    const CRegistry key(HKEY_CURRENT_USER, *path);
    if (!key.IsOpen())
        return {};
    const bool sound = key.QueryDWORDValue(L"SoundNotifyEnable", 0) != 0;
    if (AlwaysPopsUp(item))
        return {.decided = true, .sound = sound, .popUp = true};

    const CRegistry items(HKEY_CURRENT_USER, NotifyKeyPath(*path));
    if (!items.IsOpen())
        return {.sound = sound};
    const bool popUp = items.QueryDWORDValue(NotifyValueName(static_cast<int>(item)), 0) != 0;
    return {.decided = true, .sound = sound && popUp, .popUp = popUp};
}

std::optional<NamedNotifyItem> GetNextNotifyItem(HINSTANCE strings, int& index)
{
    const auto rowsBeforeEnd = std::ssize(GetPrinterDependInfoManager().monitorSettingTable) - 1;
    if (index < 0 || index >= rowsBeforeEnd) {
        index = 0;
        return std::nullopt;
    }
    const tMonitorSettingInfo row = GetEventTableEntry(index);
    const CString name = static_cast<std::int32_t>(row.uiStringID) > 0
                             ? GetLocalizedString(row.szStringID)
                             : LoadResModuleString(kFirstItemNameString + index, strings);
    ++index;
    return NamedNotifyItem{row.iItemNum, name.Left(MAX_PATH - 1)};
}

int GetTimerNum()
{
    constexpr int kShortest = 2;
    constexpr int kLongest = 60;
    constexpr int kFallback = 10;
    // The string is read into room for 511 characters; one that fills the room may have been cut, and is not used.
    constexpr int kLongestText = 510;
    const CNestLog log(L"GetTimerNum()");
    const CString text = LoadResModuleString(kDefaultPeriodString);
    const int period = text.GetLength() <= kLongestText ? ParseInt(text) : 0;
    log.Write(L"nTimer = %d\n", period);
    return period >= kShortest && period <= kLongest ? period : kFallback;
}

TrayDefaultsResult SetTrayIconRegDefaults(const CString& modelDataFile, const CString& modelId,
                                          const CString& targetKey, const CString& driverName,
                                          const CString& printerName)
{
    CRegistry key;
    if (targetKey.IsEmpty() || !key.Open(HKEY_CURRENT_USER, targetKey, KEY_ALL_ACCESS))
        return TrayDefaultsResult::NoKey;
    for (const wchar_t* name : {L"SoundNotifyEnable", L"TrayIconEnable", L"TrayIconSelected"})
        key.SetDWORDValue(name, ReadIniInt(modelDataFile, modelId, name, 0));
    key.SetStringValue(L"DriverName", driverName);
    key.SetStringValue(L"ModelID", modelId);
    key.SetDWORDValue(L"GroupingTrayIcon", IsGroupingTrayIcon(driverName, printerName, modelId));

    const NotifyItemsResult items = SaveNotifyItems(targetKey, modelId, modelDataFile);
    if (!items.processed)
        return TrayDefaultsResult::ItemsNotCopied;
    if (items.written)
        GetApp().defaultsRegistered = true;
    return TrayDefaultsResult::Done;
}

} // namespace kelv
