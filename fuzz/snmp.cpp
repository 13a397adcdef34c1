/*
 * Parses the input as an SNMP response in both framings, as a local MIB reply, as an object
 * identifier and as a whole message.
 */
#include "comm/snmp_get.h"
#include "comm/snmp_message.h"
#include "fuzzer.h"

using namespace kelv;

void Fuzz(ByteSpan input)
{
    constexpr std::uint32_t kRequestId = 1;
    SnmpParseResponse(kRequestId, input, SnmpFraming::BarePdu);
    SnmpParseResponse(kRequestId, input, SnmpFraming::WithMessageHeader);
    Require(ParseLocalMibReply(kRequestId, input).value_or(Bytes()).size() <= kMaxMibValueSize);
    EncodeObjectIdentifier(AsText(input));

    // What we write, we read back the same.
    const auto message = CSnmpMessage::Parse(input);
    if (const auto packet = message ? message->Build() : std::nullopt) {
        const auto again = CSnmpMessage::Parse(*packet);
        // Compares the two builds, not the input, which may encode the same message differently.
        Require(again && again->Build() == packet);
    }
}
