#pragma once

#include "platform/cstring.h"

// What the separate monitor program may offer the user of the process's printer as its status window opens.
namespace kelv {

class CNestLog;

// The maker's setup navigator, which makes offers of its own.
[[nodiscard]] bool IsSetupNavigatorRunning();

// Prepares the promotion's values for a printer whose window opens for the first time, and the machine's consent to
// usage information, which starts as a refusal.
void NoteFirstStart(const CString& printerName, const CNestLog& log);
void OfferFirstPromotion(const CNestLog& log);

// Only when the user wants a tray icon and nothing starts one at logon.
void OfferTrayIconEntry(const CNestLog& log);

} // namespace kelv
