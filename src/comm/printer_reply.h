#pragma once

#include "platform/byte_reader.h"

#include <cstdint>

namespace kelv {

// What a read from the printer came to.
struct PrinterReply
{
    int result = 0;   // above 0: the number of bytes; 0: nothing; below 0: a failure code
    Bytes bytes = {}; // empty unless `result` is above 0
    // When a read failed after the printer had announced its size: that size. The host is given a zeroed block of it
    // all the same, since hosts free whatever they were given.
    std::size_t announcedSize = 0;

    static PrinterReply Of(Bytes data)
    {
        const int size = static_cast<int>(data.size());
        return {size, std::move(data)};
    }
};

} // namespace kelv
