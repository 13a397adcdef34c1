// Chooses a printer's preferences dialog, runs it, and has the tray icon follow what the user chose.
#pragma once

#include "driverinfo/install_paths.h"

namespace kelv {

struct PreferencesRequest
{
    PrinterNames names{};
    CString portName{};
    CString modelDataFile{};
    CString resourceModule{};
};

enum class PreferencesResult {
    Confirmed = 0,
    NotConfirmed = 1, // Cancelled, open already, or not to be had for this printer.
    NoResources = -1,
    DialogFailed = -3,
};

// All of PrStartPreference: makes the printer the process's and provides the texts and images first.
PreferencesResult StartPreference(const PreferencesRequest& request);

// For a process that has done so.
PreferencesResult KelvoraSetting(const PreferencesRequest& request);

} // namespace kelv
