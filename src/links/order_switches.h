#pragma once

// Whether ink can be ordered for the process's printer.

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// The driver has an ordering link, and has not switched the function off for this printer.
[[nodiscard]] bool IsEnableInkOrder();

// The key of the driver's settings that holds the ink tank type; empty when its path would be too long.
[[nodiscard]] CString DriverInkOrderKey(const CString& driverName);
// Empty when the driver has no ordering pop-ups; the switch below is then neither read nor written.
[[nodiscard]] CString GetInkTankType();

// "InkOrderDisable" in a printer's target key. 1: no ordering pop-up opens by itself.
[[nodiscard]] DWORD ReadInkOrderDisable(const CString& targetKey);
void WriteInkOrderDisable(const CString& targetKey, DWORD value);

// Whether the model has cartridges that hold several inks.
[[nodiscard]] bool ShowsIntegratedCartridgeAsOne();

// The product code of the left (1), centre (2) or right (3) maintenance box; empty for any other position.
[[nodiscard]] CString GetMaintenanceCode(unsigned position);

} // namespace kelv
