/*
 * Collects the printer's names and works out the paths that follow from them, in one pass that
 * ends early when a needed piece is missing. The names are stored first because the registry
 * redirection and the later lookups use them. On the way the state rises from Unset through
 * Partial to Complete.
 */
#include "app/base_info.h"

#include "app/language_files.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/redirected_registry.h"
#include "platform/ini_file.h"
#include "printer/target_key.h"

namespace kelv {

PrinterInfoState CBaseInfo::SetPrinterInformation(const CString& printer, const CString& driver, const CString& port,
                                                  const CString& model, const CString& profile,
                                                  const CString& resourceModule)
{
    CNestLog log(L"CBaseInfo::SetPrinterInformation");
    if (m_state == PrinterInfoState::Complete) {
        log.Write(L"CBaseInfo::SetPrinterInformation:immediate return because of 2nd time call");
        return m_state;
    }

    // After a Partial or Unset result the call can be repeated. A repeat that fails early reports
    // Unset, while the fields keep what they held.
    m_state = PrinterInfoState::Unset;
    if (printer.IsEmpty() || driver.IsEmpty() || port.IsEmpty() || model.IsEmpty())
        return m_state;
    printerName = printer;
    driverName = driver;
    portName = port;
    modelId = model;
    if (QOAUDFRegistry::Initialize(RedirectBy::DriverName, driverName) == RedirectResult::Failed)
        return m_state;

    m_state = PrinterInfoState::Partial;
    profileName = profile;
    if (profileName.IsEmpty()) {
        profileName = GetProfileValue(Names());
        log.Write(L"ProfileName : %s\n", profileName);
        if (profileName.IsEmpty())
            return m_state;
    }

    // A module given by the caller spares GetResPath, which loads the language module.
    resourceName = resourceModule.IsEmpty() ? GetResPath(Names()) : resourceModule;
    m_strBmpResourceName = resourceName;
    if (!resourceName.IsEmpty())
        m_state = PrinterInfoState::Complete;

    // Complete says nothing of the fields from here on; they may still be empty.
    currentUserKey = EnsureTargetPrnKey(printerName, portName, modelId).path;
    log.Write(L"CurrentUserKey : %s\n", currentUserKey);
    installPath = GetInstallPath(Names());
    log.Write(L"InstallPath : %s\n", installPath);
    kelvDriverKey = KelvDriverKey(driverName);
    log.Write(L"KelvDriverKey : %s\n", kelvDriverKey);
    utilityDllName =
        (installPath.IsEmpty() ? CString(L"\\") : installPath) + ReadIniString(profileName, modelId, L"UTILITY");
    log.Write(L"UtilityDllName : %s\n", utilityDllName);
    return m_state;
}

} // namespace kelv
