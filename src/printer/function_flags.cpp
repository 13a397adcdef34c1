#include "printer/function_flags.h"

#include "common/registry.h"
#include "printer/notify_items.h"
#include "printer/printer_data.h"

#include <algorithm>
#include <array>

namespace kelv {
namespace {

constexpr std::uint8_t kNewestVersion = 2;
constexpr std::size_t kShortestRecord = 8;

// The notification item that each bit governs.
constexpr std::array kItemOfBit{12, 11, 9, 501, 15, 16, 13, 17, 502, 503, 18, 19};

// Makes a missing key, but writes only into one that already holds the user's or the model's settings.
bool SwitchOff(const CString& keyPath, const std::vector<CString>& values)
{
    CRegistry key;
    const bool isNew = key.Create(HKEY_CURRENT_USER, keyPath, KEY_READ | KEY_WRITE);
    if (!key.IsOpen())
        return false;
    return isNew || std::ranges::all_of(values, [&](const CString& name) { return key.SetDWORDValue(name, 0); });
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
        .isCutShort = value.size() < kShortestRecord,
    };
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
    std::vector<CString> items;
    for (size_t bit = 0; bit < kItemOfBit.size(); ++bit) {
        if (!m_disabled.allowedNotifications[bit])
            items.push_back(NotifyValueName(kItemOfBit[bit]));
    }
    return SwitchOff(NotifyKeyPath(targetKey), items);
}

bool CSetReg::SetIoEnablePopup(const CString& targetKey) const
{
    if (!m_loaded || targetKey.IsEmpty())
        return false;
    return SwitchOff(targetKey, m_disabled.ioPopup ? std::vector<CString>{L"IoEnablePopup"} : std::vector<CString>{});
}

bool CSetReg::SetTrayIconEnable(const CString& targetKey) const
{
    return m_loaded && !targetKey.IsEmpty() && SwitchOff(targetKey, {L"TrayIconEnable"});
}

} // namespace kelv
