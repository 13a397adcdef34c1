#include "brs/printer_handle.h"

#include <utility>

namespace kelv {

CBRSPrinterHandle::~CBRSPrinterHandle()
{
    if (!m_isBorrowed)
        Close();
}

bool CBRSPrinterHandle::Open(const CString& printerName, HANDLE& printer)
{
    // A lent handle is its owner's to close: it is let go, not closed, so that the owner's close stays sound.
    if (m_isBorrowed)
        m_printer = nullptr;
    Close();
    m_isBorrowed = false;
    printer = nullptr;
    if (printerName.IsEmpty())
        return false;
    const ACCESS_MASK access = m_isAdministrator ? PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE : PRINTER_ACCESS_USE;
    PRINTER_DEFAULTSW defaults{.pDatatype = nullptr, .pDevMode = nullptr, .DesiredAccess = access};
    const bool isOpen = m_opener.QoOpenPrinterBool(printerName, m_printer, &defaults);
    if (!isOpen)
        m_printer = nullptr;
    printer = m_printer;
    return isOpen;
}

void CBRSPrinterHandle::Close(bool keep)
{
    if (keep || !m_printer)
        return;
    const HANDLE printer = std::exchange(m_printer, nullptr);
    if (std::exchange(m_isBorrowed, false))
        ClosePrinter(printer);
    else
        m_opener.QoClosePrinter(printer);
}

} // namespace kelv
