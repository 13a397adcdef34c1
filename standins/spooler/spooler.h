#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Controls the stand-in print spooler (winspool.drv). A change is seen at once
// by every process of the scenario. Names are compared without regard to case.
// Naming a printer or a job that does not exist throws.
namespace standin::spooler {

inline constexpr wchar_t kDriverDirectory[] = L"C:\\KelvStandIns\\SpoolerDrivers";

struct Driver
{
    std::wstring name{};
    std::wstring driverPath{}; // the driver's main file; its folder is the driver
                               // directory
    std::wstring dataFile{};
    std::wstring configFile{};
    std::wstring helpFile{};
};

struct Printer
{
    std::wstring name{}; // "\\server\share" makes it a connection to a shared printer
    std::wstring driver{};
    std::wstring port = L"USB001";
    std::wstring alias{}; // a further name under which it opens, such as
                          // "\\CSR|server\share"
    std::wstring printProcessor = L"winprint";
    DWORD attributes = 0;      // PRINTER_ATTRIBUTE_...; LOCAL or NETWORK follows from the name
    DWORD status = 0;          // PRINTER_STATUS_...
    bool mayAdminister = true; // false: opening with PRINTER_ACCESS_ADMINISTER is denied
    // The one document setting that the stand-in keeps. Without it the printer's
    // record carries no DEVMODE.
    std::optional<short> copies{};
};

struct Job
{
    DWORD id = 0;     // 0: QueueJob picks the next free one
    DWORD status = 0; // JOB_STATUS_...
    std::wstring document = L"Document";
    std::wstring dataType = L"RAW";
    DWORD totalPages = 1;
    DWORD pagesPrinted = 0;
};

// Removes every printer, driver, failure and record.
void Reset();

// Both replace an entry of the same name; a replaced printer keeps its jobs,
// its data and its place in the list.
void InstallDriver(const Driver& driver);
void InstallPrinter(const Printer& printer);
void RemovePrinter(const std::wstring& name);
[[nodiscard]] std::optional<Printer> FindPrinter(const std::wstring& name);
[[nodiscard]] std::optional<Driver> FindDriver(const std::wstring& name);

void SetPaused(const std::wstring& printer, bool paused);
void SetOffline(const std::wstring& printer, bool offline);

// Printer data. GetPrinterData reads the key "PrinterDriverData".
inline constexpr wchar_t kDriverDataKey[] = L"PrinterDriverData";
void SetDataBytes(const std::wstring& printer, const std::wstring& value, const std::vector<std::uint8_t>& bytes,
                  const std::wstring& key = kDriverDataKey);
void SetDataNumber(const std::wstring& printer, const std::wstring& value, DWORD number,
                   const std::wstring& key = kDriverDataKey);
void SetDataText(const std::wstring& printer, const std::wstring& value, const std::wstring& text,
                 const std::wstring& key = kDriverDataKey);
void RemoveData(const std::wstring& printer, const std::wstring& value, const std::wstring& key = kDriverDataKey);

// Appends a job to the queue and returns its ID.
DWORD QueueJob(const std::wstring& printer, const Job& job = {});
void SetJobStatus(const std::wstring& printer, DWORD id, DWORD status);
void RemoveJob(const std::wstring& printer, DWORD id);
[[nodiscard]] std::vector<Job> Jobs(const std::wstring& printer);

// By default a deleted job leaves the queue at once. A lingering one stays,
// marked JOB_STATUS_DELETING.
void SetDeletedJobsLinger(bool linger);

// What the user does in the driver's document-properties dialog: confirms this
// many copies, or (the default) cancels.
void AnswerPropertiesDialog(std::optional<short> copies);
// While held, the dialog stays "open": DocumentProperties with a prompt does
// not return.
void HoldPropertiesDialog(bool hold);

// The spooler's functions; wide, ANSI and Ex forms count as one.
enum class Call : DWORD {
    Open,
    Close,
    ReadPrinter,  // GetPrinter
    WritePrinter, // SetPrinter
    ListPrinters, // EnumPrinters
    ReadDriver,   // GetPrinterDriver, GetPrinterDriverDirectory
    ListDrivers,  // EnumPrinterDrivers
    ReadData,     // GetPrinterData, GetPrinterDataEx
    ListJobs,     // EnumJobs
    ReadJob,      // GetJob
    ControlJob,   // SetJob
    Properties,   // DocumentProperties
};

struct Failure
{
    DWORD error = ERROR_ACCESS_DENIED;
    std::optional<DWORD> times{}; // how many calls fail; all when absent
    DWORD after = 0;              // calls that succeed first
    std::optional<DWORD> level{}; // only calls of this information level
};

// Failures add up; a call fails with the first that applies.
void Fail(Call call, const Failure& failure = {});
void ClearFailures();
// While stopped, every call but ClosePrinter fails with
// RPC_S_SERVER_UNAVAILABLE.
void SetStopped(bool stopped);

// One SetJob or SetPrinter call, or one document-properties dialog; refused
// ones are recorded too.
struct Request
{
    Call call = Call::ControlJob;
    std::wstring printer{};
    DWORD level = 0;
    DWORD command = 0; // JOB_CONTROL_..., PRINTER_CONTROL_..., or the dialog's DM_... mode
    DWORD jobId = 0;

    bool operator==(const Request&) const = default;
};

[[nodiscard]] std::vector<Request> Requests();
[[nodiscard]] DWORD CallCount(Call call);
// Printer handles opened and not yet closed, over all processes.
[[nodiscard]] DWORD OpenHandleCount();

} // namespace standin::spooler
