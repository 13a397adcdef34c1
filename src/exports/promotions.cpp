#include "kelv/promotions.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "ordering/buy_ink_message.h"
#include "ordering/promotion.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

template <typename Body>
int Traced(const wchar_t* exportName, int failure, Body body)
{
    return GuardExport(failure, [&]() -> int {
        const CNestLog log(exportName);
        return body(log);
    });
}

int ShowPromotion(const wchar_t* exportName, HWND owner, HINSTANCE resources, const wchar_t* printerName)
{
    return Traced(exportName, IDCANCEL,
                  [&](const CNestLog&) { return PrQoPromoMsgDlgSub(owner, resources, printerName) ? IDOK : IDCANCEL; });
}

int AskToBuy(const wchar_t* exportName, HWND owner, HINSTANCE module, const wchar_t* printerName)
{
    return Traced(exportName, IDOK, [&](const CNestLog&) { return PrBuyInkMsgDlgSub(owner, module, printerName); });
}

int AskToSend(const wchar_t* exportName, HWND owner, HINSTANCE module, const wchar_t* printerName, DWORD withCaption)
{
    return Traced(exportName, IDOK,
                  [&](const CNestLog&) { return PrBuyInkMsgDlgSubEx(owner, module, printerName, withCaption == 1); });
}

} // namespace

BOOL PrIsAcceptPromotion(const wchar_t* printerName)
{
    return Traced(L"PrIsAcceptPromotion", FALSE,
                  [&](const CNestLog& log) { return IsPromotionAccepted(printerName, log); });
}

BOOL PrIsAcceptPromotion2(const wchar_t* printerName, int kind)
{
    const SettleWhen when = kind == KELV_SETTLE_IF_OFFERS_ARE_OFF ? SettleWhen::OffersAreOff : SettleWhen::Always;
    return GuardExport(false, [&] { return SettlePromotion(printerName, when); });
}

BOOL PrIsRetryPromotion(const wchar_t* printerName)
{
    return Traced(L"PrIsRetryPromotion", FALSE,
                  [&](const CNestLog& log) { return IsPromotionRetryDue(printerName, log); });
}

BOOL PrResetPromotionCondition(const wchar_t* printerName)
{
    return Traced(L"PrResetPromotionCondition", FALSE,
                  [&](const CNestLog& log) { return IsPromotionUnset(printerName, log); });
}

int PrQoPromoMsgDlg(HINSTANCE resources, const wchar_t* printerName)
{
    return ShowPromotion(L"PrQoPromoMsgDlg", nullptr, resources, printerName);
}

int PrQoPromoMsgDlg2(HWND owner, HINSTANCE resources, const wchar_t* printerName)
{
    return ShowPromotion(L"PrQoPromoMsgDlg2", owner, resources, printerName);
}

int PrFirstPromoDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                    const wchar_t* modelId)
{
    return Traced(L"PrFirstPromoDlg", KELV_FIRST_PROMOTION_FAILED, [&](const CNestLog& log) {
        if (GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId) ==
            PrinterInfoState::Unset)
            return KELV_FIRST_PROMOTION_FAILED;
        return static_cast<int>(RunFirstPromotion(printerName, log));
    });
}

int PrBuyInkMsgDlg(HINSTANCE module, const wchar_t* printerName)
{
    return AskToBuy(L"PrBuyInkMsgDlg", nullptr, module, printerName);
}

int PrBuyInkMsgDlg2(HWND owner, HINSTANCE module, const wchar_t* printerName)
{
    return AskToBuy(L"PrBuyInkMsgDlg2", owner, module, printerName);
}

int PrBuyInkMsgDlgEx(HINSTANCE module, const wchar_t* printerName, DWORD withCaption)
{
    return AskToSend(L"PrBuyInkMsgDlgEx", nullptr, module, printerName, withCaption);
}

int PrBuyInkMsgDlg2Ex(HWND owner, HINSTANCE module, const wchar_t* printerName, DWORD withCaption)
{
    return AskToSend(L"PrBuyInkMsgDlg2Ex", owner, module, printerName, withCaption);
}
