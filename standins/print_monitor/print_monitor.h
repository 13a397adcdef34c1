// The driver's print monitor, as interface library and as service. It plays the jobs that it is given, a step at a
// time. They are jobs of the stand-in spooler too: the current one is the first of them in the queue, pausing and
// deleting through the monitor act on the queue, and a job that leaves the queue has ended.
#pragma once

#include "progress/qoma_interface.h"
#include "standins/services/server_process.h"
#include "standins/state/store.h"

#include <cstdint>
#include <vector>

namespace standin::print_monitor {

inline constexpr const wchar_t* kLibraryFile = kelv::kDefaultMonitorLibrary;
// The driver's "KELVSRV_INTERNALNAME".
inline constexpr wchar_t kServiceEntry[] = L"KelvPrintMonitor";

struct Script
{
    std::uint32_t jobId = 0; // the host's identifier; 0 picks one, which differs from the spooler's
    CString document = L"Quarterly report.pdf";
    std::uint32_t sheets = 3;
    std::uint32_t secondsPerSheet = 20; // 0: the remaining time is unknown
    kelv::JobProperty paper{.iPaperSource = 1, .iMediaType = 1, .iPaperSize = 9};
    CString paperSource = L"Paper cassette";
    CString mediaType = L"Plain paper";
    CString paperSize = L"A4";
    std::string host = "WORKSTATION"; // under which the printer knows the sender
    std::uint32_t waitReasons = 0;    // raised from the start
    CString dataType = L"RAW";
};

// A job that is being played. It begins on its first sheet, with nothing done. Once it has ended, steps do nothing.
struct Job
{
    CString printer;
    std::uint32_t jobId = 0;     // dwJobId
    std::uint32_t spoolerId = 0; // dwGenuineJobId

    // Prints one sheet, unless the job is paused or waits; the last sheet ends the job. False when it has ended.
    bool PrintSheet() const;
    void Finish() const;
    bool HasEnded() const;
    bool IsPaused() const;

    // A reason stays until it is acknowledged or, for saving ink, answered by a command.
    void RaiseWait(std::uint32_t reasons) const;
    std::uint32_t PendingWaits() const;

    // Fixes what a read gives, such as SetInformation(QOM_JOBINFO_MISMATCH, BytesOf(mismatch)), or makes it fail. The
    // ink set, the manual-duplex word and the mismatch cannot be read until they are set.
    void SetInformation(kelv::JobInformation information, ByteSpan value) const;
    void Withhold(kelv::JobInformation information) const { SetInformation(information, {}); }

    // What the monitor was told about the job, in order: "start", "pause", "resume", "reason 0x10000", "delete",
    // "command 10", "handled 0x4", "end", or for any other write "information 21, 15 bytes".
    std::vector<CString> Told() const;
};

// Queues the job for an installed printer.
Job StartJob(const CString& printer, const Script& script = {});

// While set, the library opens no handle, which leaves a shared printer to the service.
void SetLibraryRefuses(bool refuses);
// Every attempt to open a handle, such as "library: Norvo Jet 400, USB001, level 3, job 1001".
std::vector<CString> Opens();
int OpenHandleCount();
// How many clients have loaded the service and not freed it.
int ServiceClientCount();

// Runs the service of the computer that shares the printers, for as long as it lives.
class Service : public ServerProcess
{
public:
    Service() : ServerProcess(L"print_monitor_service.exe") {}
};

} // namespace standin::print_monitor
