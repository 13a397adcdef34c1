// The day for which the user has said that black may be mixed from the colours without asking.
#pragma once

#include <windows.h>

#include <optional>

namespace kelv {

// Stores today, in local time, for the printer that the process serves.
void SetSelectiveCompositeTime();
std::optional<SYSTEMTIME> GetDisableCompositeTime();
// False only on the stored day.
bool IsNeedSelCompositeMessage();

} // namespace kelv
