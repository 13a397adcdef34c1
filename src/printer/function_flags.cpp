#include "printer/function_flags.h"

#include "common/registry.h"
#include "printer/notify_items.h"
#include "printer/printer_data.h"

namespace kelv {
namespace {

constexpr std::uint8_t kNewestVersion = 2;

struct NotifyItemBit
{
    int item;
    std::size_t bit;
};

// Each notification item and the bit that allows it, in the order in which they are switched off.
constexpr NotifyItemBit kNotifyItemBits[] = {
    {.item = 9, .bit = 2},   {.item = 11, .bit = 1},  {.item = 12, .bit = 0},  {.item = 13, .bit = 6},
    {.item = 15, .bit = 4},  {.item = 16, .bit = 5},  {.item = 501, .bit = 3}, {.item = 17, .bit = 7},
    {.item = 502, .bit = 8}, {.item = 503, .bit = 9}, {.item = 18, .bit = 10}, {.item = 19, .bit = 11},
};

// Makes a missing key, but writes only into one that already holds the user's or the model's settings. A value that
// cannot be written does not keep the others from being switched off.
bool SwitchOff(const CString& keyPath, const std::vector<CString>& values, REGSAM access = KEY_READ | KEY_WRITE)
{
    CRegistry key;
    const bool isNew = key.Create(HKEY_CURRENT_USER, keyPath, access);
    if (!key.IsOpen())
        return false;
    if (!isNew) {
        for (const CString& name : values)
            key.SetDWORDValue(name, 0);
    }
    return true;
}

} // namespace

std::optional<DisabledFunctions> ParseDisabledFunctions(std::span<const std::uint8_t> value)
{
    if (value.empty() || value[0] > kNewestVersion)
        return std::nullopt;
    const auto byteAt = [&](size_t index, unsigned ifAbsent = 0) {
        return index < value.size() ? value[index] : ifAbsent;
    };
    return DisabledFunctions{
        .item1 = byteAt(1) == 0,
        .item2 = byteAt(2) == 0,
        .promotions = byteAt(3) == 0,
        .trayIcon = byteAt(4) == 0,
        .ioPopup = byteAt(5) == 0,
        .supportLink = byteAt(8, 1) == 0,
        .inkOrder = byteAt(9, 1) == 0,
        .allowedNotifications = byteAt(6) | byteAt(7) << 8,
    };
}

std::vector<CString> NotifyItemsSwitchedOff(const DisabledFunctions& disabled)
{
    std::vector<CString> items;
    for (const NotifyItemBit& row : kNotifyItemBits) {
        if (!disabled.allowedNotifications[row.bit])
            items.push_back(NotifyValueName(row.item));
    }
    return items;
}

bool CSetReg::LoadDisableFuncFlags(const CString& printerName)
{
    if (m_valueRead)
        return m_loaded;
    const auto value = ReadDisableKelvFunc(printerName);
    if (!value)
        return false;
    const auto disabled = ParseDisabledFunctions(*value);
    m_valueRead = true;
    m_loaded = disabled.has_value();
    m_disabled = disabled.value_or(DisabledFunctions{});
    return m_loaded;
}

std::optional<bool> CSetReg::IsDriverUpdateDisabled(const CString& printerName)
{
    if (!m_updateDisabled) {
        if (const auto value = ReadDisableUpdate(printerName))
            m_updateDisabled = *value != 0;
    }
    return m_updateDisabled;
}

bool CSetReg::SaveNotifySettings(const CString& targetKey) const
{
    if (!m_loaded || targetKey.IsEmpty())
        return false;
    return SwitchOff(NotifyKeyPath(targetKey), NotifyItemsSwitchedOff(m_disabled));
}

bool CSetReg::SetIoEnablePopup(const CString& targetKey) const
{
    if (!m_loaded || targetKey.IsEmpty())
        return false;
    return SwitchOff(targetKey, m_disabled.ioPopup ? std::vector<CString>{L"IoEnablePopup"} : std::vector<CString>{});
}

bool CSetReg::SetTrayIconEnable(const CString& targetKey) const
{
    return m_loaded && !targetKey.IsEmpty() && SwitchOff(targetKey, {L"TrayIconEnable"}, KEY_ALL_ACCESS);
}

} // namespace kelv
