#include "driverinfo/printer_handle_holder.h"

#include <winspool.h>

namespace kelv {

bool CPrinterHandleHolder::Open(const CString& printerName)
{
    Close();
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    return !printerName.IsEmpty() && m_opener.QoOpenPrinterBool(printerName, m_printer, &defaults);
}

void CPrinterHandleHolder::Close()
{
    if (m_printer)
        m_opener.QoClosePrinter(std::exchange(m_printer, nullptr));
}

} // namespace kelv
