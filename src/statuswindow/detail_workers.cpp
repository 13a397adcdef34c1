#include "statuswindow/detail_workers.h"

#include "common/trace_log.h"
#include "monitoring/wrong_printer.h"
#include "ordering/mainte_order.h"
#include "statuswindow/detail_messages.h"

namespace kelv {
namespace {

constexpr DWORD kWastePadPollMs = 2000;

enum class Woken { ToStop, ByEvent, ByTimeout };

// Takes the event's signal, since other processes share it by its name and might leave it set.
Woken WaitFor(const Event& stop, const UniqueHandle& event, DWORD milliseconds)
{
    const HANDLE handles[] = {stop.Get(), event.Get()};
    switch (WaitForMultipleObjects(event ? 2 : 1, handles, FALSE, milliseconds)) {
    case WAIT_OBJECT_0 + 1:
        ResetEvent(event.Get());
        return Woken::ByEvent;
    case WAIT_TIMEOUT:
        return Woken::ByTimeout;
    default:
        return Woken::ToStop;
    }
}

UniqueHandle CreatePrinterEvent(const wchar_t* prefix, const CString& printerName, const wchar_t* traceName)
{
    const CNestLog log(L"CreatePrinterEvent");
    const CString name = PrinterObjectName(prefix, printerName);
    log.Write(L"%s csEventName = %s\r\n", traceName, name);
    return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, name));
}

void JoinTraced(Thread& thread, const wchar_t* name)
{
    if (!thread.Get())
        return;
    const CNestLog log(L"JoinWorker");
    log.Write(L"Before WaitForSingleObject %s\r\n", name);
    thread.Join();
    log.Write(L"After WaitForSingleObject %s\r\n", name);
}

} // namespace

void WrongPrinterWorker::Start(HWND window, const CString& printerName, const CString& driverName)
{
    m_request = CreatePrinterEvent(L"SelWrongPrEvent_", printerName, L"SelWrongPr");
    // Moving the work copies its texts, which can fail only for want of memory, and then Start throws.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    m_WrongPrinterThread.Start([=, this] { SelectWrongPrinterMain(window, printerName, driverName); });
}

void WrongPrinterWorker::Stop()
{
    m_stop.Set();
    JoinTraced(m_WrongPrinterThread, L"m_WrongPrinterThread");
    m_request.Reset();
}

void WrongPrinterWorker::RequestCheck() const
{
    if (m_request)
        SetEvent(m_request.Get());
}

void WrongPrinterWorker::WithdrawRequest() const
{
    if (m_request)
        ResetEvent(m_request.Get());
}

CString WrongPrinterWorker::FoundQueue() const
{
    const std::scoped_lock lock(m_resultLock);
    return m_foundQueue;
}

void WrongPrinterWorker::SelectWrongPrinterMain(HWND window, const CString& printerName, const CString& driverName)
{
    const CNestLog log(L"CDetail::SelectWrongPrinterMain");
    for (;;) {
        log.Write(L"Before SelWrongPrEvent.\r\n");
        const Woken woken = WaitFor(m_stop, m_request, INFINITE);
        log.Write(L"After SelWrongPrEvent.\r\n");
        if (woken == Woken::ToStop)
            break;

        const CString queue = SelectWrongPrinter(printerName, driverName);
        if (!queue.IsEmpty())
            log.Write(L"SelectWrongPrinter %s\r\n", queue);
        log.Write(queue.IsEmpty() ? L"m_bCommErr2flag = FALSE\r\n" : L"m_bCommErr2flag = TRUE\r\n");
        {
            const std::scoped_lock lock(m_resultLock);
            m_foundQueue = queue;
        }
        PostMessageW(window, WM_WRONG_PRINTER_CHECKED, 0, 0);
    }
    log.Write(L"PrimThreadEnd = TRUE.\r\n");
}

void WastePadWorker::Start(HWND window, const CString& printerName)
{
    m_wastePadEvent = CreatePrinterEvent(L"WASTEPAD_EVENT_", printerName, L"WastePad");
    // Moving the work copies its texts, which can fail only for want of memory, and then Start throws.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    m_hMaintePopUpThreadFY11.Start([=, this] { MaintenancePopUpMainFY11(window, printerName); });
}

void WastePadWorker::Stop()
{
    m_stop.Set();
    JoinTraced(m_hMaintePopUpThreadFY11, L"m_hMaintePopUpThreadFY11");
    m_wastePadEvent.Reset();
}

void WastePadWorker::MaintenancePopUpMainFY11(HWND window, const CString& printerName)
{
    const CNestLog log(L"CDetail::MaintenancePopUpMainFY11");
    for (bool wasOpen = false;;) {
        log.Write(L"Before MaintenancePopUpMainFY11.\r\n");
        const Woken woken = WaitFor(m_stop, m_wastePadEvent, kWastePadPollMs);
        log.Write(L"After MaintenancePopUpMainFY11.\r\n");
        if (woken == Woken::ToStop)
            break;
        if (woken == Woken::ByEvent)
            continue;

        const bool isOpen = CMainteOrder::CheckPopupStateFY11(printerName);
        log.Write(L"MainteOrder.CheckMaintePopupStateFY11 %d\r\n", isOpen);
        if (std::exchange(wasOpen, isOpen) != isOpen)
            PostMessageW(window, WM_WASTE_PAD_POPUP_CHANGED, isOpen, 0);
    }
    log.Write(L"PrimThreadEnd = TRUE.\r\n");
}

} // namespace kelv
