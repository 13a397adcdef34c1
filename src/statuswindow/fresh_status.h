#pragma once

#include "status/status_numbers.h"

#include <memory>

namespace kelv {

class CPrinterStatus;
class CQbStatChannel;
class CStatusInfo;

// Asks the printer now, on the calling thread, and makes of its reply a status with the given number. Opens the
// reader's channel if it has none. Null when there is no usable reply.
std::unique_ptr<CPrinterStatus> ReadStatusAs(StatusNumber number, CQbStatChannel& reader, const CStatusInfo& maker);

} // namespace kelv
