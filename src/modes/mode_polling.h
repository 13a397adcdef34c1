// What both printer-mode dialogs ask of the printer's status reader.
#pragma once

#include "comm/detail_qb_status.h"
#include "printer/status_values.h"

#include <optional>

namespace kelv {

class CNestLog;

// Starts the reader's thread for `receiver`, between polls the periods of the driver's registry image. False when it
// does not start.
bool StartModePolling(CDetailQbStatus& reader, StatusConsumer consumer, HWND receiver);

// What the monitoring last stored in the printer's key, found by the printer's name or, without one, by its port.
// Nothing when the printer has no key or the key no reply.
std::optional<StoredStatus> ReadStoredStatus(const CString& printerName, const CString& portName, const CNestLog& log);

} // namespace kelv
