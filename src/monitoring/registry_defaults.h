#pragma once

#include "printer/notify_settings.h"

namespace kelv {

class CNestLog;

// Makes the printer the process's and fills its target key with the model's defaults, less what the driver disables.
// A null or empty `modelDataFile` is looked up; when none is found, a null one fails and an empty one writes zeros.
TrayDefaultsResult WriteRegistryDefaults(const CNestLog& log, const CString& printerName, const CString& driverName,
                                         const CString& portName, const CString& modelId, const wchar_t* modelDataFile);

// Switches off, in the target key, what the driver disables for the printer.
void ApplyDriverSwitches(const CString& printerName, const CString& targetKey);

} // namespace kelv
