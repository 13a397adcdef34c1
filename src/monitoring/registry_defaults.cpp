/*
 * Makes a printer the process's own and writes its default notification settings to the registry.
 * WriteRegistryDefaults settles the profile, sets the base info, finds the target key and writes
 * the defaults; ApplyDriverSwitches must come after that, as it changes settings in the same key.
 */
#include "monitoring/registry_defaults.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "printer/function_flags.h"
#include "printer/status_values.h"

namespace kelv {

void ApplyDriverSwitches(const CString& printerName, const CString& targetKey)
{
    // A record cut short is applied too: the switches that it lacks read as off.
    CSetReg switches;
    if (!switches.LoadDisableFuncFlags(printerName))
        return;
    switches.SaveNotifySettings(targetKey);
    switches.SetIoEnablePopup(targetKey);
    if (switches.Disabled().trayIcon)
        switches.SetTrayIconEnable(targetKey);
}

TrayDefaultsResult WriteRegistryDefaults(const CNestLog& log, const CString& printerName, const CString& driverName,
                                         const CString& portName, const CString& modelId, const wchar_t* modelDataFile)
{
    // A null pointer gives an empty string here, so both cases are looked up; the pointer itself
    // is tested again further down, where the two part.
    CString profile = modelDataFile;
    if (profile.IsEmpty() && !modelId.IsEmpty())
        profile = GetProfileValue({.driverName = driverName, .modelId = modelId, .printerName = printerName});

    // The base info is set before the later checks, so a call that ends in NoKey may still have
    // changed the process's printer.
    CK_RTxxxxApp& app = GetApp();
    if (app.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, profile) ==
        PrinterInfoState::Unset)
        return TrayDefaultsResult::NoKey;
    if (printerName.IsEmpty() && portName.IsEmpty()) {
        log.Write(L"ERROR : PrinterName/PortName is NULL\n");
        return TrayDefaultsResult::NoKey;
    }
    const auto targetKey = FindTargetKey(printerName, portName);
    if (!targetKey) {
        log.Write(L"ERROR : GetTargetPrnKey Not Found!!\n");
        return TrayDefaultsResult::NoKey;
    }
    if ((!modelDataFile && profile.IsEmpty()) || modelId.IsEmpty() || driverName.IsEmpty() || printerName.IsEmpty())
        return TrayDefaultsResult::NoKey;

    const TrayDefaultsResult result = SetTrayIconRegDefaults(profile, modelId, *targetKey, driverName, printerName);
    // The flag is cleared as it is read, so the driver's switches are applied once for each time
    // it is set.
    if (std::exchange(app.defaultsRegistered, false))
        ApplyDriverSwitches(printerName, *targetKey);
    return result;
}

} // namespace kelv
