/*
 * Finds out from a host's job record whether the job prints to a file, and then follows such a job
 * until it ends. IsPrintingPortFile yields a FileJob only for a record that passes its tests, and
 * WaitForPrintingCompletion hands the two IDs in it to a progress meter. Neither function keeps
 * state between calls.
 */
#include "monitoring/file_job.h"

#include "common/packed_record_buffer.h"
#include "common/trace_log.h"
#include "kelv/monitoring.h"
#include "platform/encoding.h"
#include "platform/numbers.h"
#include "progress/progress_meter.h"

#include <algorithm>

namespace kelv {

std::optional<FileJob> IsPrintingPortFile(ByteSpan jobRecord)
{
    const CNestLog log(L"IsPrintingPortFile()");
    PackedRecordBuffer record;
    record.Attach(jobRecord); // A record that is refused has no flags and no items.
    const bool bFileOutput = std::ranges::count(record.GetExtra(), KELV_JOB_FLAG_FILE_OUTPUT) > 0;

    std::optional<std::uint32_t> jobId;
    std::optional<std::uint32_t> genuineJobId;
    // The walk stops at the first index without an entry. If an item type occurs twice, the later
    // one replaces the earlier.
    for (std::uint32_t index = 0; const auto entry = record.GetEntry(index); ++index) {
        const auto number = [&] { return ParseUnsigned(FromUtf16Bytes(*record.GetItem(index))); };
        if (entry->type == KELV_JOB_ITEM_ID) {
            jobId = number();
            log.Write(L"--dwJobId x= %x\n", *jobId);
        } else if (entry->type == KELV_JOB_ITEM_GENUINE_ID) {
            log.Write(L"--★Start _FY10_JOBID\n");
            genuineJobId = number();
            log.Write(L"--dwGenuineJobId x= %x\n", *genuineJobId);
            log.Write(L"--★End _FY10_JOBID\n");
        }
    }

    log.Write(L"---★Start _FY10_JOBID\n");
    log.Write(L"---dwJobId x= %x\n", jobId.value_or(0));
    log.Write(L"---dwGenuineJobId = %d\n", genuineJobId.value_or(0));
    log.Write(L"---bFileOutput = %d\n", bFileOutput);
    log.Write(L"---bIsJobId x= %x\n", jobId.has_value());
    log.Write(L"---bIsGenuineJobId = %d\n", genuineJobId.has_value());
    // An ID of 0 counts as present, because has_value is tested and not the number. In the trace
    // above, a printed 0 can thus mean either case, and the bIsJobId and bIsGenuineJobId lines
    // tell them apart.
    if (!bFileOutput || !jobId || !genuineJobId) {
        log.Write(L"IsPrintingPortFile FALSE \n");
        return std::nullopt;
    }
    log.Write(L"---★End _FY10_JOBID\n");
    log.Write(L"IsPrintingPortFile TRUE \n");
    return FileJob{*jobId, *genuineJobId};
}

bool WaitForPrintingCompletion(const CString& printerName, const CString& driverName, const FileJob& job)
{
    const CNestLog log(L"WaitForPrintingCompletion()");
    log.Write(L"JobID : %08x\n", job.dwJobId);
    CProgressMeter meter;
    if (!meter.Initialize(printerName, driverName))
        return false;
    // ~0U sets every bit of the reasons, so the option is not limited to particular ones. It is
    // set before the job is added.
    meter.SetOption(WaitClear{.reasons = ~0U});

    log.Write(L"★Start _FY10_JOBID\n");
    log.Write(L"dwJobId = 0x%08X\n", job.dwJobId);
    log.Write(L"dwGenuineJobId = %d\n", job.dwGenuineJobId);
    meter.AddPMJob(job.dwJobId, 0, job.dwGenuineJobId);
    log.Write(L"★End _FY10_JOBID\n");
    meter.WaitForJobs();
    return true;
}

} // namespace kelv
