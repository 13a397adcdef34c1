// A small host of Kelv: it watches a printer and prints a line whenever its status changes, until Enter is pressed.
// When the user wants to be alerted to a status, it opens the status window.
//
//     kelv_host "Norvo Jet 400" "Jet 400" C:\path\to\model.dat C:\path\to\resources.dll
//
// The status window needs the driver's resource module, so the host names it, and the model data file with it.
#include <kelv/kelv.h>

#include <winspool.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::seconds kUsualPeriod{5};

struct Printer
{
    std::wstring name;
    std::wstring driver;
    std::wstring port;
    std::wstring model;
    std::wstring modelData;
    std::wstring resources;
};

struct Status
{
    BOOL popUp = FALSE;
    BOOL playSound = FALSE;
    DWORD printing = KELV_PRINTING_UNKNOWN;
    DWORD real = 0;
    DWORD simple = 0;
};

void Say(const std::string& line)
{
    std::puts(line.c_str());
    std::fflush(stdout);
}

int Fail(const char* message)
{
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    return EXIT_FAILURE;
}

// Kelv is told the printer's driver and port, which the spooler knows.
std::optional<Printer> FindPrinter(std::wstring name, const std::wstring& model, const std::wstring& modelData,
                                   const std::wstring& resources)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return std::nullopt;
    const std::unique_ptr<void, decltype(&ClosePrinter)> printer(handle, ClosePrinter);

    DWORD size = 0;
    GetPrinterW(handle, 2, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!GetPrinterW(handle, 2, buffer.data(), size, &size))
        return std::nullopt;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    return Printer{name, info->pDriverName, info->pPortName, model, modelData, resources};
}

// A monitoring run. Every start has its end, whether or not it succeeded.
class Run
{
public:
    explicit Run(const Printer& printer)
        : m_isStarted(PrMonitoringStart(GetConsoleWindow(), printer.name.c_str(), printer.driver.c_str(),
                                        printer.port.c_str(), printer.model.c_str(), printer.modelData.c_str(),
                                        printer.resources.c_str(), nullptr) == KELV_MONITOR_OK)
    {
    }
    ~Run() { PrMonitoringEnd(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool IsStarted() const { return m_isStarted; }

    // A printer that is switched off has no channel. That is no reason to give up: polls then say so.
    void Connect() { PrGetChannel(&m_channel); }

    std::chrono::seconds Period() const
    {
        BOOL isNetwork = FALSE;
        const DWORD period = PrGetTimerValue(m_channel, &isNetwork);
        return period == 0 || period == KELV_NO_PERIOD ? kUsualPeriod : std::chrono::seconds(period);
    }

    // Nothing when there is no news.
    std::optional<Status> Poll()
    {
        Status status;
        if (PrGetStatus(0, &status.popUp, &status.playSound, &status.printing, &status.real, &status.simple) !=
            KELV_POLL_DELIVERED)
            return std::nullopt;
        if (status.printing == KELV_PRINTING_UNKNOWN)
            Connect();
        return status;
    }

private:
    bool m_isStarted;
    DWORD m_channel = 0;
};

// The status window, on a thread of its own so that polling goes on. The object's end waits for the window's.
class PopUp
{
public:
    void Show(const Printer& printer)
    {
        if (m_window.valid() && m_window.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            return; // An open window follows the printer by itself.
        m_window = std::async(std::launch::async, [printer] {
            PrStartView(KELV_VIEW_POPUP, printer.name.c_str(), printer.driver.c_str(), printer.port.c_str(),
                        printer.model.c_str(), printer.modelData.c_str(), printer.resources.c_str(), nullptr, nullptr,
                        nullptr, 0);
        });
    }

private:
    std::future<void> m_window;
};

std::string Describe(DWORD simpleStatus)
{
    constexpr struct
    {
        DWORD status;
        const char* text;
    } kTexts[] = {
        {KELV_STATUS_READY, "The printer is ready."},
        {KELV_STATUS_PRINTING, "The printer is printing."},
        {KELV_STATUS_PRINTING_STOPPED, "Printing has stopped."},
        {KELV_STATUS_PAPER_OUT, "The printer is out of paper."},
        {KELV_STATUS_PAPER_JAM, "Paper is jammed in the printer."},
        {KELV_STATUS_COVER_OPEN, "A cover is open."},
        {KELV_STATUS_INK_LOW, "Ink is running low."},
        {KELV_STATUS_INK_OUT, "An ink has run out."},
        {KELV_STATUS_COMMUNICATION_ERROR, "The printer does not answer."},
        {KELV_STATUS_OFFLINE, "The queue is offline."},
        {KELV_STATUS_PAUSED, "The queue is paused."},
        {KELV_STATUS_WRONG_PRINTER, "The printer answers under another queue."},
        {KELV_STATUS_JOB_CLOGGED, "A stuck job is holding up the queue."},
    };
    for (const auto& [status, text] : kTexts) {
        if (status == simpleStatus)
            return text;
    }
    return "The printer needs attention (status " + std::to_string(simpleStatus) + ").";
}

void Watch(Run& run, const Printer& printer)
{
    PopUp popUp;
    const auto period = run.Period();
    const auto enter = std::async(std::launch::async, [] { std::getchar(); });
    std::optional<DWORD> shown;
    do {
        const auto status = run.Poll();
        if (!status || status->simple == shown)
            continue;
        shown = status->simple;
        Say(Describe(status->simple));
        if (status->popUp)
            popUp.Show(printer);
        if (status->playSound)
            MessageBeep(MB_ICONWARNING);
    } while (enter.wait_for(period) == std::future_status::timeout);
}

} // namespace

int wmain(int count, wchar_t** arguments)
{
    if (count != 5)
        return Fail("usage: kelv_host PRINTER MODEL_ID MODEL_DATA_FILE RESOURCE_MODULE");
    const auto printer = FindPrinter(arguments[1], arguments[2], arguments[3], arguments[4]);
    if (!printer)
        return Fail("There is no such printer.");

    Run run(*printer);
    if (!run.IsStarted())
        return Fail("The printer cannot be monitored. Is its driver installed?");
    run.Connect();
    if (PrCheckModelID() == KELV_MODEL_OTHER)
        return Fail("A printer of another model is connected to this port.");
    Watch(run, *printer);
    return EXIT_SUCCESS;
}
