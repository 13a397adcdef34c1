// The pop-ups of the online-ordering module, as a host asks for them. Each makes the printer the process's, returns
// when the pop-up has closed, and stores the answer. One that cannot be shown says so only in the trace log.
#pragma once

#include "ordering/order_entries.h"
#include "ordering/order_info.h"

namespace kelv {

class CNestLog;

// Without complete lists, the printer is asked.
void ShowInkOrderPopup(const OrderPrinter& printer, const wchar_t* mode, const HostSupplyLists& lists,
                       const CNestLog& log);
// The maintenance pop-ups answer false when the call stopped short: for want of the printer's key, the strings file,
// the driver's link or the module's name, or for a pop-up already open. They answer true when the call ran to its end,
// which is also where printer information that cannot be set, or a module that does not load or lacks the pop-up,
// lead.
bool ShowBoxOrderPopup(const OrderPrinter& printer, const CNestLog& log);
bool ShowWastePadPopup(const OrderPrinter& printer, void* hostRecord, const CNestLog& log);

} // namespace kelv
