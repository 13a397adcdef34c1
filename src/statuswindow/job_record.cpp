/*
 * Turns the bytes of a job record into a request to follow a job or to show the window. Entries
 * are read in order, and a later one of the same type replaces an earlier one.
 */
#include "statuswindow/job_record.h"

#include "common/packed_record_buffer.h"
#include "common/trace_log.h"
#include "kelv/monitoring.h"
#include "platform/encoding.h"
#include "platform/numbers.h"

#include <algorithm>
#include <limits>

namespace kelv {
namespace {

// A number that did not fit leaves `value` as it is.
void ReadSigned(const CString& text, std::int32_t& value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    // The extremes stand for overflow, so a written -2147483648 is ignored too.
    if (const std::int32_t number = ParseInt(text); number != Limits::min() && number != Limits::max())
        value = number;
}

} // namespace

// A stated length of 40 in 64 bytes gives 40, and 100 gives all 64. An unreadable length gives an
// empty span.
ByteSpan StatedJobRecord(ByteSpan bytes)
{
    return bytes.first(std::min<std::size_t>(ByteReader(bytes).LittleEndian32().value_or(0), bytes.size()));
}

std::optional<JobRequest> ReadJobRequest(ByteSpan bytes)
{
    const CNestLog log(L"ReadJobRequest");
    PackedRecordBuffer record;
    if (!record.Attach(bytes))
        return std::nullopt;

    JobRequest request;
    // The flag counts anywhere in the extra bytes and leaves the request at its defaults.
    if (std::ranges::count(record.GetExtra(), KELV_JOB_FLAG_NO_WINDOW) > 0)
        return request;

    for (std::uint32_t index = 0; const auto entry = record.GetEntry(index); ++index) {
        const auto text = [&] { return FromUtf16Bytes(record.GetItem(index).value_or(ByteSpan())); };
        if (entry->type == KELV_JOB_ITEM_ID) {
            request.jobId = ParseUnsigned(text());
            log.Write(L"dwJobId x= 0x%08X\r\n", request.jobId);
        } else if (entry->type == KELV_JOB_ITEM_OPTION) {
            ReadSigned(text(), request.option);
        } else if (entry->type == KELV_JOB_ITEM_GENUINE_ID) {
            ReadSigned(text(), request.genuineJobId);
            log.Write(L"dwGenuineJobId = %d\r\n", request.genuineJobId);
        }
    }
    // A missing job id and an id of 0 both end as ShowWindow.
    request.kind = request.jobId != 0 ? JobRequest::Kind::FollowJob : JobRequest::Kind::ShowWindow;
    return request;
}

} // namespace kelv
