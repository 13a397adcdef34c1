#pragma once

#include "platform/cstring.h"

// What the separate monitor program may offer the user of the process's printer as its status window opens.
namespace kelv {

class CNestLog;

// The maker's setup navigator, which makes offers of its own.
[[nodiscard]] bool IsSetupNavigatorRunning();

// Prepares a promotion of that kind, and has it offered unless it is settled or there is no Internet connection.
void OfferFirstPromotion(const CString& printerName, int kind, const CNestLog& log);

// Only when the user wants a tray icon and nothing starts one at logon.
void OfferTrayIconEntry(const CNestLog& log);

} // namespace kelv
