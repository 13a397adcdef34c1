#include "kelv/ordering.h"

#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "ordering/menu_order.h"
#include "ordering/order_popups.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

constexpr int kOnlyResult = 1;

template <typename Show>
int ShowPopup(const wchar_t* exportName, Show show)
{
    GuardExport([&] {
        const CNestLog log(exportName);
        show(log);
        log.Write(L"%s Exit\n", exportName);
    });
    return kOnlyResult;
}

} // namespace

int PrSmrtTremaxPopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                      const wchar_t* modelId, const IoParamInfo2* parameters)
{
    return ShowPopup(L"PrSmrtTremaxPopUp()", [&](const CNestLog& log) {
        if (!parameters || !parameters->lpMode)
            return;
        const HostSupplyLists lists{.levels = parameters->lpTremRemain,
                                    .colours = parameters->lpTremColor,
                                    .inkCodes = parameters->lpTremInkCode,
                                    .conditions = parameters->lpTremCondition,
                                    .texts = parameters->lpTremTcode};
        ShowInkOrderPopup({printerName, driverName, portName, modelId}, parameters->lpMode, lists, log);
    });
}

int PrTremaxPopUp()
{
    return kOnlyResult;
}

int PrMaintenancePopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                       const wchar_t* modelId)
{
    return ShowPopup(L"PrMaintenancePopUp()", [&](const CNestLog& log) {
        ShowBoxOrderPopup({printerName, driverName, portName, modelId}, log);
    });
}

int PrMaintenancePopUpFY11(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                           const wchar_t* modelId, void* record)
{
    return ShowPopup(L"PrMaintenancePopUpFY11()", [&](const CNestLog& log) {
        ShowWastePadPopup({printerName, driverName, portName, modelId}, record, log);
    });
}

int PrTremSameDrvs(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* mode)
{
    GuardExport([&] {
        const CNestLog log(L"PrTremSameDrvs\n");
        const ScopedRedirection redirection(RedirectBy::DriverName, driverName);
        ExecuteInkOrderWithSameDrivers(driverName, modelId, mode);
    });
    return kOnlyResult;
}
