#pragma once

// The warnings about maintenance parts of another maker. All their texts are numbered strings of the resource module.

#include "warnings/warning_dlg.h"
#include "warnings/warning_policy.h"

namespace kelv {

inline constexpr int kMaintenancePartCount = 2;

extern const WarningType kMainteFY06WrDlg; // Type 1, the default.
extern const WarningType kMainteFY06WrDlg2;
extern const WarningType kMainteFY06WrDlg3;
extern const WarningType kMainteFY06WrDlg4;
extern const WarningType kMainteFY06WrDlg5; // Type 2 in Taiwan, for a driver in Traditional Chinese.

// The warnings of a display type in that nation, and then the default one.
[[nodiscard]] WarningChoices PartWarningsFor(DisplayType display, GEOID nation);

} // namespace kelv
