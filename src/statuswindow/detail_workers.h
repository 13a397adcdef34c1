#pragma once

#include "common/printer_object_name.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/thread.h"

#include <mutex>

// The status window's workers. They know nothing of the window but its handle, to which they post what they find.
namespace kelv {

// Looks, on request, for another queue of the same driver under which the printer answers.
// Posts WM_WRONG_PRINTER_CHECKED.
class WrongPrinterWorker : Pinned
{
public:
    ~WrongPrinterWorker() { Stop(); }

    void Start(HWND window, const CString& printerName, const CString& driverName);
    // Waits for a check that is under way.
    void Stop();

    // These set and reset the SelWrongPr event, if the worker was started.
    void RequestCheck() const;
    void WithdrawRequest() const;
    // What the last check found; empty for nothing.
    CString FoundQueue() const;

private:
    void SelectWrongPrinterMain(HWND window, const CString& printerName, const CString& driverName);

    mutable std::mutex m_resultLock;
    CString m_foundQueue;
    UniqueHandle m_request;
    Event m_stop;
    Thread m_WrongPrinterThread;
};

// Watches whether the printer's waste-pad pop-up, which another program shows, is open.
// Posts WM_WASTE_PAD_POPUP_CHANGED.
class WastePadWorker : Pinned
{
public:
    ~WastePadWorker() { Stop(); }

    void Start(HWND window, const CString& printerName);
    void Stop();

private:
    void MaintenancePopUpMainFY11(HWND window, const CString& printerName);

    UniqueHandle m_wastePadEvent;
    Event m_stop;
    Thread m_hMaintePopUpThreadFY11;
};

} // namespace kelv
