#pragma once

#include "common/side_logs.h"
#include "platform/handles.h"

#include <winspool.h>

namespace kelv {

enum class OpenPrinterResult {
    Opened = 1,
    SpoolerRefused = 0, // GetLastError has the spooler's reason
    InstallerRunning = -1,
    NoMutex = -2,
    BadName = -3,
};

// The one way to open a printer. It refuses while the driver's installer runs, and keeps a mutex in existence while the
// printer is open, so that the installer can see it. One object serves one printer handle at a time.
class CQoOpenPrinterLog : Pinned
{
public:
    OpenPrinterResult QoOpenPrinter(const wchar_t* name, HANDLE& printer, PRINTER_DEFAULTSW* defaults = nullptr);
    OpenPrinterResult QoOpenPrinterA(const char* name, HANDLE& printer);
    bool QoOpenPrinterBool(const wchar_t* name, HANDLE& printer, PRINTER_DEFAULTSW* defaults = nullptr);
    bool QoOpenPrinterBoolA(const char* name, HANDLE& printer);
    // From this call on the object only calls the spooler: no installer test, no mutex, no log.
    bool QoOpenPrinterPlain(const wchar_t* name, HANDLE& printer);
    bool QoClosePrinter(HANDLE printer);

private:
    void CloseMutex(const wchar_t* failureFormat);

    bool m_isPlain = false;
    UniqueHandle m_mutex;
    CAppDataPath m_log;
};

// A printer that is open for a scope.
class OpenedPrinter : Pinned
{
public:
    // Access 0 passes no defaults to the spooler.
    explicit OpenedPrinter(const wchar_t* name, ACCESS_MASK access = 0);
    ~OpenedPrinter() { m_opener.QoClosePrinter(m_printer); }

    explicit operator bool() const { return m_result == OpenPrinterResult::Opened; }
    HANDLE Get() const { return m_printer; }
    OpenPrinterResult Result() const { return m_result; }
    // The spooler's reason for a refusal.
    DWORD Error() const { return m_error; }

private:
    CQoOpenPrinterLog m_opener;
    HANDLE m_printer = nullptr;
    OpenPrinterResult m_result;
    DWORD m_error = ERROR_SUCCESS;
};

} // namespace kelv
