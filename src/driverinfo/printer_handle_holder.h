#pragma once

#include "common/open_printer.h"
#include "platform/cstring.h"

namespace kelv {

// A printer that is open for use (PRINTER_ACCESS_USE) until the holder goes.
class CPrinterHandleHolder
{
public:
    CPrinterHandleHolder() = default;
    explicit CPrinterHandleHolder(const CString& printerName) { Open(printerName); }
    ~CPrinterHandleHolder() { Close(); }
    CPrinterHandleHolder(const CPrinterHandleHolder&) = delete;
    CPrinterHandleHolder& operator=(const CPrinterHandleHolder&) = delete;

    // False for an empty name, and when the spooler or a running installer
    // refuses.
    bool Open(const CString& printerName);
    void Close();

    // Null while no printer is open.
    HANDLE Get() const { return m_printer; }

private:
    HANDLE m_printer = nullptr;
    CQoOpenPrinterLog m_opener;
};

} // namespace kelv
