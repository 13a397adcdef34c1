#pragma once

// The maker's promotion: whether it is offered for a printer, and what is stored of the answer. The answer is in the
// printer's target key; with it goes the machine's consent to usage information. kelv/promotions.h has the rules.

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

class CNestLog;
class CRegistry;

[[nodiscard]] bool IsPromotionAccepted(const CString& printerName, const CNestLog& log);
[[nodiscard]] bool IsPromotionUnset(const CString& printerName, const CNestLog& log);
[[nodiscard]] bool IsPromotionRetryDue(const CString& printerName, const CNestLog& log);

enum class SettleWhen { Always, OffersAreOff };

// PrIsAcceptPromotion2: for a model whose offers are on from the start, this also notes the promotion as answered.
bool SettlePromotion(const CString& printerName, SettleWhen when = SettleWhen::Always);

// Shows the model's dialog if it is due, from the templates of `module`. True when the user accepts, or has before.
bool PrQoPromoMsgDlgSub(HWND parent, HINSTANCE module, const CString& printerName);

enum class FirstPromotion { Failed = -1, NotToBeOffered = 0, Done = 1 };

// For the printer of the process, whose information must be set.
FirstPromotion RunFirstPromotion(const CString& printerName, const CNestLog& log);

// In the target key, once the printer has had its first start.
inline constexpr wchar_t kFirstStartValue[] = L"First_time_start";

// Switches offers on, unless the printer has had its first start. True when this was it.
bool SwitchOffersOnOnce(CRegistry& targetKey);
// The machine's consent starts as a refusal. Needs redirection to be on.
void PrepareUsageConsent(const CNestLog& log);

// The consent as it is stored; all ones when it is not.
[[nodiscard]] DWORD ReadUsageConsent();
void SetUsageConsent(bool given);

} // namespace kelv
