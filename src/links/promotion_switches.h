#pragma once

#include "platform/cstring.h"

namespace kelv {

class CNestLog;
class CRegistry;

// Numbers in a printer's target key.
inline constexpr wchar_t kGetBannerValue[] = L"SO_GetBanner";                // 1: offers are wanted.
inline constexpr wchar_t kPromotionAnsweredValue[] = L"SO_ShowPromotionDlg"; // 1: answered for good.

// Kinds of promotion.
inline constexpr int kNoPromotion = 0;
inline constexpr int kNoticePromotion = 1; // Offers are on from the first start; CQoPromoDlg tells the user so.
inline constexpr int kOptInPromotion = 2;  // CQoPromoDlg2 asks first.

// The model's kind of promotion, in the printer's region.
[[nodiscard]] int IsEnablePromotionDlg(const CString& modelId, const CString& profileFile);

enum class PromotionState {
    Due = 0, // Also when the printer has no target key.
    Accepted = 1,
    NotDue = 2, // Declined for good, or never prepared.
};

[[nodiscard]] PromotionState IsShowPromotionDlg(const CString& printerName);

// Opens the printer's target key with full access.
bool OpenPromotionKey(CRegistry& key, const CString& printerName, const CNestLog& log);

} // namespace kelv
