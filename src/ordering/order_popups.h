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
void ShowBoxOrderPopup(const OrderPrinter& printer, const CNestLog& log);
void ShowWastePadPopup(const OrderPrinter& printer, void* hostRecord, const CNestLog& log);

} // namespace kelv
