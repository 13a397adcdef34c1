// A printer may serve several computers. These tell this computer's jobs from the others', and delete jobs.
#pragma once

#include "platform/byte_reader.h"
#include "progress/progress_info.h"

#include <windows.h>

#include <functional>

namespace kelv {

class CNestLog;
class CPrinterStatus;
class CProgressMeter;
struct QbChannelEntry;

enum class PrinterConnection { Local, Network, Share };

PrinterConnection ConnectionOf(const QbChannelEntry& selectedChannel);

// The job that the window follows or else, as before its first status, the one that the meter has taken up.
ProgressJobInfo CurrentJob(const CProgressInfo& progress, const CProgressMeter& meter);

// As much of this computer's name for the job as the printer reports of its sender's.
ByteSpan JobNameFor(const JobHostInfo& host, const CPrinterStatus& status);

// Whether the printer is working on `job`. The server of a shared printer sends an EMF job under its own name, so for
// such a job only the ID counts.
bool IsPrintingOwnJob(const CPrinterStatus& status, const ProgressJobInfo& job, PrinterConnection connection,
                      const std::function<bool()>& isEmfJob);

enum class SpoolJobs { Own, All };

// Deletes jobs from the printer's queue and from the meter; own jobs are those that the meter knows. One that the
// spooler refuses to delete is passed over.
void DeleteSpoolJobs(SpoolJobs which, const CString& printerName, CProgressMeter& meter);
void DeleteSpoolJob(const CString& printerName, DWORD spoolerId);
// Deletes the meter's jobs that are among the first two of the queue, one at a time, until the meter holds none or
// none of them is there.
void DeleteMeterJobsAtQueueHead(const CNestLog& log, const CString& printerName, CProgressMeter& meter);

} // namespace kelv
