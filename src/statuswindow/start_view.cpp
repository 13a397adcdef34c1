#include "statuswindow/start_view.h"

#include "app/application.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "common/user_account.h"
#include "driverinfo/redirected_registry.h"
#include "driverinfo/utility_data.h"
#include "links/promotion_switches.h"
#include "links/registered_links.h"
#include "platform/handles.h"
#include "printer/notify_settings.h"
#include "printer/printer_data.h"
#include "statuswindow/detail.h"
#include "statuswindow/first_offers.h"
#include "ui/ink_meter/ink_meter.h"

namespace kelv {
namespace {

DialogType FirstDialogType(int viewType)
{
    switch (viewType) {
    case KELV_DLGTYPE_POPUP:
    case KELV_DLGTYPE_PROGRESS:
    case KELV_DLGTYPE_HIDEPROGRESS:
    case KELV_DLGTYPE_SIMPLE:
    case KELV_DLGTYPE_ZMODE:
    case KELV_DLGTYPE_SIMPLEPOPUP:
        return static_cast<DialogType>(viewType);
    default:
        return KELV_DLGTYPE_DETAIL;
    }
}

bool MayShowWindow(const ViewRequest& request, const CNestLog& log)
{
    if (IsLocalSystemAccount()) {
        log.Write(L"LOCAL_SYSTEM !! Force return\n");
        return false;
    }
    log.Write(L"ViewType = %d\n", request.viewType);
    log.Write(L"PrinterName = %s\n", request.printerName);
    log.Write(L"DriverName = %s\n", request.driverName);
    log.Write(L"PortName = %s\n", request.portName);
    log.Write(L"ModelID = %s\n", request.modelId);
    log.Write(L"DatFileName = %s\n", request.modelDataFile);
    log.Write(L"ResourceName = %s\n", request.resourceModule);
    log.Write(L"dwDataSize = %u\n", request.jobInfo.size());
    if (GetKelvSettingData(request.printerName) != 0) {
        log.Write(L"func = PrStartView, Kelv is Invalid.\n");
        return false;
    }
    return true;
}

// The window takes the files that the host names, even where the process's printer information has others.
bool SetUpPrinter(const ViewRequest& request)
{
    CK_RTxxxxApp& app = GetApp();
    const PrinterInfoState state =
        app.baseInfo.SetPrinterInformation(request.printerName, request.driverName, request.portName, request.modelId,
                                           request.modelDataFile, request.resourceModule);
    GetUtilityDataPath(request.driverName, request.modelId, request.modelDataFile, request.printerName);
    app.ReadProfileValue(request.modelId, request.modelDataFile);
    QOAUDFRegistry::Initialize(RedirectBy::PrinterName, request.printerName);
    return state != PrinterInfoState::Unset;
}

void MakeFirstOffers(const ViewRequest& request, const CNestLog& log)
{
    const bool isBeingSetUp = IsSetupNavigatorRunning();
    log.Write(L"bMutexCdInstaller = [%d] \n", isBeingSetUp);
    if (!isBeingSetUp && GetInkSmartURL(request.driverName))
        OfferFirstPromotion(request.printerName, IsEnablePromotionDlg(request.modelId, request.modelDataFile), log);
    OfferTrayIconEntry(log);
}

} // namespace

bool RunStatusWindow(const ViewRequest& request, const CNestLog& log)
{
    if (!MayShowWindow(request, log) || !SetUpPrinter(request))
        return false;
    WindowScope scope(log, request.resourceModule);
    if (!scope)
        return false;
    GetApp().TIMERDEF = GetTimerNum();
    log.Write(L"TIMERDEF = %d\n", GetApp().TIMERDEF);
    scope.LoadImageModule(log);
    MakeFirstOffers(request, log);

    RegisterInkMeterClass(scope.Resources());
    const DialogType type = FirstDialogType(request.viewType);
    const bool hasJob = type == KELV_DLGTYPE_PROGRESS && request.jobInfo.size() >= sizeof(std::uint32_t);
    const auto window = std::make_unique<CDetail>();
    const ScopeExit closed([] { g_pCurrentDetail = nullptr; });
    g_pCurrentDetail = window.get();
    window->DoModal({
        .printerName = request.printerName,
        .portName = request.portName,
        .modelId = request.modelId,
        .modelDataFile = request.modelDataFile,
        .type = type,
        .jobInfo = hasJob ? request.jobInfo : ByteSpan(),
        .resourceModule = scope.Resources(),
    });
    return true;
}

} // namespace kelv
