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

// Blocks until the job has ended. False at once when its progress cannot be followed.
bool WaitForPrintingCompletion(const CString& printerName, const CString& portName, const FileJob& job);

} // namespace kelv
