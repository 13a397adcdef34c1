#pragma once

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

namespace kelv {

// How much is known of the printer. Exports work with anything but Unset.
enum class PrinterInfoState {
    Unset = -1,
    Partial = 0, // The names are known, but the model profile or the resource
                 // module is not.
    Complete = 1,
};

// The one printer that the library serves in this process, and the paths that
// follow from its names.
class CBaseInfo
{
public:
    CBaseInfo() = default;
    // Sets the information at once, as SetPrinterInformation does.
    CBaseInfo(const CString& printer, const CString& driver, const CString& port, const CString& model,
              const CString& profile = {}, const CString& resourceModule = {})
    {
        SetPrinterInformation(printer, driver, port, model, profile, resourceModule);
    }

    // The last two are looked up when empty. Once the result was Complete,
    // further calls change nothing. Turns registry redirection on for the rest of
    // the process.
    PrinterInfoState SetPrinterInformation(const CString& printer, const CString& driver, const CString& port,
                                           const CString& model, const CString& profile = {},
                                           const CString& resourceModule = {});

    PrinterInfoState State() const { return m_state; }
    bool IsEnablePrnInfo() const { return m_state != PrinterInfoState::Unset; }
    PrinterNames Names() const { return {.driverName = driverName, .modelId = modelId, .printerName = printerName}; }

    CString printerName;
    CString driverName;
    CString portName;
    CString modelId;              // Also the model's section in the model profile.
    CString profileName;          // The full path of the model profile.
    CString resourceName;         // The path of the resource module.
    CString m_strBmpResourceName; // The path of the module that holds the images.
    CString currentUserKey;       // The printer's target key, under HKEY_CURRENT_USER.
    CString installPath;          // With a trailing backslash; empty when there is none.
    CString kelvDriverKey;
    CString utilityDllName;

private:
    PrinterInfoState m_state = PrinterInfoState::Unset;
};

} // namespace kelv
