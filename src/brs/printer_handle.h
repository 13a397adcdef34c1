#pragma once

#include "common/open_printer.h"

namespace kelv {

// A spooler printer handle that this object opened, or one that it was lent and never closes on its own.
class CBRSPrinterHandle : Pinned
{
public:
    // An administrator's handle may also change the printer's settings.
    explicit CBRSPrinterHandle(bool isAdministrator = false) : m_isAdministrator(isAdministrator) {}
    // Lent by its owner, who closes it.
    explicit CBRSPrinterHandle(HANDLE borrowed) : m_printer(borrowed), m_isBorrowed(borrowed != nullptr) {}
    ~CBRSPrinterHandle();

    // Gives up the handle it holds, then opens the printer; false for an empty name.
    bool Open(const CString& printerName, HANDLE& printer);
    // Closes the handle, borrowed or not, unless the caller keeps it.
    void Close(bool keep = false);
    HANDLE Get() const { return m_printer; }

private:
    CQoOpenPrinterLog m_opener;
    HANDLE m_printer = nullptr;
    bool m_isBorrowed = false;
    bool m_isAdministrator = false;
};

} // namespace kelv
