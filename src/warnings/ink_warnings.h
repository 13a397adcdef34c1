#pragma once

// The warnings about ink cartridges of another maker.

#include "warnings/warning_dlg.h"
#include "warnings/warning_policy.h"

namespace kelv {

struct MessageKeys;

extern const WarningType kCsicFY06WrDlg; // Type 1, the default.
extern const WarningType kCsicFY06WrDlg2;
extern const WarningType kCsicFY06WrDlg3;
extern const WarningType kCsicFY06WrDlg4;
extern const WarningType kCsicFY06WrDlg5; // No country has it.
extern const WarningType kCsicFY06WrDlg6;
extern const WarningType kCsicFY12WrDlg6; // Type 6 that always lets the user cancel.

// The warning of a display type, and then the default one.
[[nodiscard]] WarningChoices InkWarningsFor(DisplayType display, bool fy12Form = false);

// Messages 1 and 3 from the result of a lookup in the model's pop-ups, with the names of the flagged cartridges if
// message 3 asks for them by "%ink%".
[[nodiscard]] WarningTexts MakeCartridgeTexts(const std::optional<MessageKeys>& keys, const ChipFlags& flags);

} // namespace kelv
