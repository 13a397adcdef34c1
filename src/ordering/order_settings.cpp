/*
 * Reads ink-ordering settings from the driver's registry key under HKEY_LOCAL_MACHINE and keeps
 * per-printer state in the target key under HKEY_CURRENT_USER. Driver reads share one helper that
 * falls back to redirected keys, while state reads and writes share one that opens the key per
 * call. The pop-up switch combines both sources, with the user's value first.
 */
#include "ordering/order_settings.h"

#include "app/application.h"
#include "common/registry.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "links/registered_links.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

template <typename Read>
auto ReadOrderingKey(const CString& driverName, Read read)
{
    // A path of MAX_PATH characters or more is never opened; the read then runs on an unopened
    // key. The redirected key is used only when the real one does not open, not when it merely
    // lacks the value.
    const CString path = OrderingLinksKey(driverName);
    if (path.GetLength() >= MAX_PATH)
        return read(CRegistry());
    if (const CRegistry key(HKEY_LOCAL_MACHINE, path); key.IsOpen())
        return read(key);
    return read(QOAUDFRegistry(HKEY_LOCAL_MACHINE, path));
}

} // namespace

CString OrderLevelValue(int slot)
{
    return FormatText(L"InkOrderLevel_%d", slot + 1);
}

CString LastLevelValue(int slot)
{
    return FormatText(L"InkOrderLast_%d", slot + 1);
}

bool OpenOrderState(CRegistry& key, const CString& targetKey, REGSAM access)
{
    return !targetKey.IsEmpty() && key.Open(HKEY_CURRENT_USER, targetKey, access);
}

DWORD ReadOrderValue(const CString& targetKey, const wchar_t* name, DWORD whenMissing)
{
    CRegistry key;
    return OpenOrderState(key, targetKey, KEY_READ) ? key.QueryDWORDValue(name, whenMissing) : 0;
}

void WriteOrderValue(const CString& targetKey, const wchar_t* name, DWORD value)
{
    if (CRegistry key; OpenOrderState(key, targetKey, KEY_ALL_ACCESS))
        key.SetDWORDValue(name, value);
}

bool WriteOrderLevels(const CString& targetKey, int slotCount, DWORD level)
{
    CRegistry key;
    if (!OpenOrderState(key, targetKey, KEY_ALL_ACCESS))
        return false;
    // Slots past the ninth are skipped without an error: with 12 slots, InkOrderLevel_1 to
    // InkOrderLevel_9 are written.
    for (int slot = 0; slot < std::min(slotCount, kTrackedSlots); ++slot)
        key.SetDWORDValue(OrderLevelValue(slot), level);
    return true;
}

CString ReadOrderingText(const CString& driverName, const wchar_t* name, DWORD byteLimit)
{
    return ReadOrderingKey(driverName, [&](const CRegistry& key) { return key.QueryStringValue(name, {}, byteLimit); });
}

void ReadBorderLines(const CString& driverName, BorderLines& lines, DWORD byteLimit)
{
    const CString text = ReadOrderingText(driverName, L"BorderLine", byteLimit);
    if (text.IsEmpty())
        return;
    const std::vector<CString> numbers = text.Split(L',');
    // A text of "30,15" gives the thresholds 30, 15, 15 and 15, and numbers after the fourth are
    // ignored.
    for (std::size_t line = 0; line < lines.size(); ++line)
        lines[line] = ParseInt(numbers[std::min(line, numbers.size() - 1)]);
}

bool AreOrderPopupsEnabled(const CString& driverName)
{
    // Without the target key, this reads as a choice of 0.
    const DWORD choice = ReadOrderValue(GetApp().baseInfo.currentUserKey, kEnablePopupValue, CRegistry::kNoValue);
    // A stored choice other than 1 means off, and the driver's setting is consulted only when the
    // user's value is missing.
    if (choice != CRegistry::kNoValue)
        return choice == 1;
    return ReadOrderingKey(driverName, [](const CRegistry& key) { return key.QueryDWORDValue(L"EnablePopup", 0); }) ==
           1;
}

int OrderedBoxCount()
{
    CK_RTxxxxApp& app = GetApp();
    return app.GetTremaxShowMBStatus() ? std::clamp<int>(app.GetMaintenanceTankNum(), 0, kMaxMaintenanceBoxes) : 0;
}

CString FindOrderProgram()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    return ReadDriverRegString(printer.printerName, KelvDriverKey(printer.driverName), L"DepExe");
}

} // namespace kelv
