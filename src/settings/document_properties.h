// A printer's default document settings, which the user edits in the driver's own dialog.
#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"

namespace kelv {

// Says, to all processes, that the printer's dialog is open.
[[nodiscard]] InstanceMarker MarkDocumentProperties(const CString& printerName);

// For a printer that the host looks after. True when the user confirmed and the settings were stored: as the printer's,
// as everybody's default or as the user's, whichever is the first that the spooler allows.
bool CallDocumentProperties(const CString& printerName);

// Lets the driver store the user's default itself. True when the user confirmed.
bool ShowDefaultDocumentProperties(HWND owner, const CString& printerName);

// Makes it the user's default printer through the profile's "device" entry.
void MakeDefaultPrinter(const CString& printerName, const CString& driverName, const CString& portName);

} // namespace kelv
