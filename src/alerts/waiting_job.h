#pragma once

#include "comm/qb_interface.h"
#include "platform/cstring.h"

#include <cstdint>

namespace kelv {

class CProgressMeter;

// Besides IDOK (the job may go on) and IDCANCEL (it is stopped, or has moved on), an alert can end with these.
inline constexpr int IDOK_ABORT = 16;      // The wait has ended without the user.
inline constexpr int IDJOBKEEP_ABORT = 17; // The alert has given way; the job still waits.

// The job that an alert is about.
struct WaitingJob
{
    std::uint32_t reason = 0; // One WaitReason.
    CProgressMeter* meter = nullptr;
    NameMode nameMode{};
    CString name{}; // Of the printer or of its port, as `nameMode` says.
    std::uint32_t jobId = 0;
};

} // namespace kelv
