#pragma once

#include "platform/byte_reader.h"

#include <cstdint>

namespace kelv {

// What a read from the printer came to.
struct PrinterReply
{
    int result = 0;   // above 0: the number of bytes; 0: nothing; below 0: a failure code
    Bytes bytes = {}; // empty unless `result` is above 0

    static PrinterReply Of(Bytes data)
    {
        const int size = static_cast<int>(data.size());
        return {size, std::move(data)};
    }
};

} // namespace kelv
