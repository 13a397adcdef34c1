#pragma once

#include "platform/cstring.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

// What the driver has switched off for a printer: true means disabled. Items 1
// and 2 govern nothing in this library.
struct DisabledFunctions
{
    bool item1 = false;
    bool item2 = false;
    bool promotions = false;  // item 3
    bool trayIcon = false;    // item 4
    bool ioPopup = false;     // item 5
    bool supportLink = false; // item A
    bool inkOrder = false;    // item B
    // Here a clear bit means disabled.
    std::bitset<12> allowedNotifications{~0ULL};
};

// Decodes the printer data value "QO_DISABLE_KELVFUNC"; nothing for an empty
// value or an unknown version. Switches 1 to 5 and the notification bits that a
// short value lacks read as disabled; items A and B as enabled.
[[nodiscard]] std::optional<DisabledFunctions> ParseDisabledFunctions(std::span<const std::uint8_t> value);

// The "Notify" values that the driver's switches turn off, in the order in which they are written.
[[nodiscard]] std::vector<CString> NotifyItemsSwitchedOff(const DisabledFunctions& disabled);

// The driver's function switches of one printer, read once and applied to its
// target key.
class CSetReg
{
public:
    // False when the printer has no such value, which is the usual case.
    bool LoadDisableFuncFlags(const CString& printerName);
    // Nothing is disabled until a load has succeeded.
    [[nodiscard]] const DisabledFunctions& Disabled() const { return m_disabled; }

    // "QO_DISABLE_UPDATE"; nothing when it cannot be read.
    std::optional<bool> IsDriverUpdateDisabled(const CString& printerName);

    // These switch off settings in a key that already exists, and fail before a
    // load.
    bool SaveNotifySettings(const CString& targetKey) const;
    bool SetIoEnablePopup(const CString& targetKey) const;
    // Always writes 0: the caller decides when that applies.
    bool SetTrayIconEnable(const CString& targetKey) const;

private:
    DisabledFunctions m_disabled;
    bool m_valueRead = false;
    bool m_loaded = false;
    std::optional<bool> m_updateDisabled;
};

} // namespace kelv
