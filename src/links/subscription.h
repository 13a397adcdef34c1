#pragma once

// The ink subscription of the process's printer. While a contract is in force, ordering ink is switched off.

#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct QO_PRINTER_STATUS;

// The state that the printer last reported, kept for the machine. 0: no contract, or nothing known.
[[nodiscard]] std::uint8_t GetSubscContractState();
void SetSubscContractState(std::uint8_t state);

// The reported state, if it is not the stored one.
[[nodiscard]] std::optional<std::uint8_t> IsSubscContractStateChanged(const QO_PRINTER_STATUS& status);
// Also false for a model without subscriptions.
[[nodiscard]] bool IsSubscContractActive();

// Stores a new state, and switches ordering off or on with it.
void FollowSubscStatus(const QO_PRINTER_STATUS& status);

// Lets the ordering pop-ups open again, unless a contract is in force.
void ClearInkOrderDisable(const CString& targetKey);

// "InkOrderDisable" as it was when first asked for, or as FollowSubscStatus has set it since.
[[nodiscard]] std::uint32_t GetCachedInkOrderDisable();

} // namespace kelv
