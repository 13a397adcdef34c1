/*
 * Walks the ID and length pairs of a binary reply to find its status field.
 */
#include "monitoring/status_code_field.h"

namespace kelv {

StatusCodeField FindStatusCodeField(ByteSpan reply)
{
    constexpr std::size_t kSignatureSize = 10;
    constexpr std::uint8_t kStatusField = 0x01;

    ByteReader header(reply);
    const auto areaSize = header.Skip(kSignatureSize) ? header.LittleEndian16() : std::nullopt;
    if (!areaSize)
        return {};

    ByteReader fields(header.Rest());
    // With an area of 6 and the bytes 02 01 FF 01 01 04, field 02 is skipped and the code is 04.
    // An area of 3 ends after field 02: readable, without a code.
    while (fields.Position() < *areaSize) {
        const auto id = fields.Byte();
        const auto length = fields.Byte();
        if (!length)
            return {};
        if (id == kStatusField)
            return {.isReadable = !fields.AtEnd(), .code = fields.Peek()};
        if (!fields.Skip(*length))
            return {};
    }
    return {.isReadable = true};
}

} // namespace kelv
