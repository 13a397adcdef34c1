#pragma once

// The user's consent to sending a printer's usage data with the smart-ordering link.

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Shows the consent dialog for the printer of the process, and stores the answer under its serial ID. Shows nothing
// while the dialog is open anywhere on the desktop, or when the resource module cannot be loaded.
void AskMarketingConsent(HWND owner, const CString& printerName);

// The same without an owner, if it is due and nothing is stored for this serial ID yet.
void AskMarketingConsentOnce(const CString& printerName, const CString& serialId);

// Whether the region asks for consent, and the promotion is accepted. Settles the promotion as SettlePromotion does.
bool IsShowQoMaketingPermissionDlg();

} // namespace kelv
