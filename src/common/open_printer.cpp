/*
 * Opens and closes printers through the spooler and, outside plain mode, marks an open printer
 * with a named mutex that nothing here waits for: its existence is the signal. QoOpenPrinter does
 * the work, and the other open calls only convert the name, set plain mode or reduce the result to
 * a bool. The order is installer test, mutex, spooler, and QoClosePrinter goes backwards, so the
 * mutex is there for as long as the printer is open. OpenedPrinter ties one such pair of calls to
 * a scope.
 */
#include "common/open_printer.h"

#include "platform/encoding.h"
#include "platform/sync.h"

namespace kelv {
namespace {

constexpr wchar_t kInstallerMutex[] = L"Global\\NorvoPrinterInstaller";
constexpr wchar_t kOpenPrinterMutex[] = L"Global\\NorvoVintoroMutex";
// Everyone may wait for the mutex, and so open it; the system and administrators may do anything.
constexpr wchar_t kOpenToEveryAccount[] = L"D:(A;;0x100001;;;WD)(A;;GA;;;SY)(A;;GA;;;BA)";

// The text never changes, so it is converted once per process.
SECURITY_ATTRIBUTES* OpenToEveryAccount()
{
    static SecurityAttributes attributes(kOpenToEveryAccount);
    return attributes.Get();
}

bool OpenThroughSpooler(const wchar_t* name, HANDLE& printer, PRINTER_DEFAULTSW* defaults)
{
    if (OpenPrinterW(const_cast<wchar_t*>(name), &printer, defaults))
        return true;
    printer = nullptr;
    return false;
}

} // namespace

OpenPrinterResult CQoOpenPrinterLog::QoOpenPrinter(const wchar_t* name, HANDLE& printer, PRINTER_DEFAULTSW* defaults)
{
    printer = nullptr;
    if (m_isPlain)
        return OpenThroughSpooler(name, printer, defaults) ? OpenPrinterResult::Opened
                                                           : OpenPrinterResult::SpoolerRefused;

    if (NamedMutexExists(kInstallerMutex)) {
        m_log.WriteQoOpenPrinterLog(L"OpenPrinter fail [Install Right Now] PrnName=[%s]\n", name);
        return OpenPrinterResult::InstallerRunning;
    }
    // Flags of 0 leave the mutex unowned. Where another process has already made it, this opens
    // the same one, so only SYNCHRONIZE is asked for: the access list gives ordinary accounts no
    // full access.
    m_mutex.Reset(CreateMutexExW(OpenToEveryAccount(), kOpenPrinterMutex, 0, SYNCHRONIZE));
    if (!m_mutex) {
        m_log.WriteQoOpenPrinterLog(L"OpenPrinter fail [Create Mutex Fail]\n");
        return OpenPrinterResult::NoMutex;
    }
    if (!OpenThroughSpooler(name, printer, defaults)) {
        // Logging and closing the mutex can change the thread's last error, which callers read
        // after SpoolerRefused.
        const DWORD reason = GetLastError();
        m_log.WriteQoOpenPrinterLog(L"OpenPrinter fail [API fail]\n");
        CloseMutex(L"!Close Mutex Fail hMutex=[%d] \n");
        SetLastError(reason);
        return OpenPrinterResult::SpoolerRefused;
    }
    m_log.WriteQoOpenPrinterLog(L"OpenPriner PrnName[%s] hPrn[%ld]\n", name, printer);
    return OpenPrinterResult::Opened;
}

OpenPrinterResult CQoOpenPrinterLog::QoOpenPrinterA(const char* name, HANDLE& printer)
{
    const CString wideName = name ? ToWide(name) : CString();
    // Cleared here too, since BadName returns without reaching QoOpenPrinter.
    printer = nullptr;
    return wideName.IsEmpty() ? OpenPrinterResult::BadName : QoOpenPrinter(wideName, printer);
}

bool CQoOpenPrinterLog::QoOpenPrinterBool(const wchar_t* name, HANDLE& printer, PRINTER_DEFAULTSW* defaults)
{
    return QoOpenPrinter(name, printer, defaults) == OpenPrinterResult::Opened;
}

bool CQoOpenPrinterLog::QoOpenPrinterBoolA(const char* name, HANDLE& printer)
{
    return QoOpenPrinterA(name, printer) == OpenPrinterResult::Opened;
}

bool CQoOpenPrinterLog::QoOpenPrinterPlain(const wchar_t* name, HANDLE& printer)
{
    m_isPlain = true;
    return QoOpenPrinterBool(name, printer);
}

bool CQoOpenPrinterLog::QoClosePrinter(HANDLE printer)
{
    // A null handle counts as closed, so this may follow a refused open. The mutex is given up
    // even when ClosePrinter fails.
    const bool isClosed = !printer || ClosePrinter(printer);
    if (printer && isClosed && !m_isPlain)
        m_log.WriteQoOpenPrinterLog(L"ClosePriner hPrinter[%ld]\n", printer);
    CloseMutex(L"Close Mutex Fail hMutex=[%d] \n");
    return isClosed;
}

void CQoOpenPrinterLog::CloseMutex(const wchar_t* failureFormat)
{
    const HANDLE mutex = m_mutex.Release();
    if (mutex && !CloseHandle(mutex))
        m_log.WriteQoOpenPrinterLog(failureFormat, mutex);
}

OpenedPrinter::OpenedPrinter(const wchar_t* name, ACCESS_MASK access)
{
    PRINTER_DEFAULTSW defaults{.DesiredAccess = access};
    m_result = m_opener.QoOpenPrinter(name, m_printer, access ? &defaults : nullptr);
    // The other refusals leave ERROR_SUCCESS in m_error, so Result() tells them apart, not
    // Error().
    if (m_result == OpenPrinterResult::SpoolerRefused)
        m_error = GetLastError();
}

} // namespace kelv
