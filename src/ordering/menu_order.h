// Ink ordering that a host's menu or the tray icon asks for.
#pragma once

#include "ordering/order_info.h"

namespace kelv {

// Starts the host program once more for each printer of the driver, with the options of an order. Only for the mode
// "MENU". False when the printers could not all be looked at.
bool ExecuteInkOrderWithSameDrivers(const CString& driverName, const CString& modelId, const CString& mode);

struct TrayOrder
{
    CString mode{};
    CString inkLeft{};
    CString colourNotifyCode{};
};

// Gathers what an order dialog would need, for the trace log: there is no such dialog, and no export leads here.
void CallInkOrder2(const OrderPrinter& printer, const TrayOrder& order);

// Loads the dialog's module and releases it again.
class CInkOrderDlgCall
{
public:
    // Always IDCANCEL.
    static int DoModal(const CString& modulePath);
};

} // namespace kelv
