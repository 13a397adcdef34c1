/* The maker's promotion, and the question before its ink shop is opened.
 *
 * A model has no promotion, a notice (offers are on from the first start), or an opt-in question. The answer is kept
 * for each user and printer; accepting also gives the machine's consent to usage information. The four queries answer
 * FALSE for a printer that has never been monitored. */
#ifndef KELV_PROMOTIONS_H
#define KELV_PROMOTIONS_H

#include "kelv/base.h"

/* Whether the user has accepted the promotion. */
KELV_API BOOL PrIsAcceptPromotion(const wchar_t* printerName);

#define KELV_SETTLE_ALWAYS 1
#define KELV_SETTLE_IF_OFFERS_ARE_OFF 2

/* The same, except for a model with a notice: its promotion is noted as answered, as `kind` says, its first start is
 * made if it has had none, and the result is TRUE. */
KELV_API BOOL PrIsAcceptPromotion2(const wchar_t* printerName, int kind);

/* Whether offers are off and the promotion should be offered again. */
KELV_API BOOL PrIsRetryPromotion(const wchar_t* printerName);

/* Whether nothing is stored about the promotion. Despite its name, it changes nothing. */
KELV_API BOOL PrResetPromotionCondition(const wchar_t* printerName);

/* Show the model's promotion dialog if it is due, with the templates of `resources`, and store the answer. IDOK when
 * the user accepts or has accepted before; IDCANCEL in every other case. Only the opt-in question takes an owner. */
KELV_API int PrQoPromoMsgDlg(HINSTANCE resources, const wchar_t* printerName);
KELV_API int PrQoPromoMsgDlg2(HWND owner, HINSTANCE resources, const wchar_t* printerName);

#define KELV_FIRST_PROMOTION_DONE 1 /* Whatever the answer; also when it was accepted before. */
#define KELV_FIRST_PROMOTION_NOT_DUE 0
#define KELV_FIRST_PROMOTION_FAILED (-1) /* Also when the model has none, or the driver forbids it. */

/* For a printer's first start: switches offers on without a dialog, or asks the opt-in question. */
KELV_API int PrFirstPromoDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                             const wchar_t* modelId);

/* Ask whether the ink shop's page may be opened, which the caller then does: IDOK or IDCANCEL. The result is IDOK as
 * well when no question is asked: the model wants none, the printer is unknown, or `module` is null. The texts are
 * those of the strings file that an earlier export has chosen. */
KELV_API int PrBuyInkMsgDlg(HINSTANCE module, const wchar_t* printerName);
KELV_API int PrBuyInkMsgDlg2(HWND owner, HINSTANCE module, const wchar_t* printerName);

/* The same in the wording for a mobile phone. The box has a caption only when `withCaption` is 1. */
KELV_API int PrBuyInkMsgDlgEx(HINSTANCE module, const wchar_t* printerName, DWORD withCaption);
KELV_API int PrBuyInkMsgDlg2Ex(HWND owner, HINSTANCE module, const wchar_t* printerName, DWORD withCaption);

#endif
