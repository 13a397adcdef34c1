// When the status window has ink ordered, and when it starts the ink monitor.
#pragma once

#include "ordering/order_settings.h"

#include <optional>

namespace kelv {

class CNestLog;
class CPrinterStatus;

// The threshold that an order is about, when `lowest` calls for one.
[[nodiscard]] std::optional<DWORD> DuePopupLevel(DWORD lowest, DWORD orderLevel, const BorderLines& lines);

// Notes a replaced cartridge, starts an order that is due, and remembers the levels.
void FollowInkLevels(const CPrinterStatus& status, const CString& printerName, const CString& targetKey,
                     const CNestLog& log);
// Asks the online-ordering module for an invitation, and has it shown.
void OfferInvitation(const CPrinterStatus& status, const CNestLog& log);

// Brings each slot's state up to date, and starts the ink monitor for the inks that are low or empty.
void RunInkMonitor(const CPrinterStatus& status, const CNestLog& log);

} // namespace kelv
