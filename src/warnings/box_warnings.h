#pragma once

// The warnings about maintenance boxes of another maker.

#include "warnings/warning_dlg.h"
#include "warnings/warning_policy.h"

namespace kelv {

extern const WarningType kMBFY06WrDlg; // Type 1, the default.
extern const WarningType kMBFY06WrDlg2;
extern const WarningType kMBFY06WrDlg3;
extern const WarningType kMBFY06WrDlg4;
extern const WarningType kMBFY06WrDlg6;
extern const WarningType kMBFY12WrDlg6; // Type 6 that always lets the user cancel.

// The warning of a display type, and then the default one.
[[nodiscard]] WarningChoices BoxWarningsFor(DisplayType display, bool fy12Form);

} // namespace kelv
