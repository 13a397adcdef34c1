// What a printer's queue holds. A queue that cannot be read any further counts as ending there.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Whether a job is printing.
bool PrintingSpoolJob(const CString& printerName);
// Whether a job has no status at all.
bool UnknownSpoolJob(const CString& printerName);
// Not a count: whether the queue is empty but for jobs that are being deleted. False for a null handle.
bool GetSpoolJobCount(HANDLE printer);

} // namespace kelv
