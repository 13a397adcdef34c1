// Asking for one MIB object and taking its value out of the answer, on the network and inside the "mb" command.
#pragma once

#include "platform/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelv {

inline constexpr std::size_t kMaxMibValueSize = 256;

// The identifier bytes of a dotted text; nothing when it is malformed, too long or holds a number above 16383.
std::optional<Bytes> EncodeObjectIdentifier(std::string_view dotted);

// A GetRequest PDU for one object. On success `requestId` has moved to the ID used, which runs from 1 to 127.
std::optional<Bytes> SnmpBuildGetRequest(std::uint32_t& requestId, std::string_view dottedOid);

// Makes a whole message of a PDU.
Bytes SnmpAddMessageHeader(ByteSpan pdu, std::string_view community);

enum class SnmpFraming { BarePdu, WithMessageHeader };

// The content of the first value in the answer to `requestId`. The error status is not looked at: an object that the
// printer does not have comes back as an empty value.
std::optional<Bytes> SnmpParseResponse(std::uint32_t requestId, ByteSpan reply, SnmpFraming framing);

// The data of an "@BDC PS" reply to "mb": nothing when the reply has another form, empty when it is incomplete.
std::optional<Bytes> ParsePsReply(ByteSpan reply);

// The value in the reply to an "mb" command; nothing for a refusal or a malformed or oversized reply.
std::optional<Bytes> ParseLocalMibReply(std::uint32_t requestId, ByteSpan reply);

} // namespace kelv
