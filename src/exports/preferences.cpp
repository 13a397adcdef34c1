#include "kelv/preferences.h"

#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "platform/guard.h"
#include "settings/document_properties.h"
#include "settings/preferences.h"
#include "settings/tray_launch.h"

using namespace kelv;

int PrStartPreference(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                      const wchar_t* modelId, const wchar_t* modelDataFile, const wchar_t* resourceModule)
{
    return GuardExport(KELV_PREFERENCES_FAILED, [&] {
        const PrinterNames names{.driverName = driverName, .modelId = modelId, .printerName = printerName};
        return static_cast<int>(StartPreference({names, portName, modelDataFile, resourceModule}));
    });
}

int PrDocumentProperties(const wchar_t* printerName)
{
    return GuardExport(1, [&] {
        const CNestLog log(L"PrDocumentProperties");
        const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
        const InstanceMarker dialog = MarkDocumentProperties(printerName);
        if (dialog.GetState() == InstanceMarker::State::AlreadyExists)
            return 0;
        CallDocumentProperties(printerName);
        return 1;
    });
}

int PrIconInstall(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId)
{
    GuardExport([&] {
        const CNestLog log(L"PrIconInstall");
        const ScopedRedirection redirection(RedirectBy::DriverName, driverName);
        const InstanceMarker turn = AwaitIconInstallTurn();
        StartCallingIcon(printerName, driverName, modelId);
    });
    return 1;
}
