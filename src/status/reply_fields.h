#pragma once

// The fields of a binary status reply, for the decoders' own use.

#include "status/reply_decoder.h"

namespace kelv {

inline constexpr std::uint8_t kStatusFieldId = 0x01;
inline constexpr std::uint8_t kCancelRequestCode = 0x81;

struct ReplyField
{
    std::uint8_t id = 0;
    std::size_t length = 0;   // As the reply states it.
    std::size_t position = 0; // Of the first data byte, within the field area.
    ByteSpan rest;            // All that was received from the first data byte on.
};

// Gives the number of data bytes that the field takes up, which for some fields is not their stated length, or nothing
// when the reply cannot be decoded.
std::optional<std::size_t> DecodeField(QO_PRINTER_STATUS& record, const ReplyField& field, const ReplyContext& context);

// Adds to the status or error codes. The oldest entry, at first the "no code" of a new record, makes way.
void AppendCodes(std::vector<std::uint8_t>& list, ByteSpan codes);

} // namespace kelv
