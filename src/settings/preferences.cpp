#include "settings/preferences.h"

#include "app/application.h"
#include "app/resource_module.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/utility_data.h"
#include "links/registered_links.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "printer/printer_data.h"
#include "settings/extended_preferences_dlg.h"
#include "settings/tray_launch.h"
#include "settings/user_setup.h"

namespace kelv {
namespace {

PreferencesResult Run(CKelvEnvDlg&& dialog, const PreferencesRequest& request)
{
    if (!dialog.Initialize())
        return PreferencesResult::NoResources;
    switch (dialog.DoModal()) {
    case IDOK:
        UpdateTrayIconRunEntry(dialog.GetTrayIconEnable(), request.names, request.portName);
        StartTrayIconProgram(dialog.GetTrayIconEnable(), request.names, request.portName);
        return PreferencesResult::Confirmed;
    case IDCANCEL:
        return PreferencesResult::NotConfirmed;
    default:
        return PreferencesResult::DialogFailed;
    }
}

bool HasOnlineOrdering(const PreferencesRequest& request, const CNestLog& log)
{
    const PrinterNames& names = request.names;
    const CString module = ReadDriverRegString(names.printerName, KelvDriverKey(names.driverName), L"SMRT_TREMAX");
    log.Write(L"Smart TREMAX dll = %s\n", module);
    if (!module.IsEmpty())
        return FileExists(module);
    return GetInkOrderURL(names.driverName) &&
           !ReadIniString(request.modelDataFile, names.modelId, L"TremaxJpSiteNum").IsEmpty();
}

PreferencesResult CallKelvSettingForLFP(const PreferencesRequest& request)
{
    const CNestLog log(L"CallKelvSettingForLFP");
    return Run(CKelvEnvDlg2(request), request);
}

PreferencesResult CallKelvSetting(const PreferencesRequest& request)
{
    const CNestLog log(L"CallKelvSetting");
    return HasOnlineOrdering(request, log) ? Run(CKelvEnvDlg2(request), request) : Run(CKelvEnvDlg(request), request);
}

} // namespace

PreferencesResult StartPreference(const PreferencesRequest& request)
{
    const PrinterNames& names = request.names;
    const CNestLog log(L"PrStartPreference()");
    log.Write(L"PrinterName = %s, DriverName = %s, PortName = %s, ModelID = %s, DatFileName = %s, ResourceName = %s\n",
              names.printerName, names.driverName, request.portName, names.modelId, request.modelDataFile,
              request.resourceModule);

    const PrinterInfoState state =
        GetApp().baseInfo.SetPrinterInformation(names.printerName, names.driverName, request.portName, names.modelId);
    if (GetKelvSettingData(names.printerName) != 0) {
        log.Write(L"func = PrStartPreference, Kelv is Invalid.\n");
        return PreferencesResult::NotConfirmed;
    }
    if (!SelectStringsFile(names, &log))
        return PreferencesResult::NotConfirmed;
    GetUtilityDataPath(names.driverName, names.modelId, request.modelDataFile, names.printerName);
    GetKelvImageFilePath(names.driverName);
    if (state == PrinterInfoState::Unset)
        return PreferencesResult::NotConfirmed;

    const PreferencesResult result = KelvoraSetting(request);
    log.Write(L"Exit PrStartPreference()\n");
    return result;
}

PreferencesResult KelvoraSetting(const PreferencesRequest& request)
{
    const CNestLog log(L"KelvoraSetting");
    const bool isLargeFormat =
        ReadDriverIniInt(request.names.printerName, request.names.modelId, L"PrinterCategoryLFP") == 1;
    return isLargeFormat ? CallKelvSettingForLFP(request) : CallKelvSetting(request);
}

} // namespace kelv
