// A job that prints to a file has no printer to watch: it is only followed to its end.
#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct FileJob
{
    std::uint32_t dwJobId = 0;
    std::uint32_t dwGenuineJobId = 0;
};

// The job of a host's job record, if the record says that it prints to a file and has both IDs.
std::optional<FileJob> IsPrintingPortFile(ByteSpan jobRecord);

// Blocks until the job has ended. False at once when its progress cannot be followed. The meter is given the driver
// name where a status window gives it the port name: the wait is defined so, and the print monitor is opened with it.
bool WaitForPrintingCompletion(const CString& printerName, const CString& driverName, const FileJob& job);

} // namespace kelv
