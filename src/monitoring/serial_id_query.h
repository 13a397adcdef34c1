// A printer's serial ID, from the printer or from the copy that is kept of it. Both functions give its length or a
// negative code, as kelv/queries.h describes.
#pragma once

#include "platform/cstring.h"

#include <cstdint>

namespace kelv {

class CNestLog;

// The host's pointers; any of them may be null.
struct SerialIdTarget
{
    std::uint8_t* buffer;
    std::uint32_t* size;
    std::uint8_t* kind;
};

// Asks the printer, and renews the copy; falls back on the copy.
int QuerySerialId(const CNestLog& log, const CString& printerName, const SerialIdTarget& target);
// Gives the copy; falls back on the printer if there is a buffer.
int QueryStoredSerialId(const CNestLog& log, const CString& printerName, const SerialIdTarget& target);

} // namespace kelv
