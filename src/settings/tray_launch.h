// Starts the driver's tray-icon program. Nothing here waits for it.
#pragma once

#include "driverinfo/install_paths.h"
#include "platform/sync.h"

namespace kelv {

// Waits until no other caller, in any process, is installing icons. The turn lasts as long as the marker.
[[nodiscard]] InstanceMarker AwaitIconInstallTurn();

// Sets up and starts the tray icon of the named printer or, without a name, of every printer of the driver that the
// host looks after. The model is looked up when it is empty, which takes a printer name.
bool StartCallingIcon(const CString& printerOption, const CString& driverName, const CString& modelOption);

// Gives the driver's installer up to three seconds to write its ordering key.
void CheckInkOrderReg(const CString& driverName);

// The first start, after an installation. `iconInfo` is the printer's "TrayIconEnable" as it stands: 0 is off, any
// other value on.
bool ExecuteIcon(const PrinterNames& names, DWORD iconInfo);

// Has the program show or remove the printer's icon.
bool StartTrayIconProgram(bool trayIcon, const PrinterNames& names, const CString& portName);

} // namespace kelv
