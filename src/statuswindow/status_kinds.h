// The groups of statuses that the status window treats alike.
#pragma once

#include "status/status_numbers.h"

#include <optional>

namespace kelv {

class CPrinterStatus;
enum class DetailCounter;

bool IsCommunicationError(StatusNumber number);
bool IsPaperJam(StatusNumber number);
bool IsInkEnd(StatusNumber number);
// Paper is low, and a job waits because of it.
bool IsPaperWait(StatusNumber number);

// While a job waits because paper is low: the status that says so, or nothing when paper is not low (any more). Once it
// is shown, the printer's report of the paper counts, even when the status itself is about something else.
std::optional<StatusNumber> PaperWaitStatus(const CPrinterStatus& status, bool isShown);

// The usage counter for a pop-up.
DetailCounter PopupCounter(NotifyItem item);

} // namespace kelv
