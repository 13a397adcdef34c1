#pragma once

#include "comm/snmp_node.h"

#include <string>

namespace kelv {

// One SNMPv1 message. Its numbers are one byte each, which is all that this library sends or accepts.
struct CSnmpMessage
{
    static constexpr std::size_t kMaxCommunityLength = 32;

    std::uint8_t version = 0;
    std::string community = {};
    std::uint8_t pduType = 0;
    std::uint8_t requestId = 0;
    std::uint8_t errorStatus = 0;
    std::uint8_t errorIndex = 0;
    std::optional<CSnmpNodeList> bindings = {};

    // Nothing when the packet is not a well-formed message.
    static std::optional<CSnmpMessage> Parse(ByteSpan packet);
    // The packet; nothing when the PDU type or a binding has a tag that cannot be written.
    [[nodiscard]] std::optional<Bytes> Build() const;
    // The PDU alone, without version and community.
    [[nodiscard]] CSnmpNode Pdu() const;

    // Appends a binding that asks for the object with these identifier bytes.
    void AddVarBind(ByteSpan oid);
    // Null when there is no such binding.
    [[nodiscard]] const CSnmpNode* GetVarBind(std::size_t index) const;
    [[nodiscard]] std::size_t VarBindCount() const { return bindings ? bindings->size() : 0; }
    [[nodiscard]] bool ReportsError() const { return errorStatus != 0 || errorIndex != 0; }
    void Reset() { *this = {}; }
};

} // namespace kelv
