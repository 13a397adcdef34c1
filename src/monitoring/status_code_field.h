#pragma once

#include "platform/byte_reader.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct StatusCodeField
{
    bool isReadable = false; // False: the reply ends before the search does.
    std::optional<std::uint8_t> code{};
};

// The first code of a binary reply's status field, for hosts. Unlike the decoders, it takes the header on trust, and
// tells a reply without the field from a broken one.
StatusCodeField FindStatusCodeField(ByteSpan reply);

} // namespace kelv
