#include "kelv/ordering.h"

#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "ordering/menu_order.h"
#include "ordering/order_popups.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

constexpr int kOnlyResult = 1;

// `show` says whether the call ran to its end, which the trace marks.
template <typename Show>
int ShowPopup(const wchar_t* exportName, Show show)
{
    GuardExport([&] {
        const CNestLog log(exportName);
        if (show(log))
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
            return true;
        const HostSupplyLists lists{.levels = parameters->lpTremRemain,
                                    .colours = parameters->lpTremColor,
                                    .inkCodes = parameters->lpTremInkCode,
                                    .conditions = parameters->lpTremCondition,
                                    .texts = parameters->lpTremTcode};
        ShowInkOrderPopup({printerName, driverName, portName, modelId}, parameters->lpMode, lists, log);
        return true;
    });
}

int PrTremaxPopUp()
{
    return kOnlyResult;
}

// Neither maintenance pop-up turns the driver's registry redirection off at its end. Setting the printer's information
// turns it on for the rest of the process, and once that information is complete, setting it again does nothing: turned
// off here, redirection would stay off, and every later read of the driver's machine-wide values would go to the Win32
// registry.
int PrMaintenancePopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                       const wchar_t* modelId)
{
    return ShowPopup(L"PrMaintenancePopUp()", [&](const CNestLog& log) {
        return ShowBoxOrderPopup({printerName, driverName, portName, modelId}, log);
    });
}

int PrMaintenancePopUpFY11(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                           const wchar_t* modelId, void* record)
{
    return ShowPopup(L"PrMaintenancePopUpFY11()", [&](const CNestLog& log) {
        return ShowWastePadPopup({printerName, driverName, portName, modelId}, record, log);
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
