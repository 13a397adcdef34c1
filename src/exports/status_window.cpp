#include "kelv/status_window.h"

#include "common/trace_log.h"
#include "platform/guard.h"
#include "statuswindow/start_view.h"

using namespace kelv;

int PrStartView(int viewType, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                LPCWSTR modelDataFile, LPCWSTR resourceModule, const void* jobInfo, void*, void*, DWORD jobInfoSize)
{
    constexpr int kShown = 0;
    constexpr int kNotShown = 1;

    return GuardExport(kNotShown, [&] {
        const CNestLog log(L"PrStartView()");
        const ViewRequest request{
            .viewType = viewType,
            .printerName = printerName,
            .driverName = driverName,
            .portName = portName,
            .modelId = modelId,
            .modelDataFile = modelDataFile,
            .resourceModule = resourceModule,
            .jobInfo = ByteSpan(static_cast<const std::uint8_t*>(jobInfo), jobInfo ? jobInfoSize : 0),
        };
        const bool shown = GuardExport(false, [&] { return RunStatusWindow(request, log); });
        log.Write(L"PrStartView() Exit\n");
        return shown ? kShown : kNotShown;
    });
}
