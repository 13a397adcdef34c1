#pragma once

#include "platform/cstring.h"

#include <optional>

namespace kelv {

// The program that shows the manual of the process's printer: the driver's problem solver where the profile says
// "ManualSolver", else the maker's manual launcher. Nothing when it is not installed for the driver.
[[nodiscard]] std::optional<CString> IsAvailableManualLauncher(const CString& modelProfile);

void ExecManualLauncher(const CString& program);

} // namespace kelv
