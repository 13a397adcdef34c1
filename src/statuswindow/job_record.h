#pragma once

#include "platform/byte_reader.h"

#include <cstdint>
#include <optional>

namespace kelv {

// What a host's job record asks of the status window.
struct JobRequest
{
    enum class Kind { Nothing = 1, ShowWindow = 2, FollowJob = 3 };

    // Stands for a printer that is offline, not for anything in its queue.
    static constexpr std::uint32_t kDummyJobId = 1;

    Kind kind = Kind::Nothing;
    std::uint32_t jobId = 0;
    std::int32_t option = 0; // 1: the job's progress is to be shown.
    std::int32_t genuineJobId = 0;

    bool IsDummy() const { return jobId == kDummyJobId && genuineJobId == 0; }
};

// The bytes that the record states as its own, as far as they are there.
[[nodiscard]] ByteSpan StatedJobRecord(ByteSpan bytes);

// Nothing for a record that is empty, or larger than its bytes.
[[nodiscard]] std::optional<JobRequest> ReadJobRequest(ByteSpan bytes);

} // namespace kelv
