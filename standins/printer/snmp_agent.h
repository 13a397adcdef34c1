// The simulated print server's SNMP. It shares no code with the library's, so that the two check each other.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin::printer {

using Oid = std::vector<std::uint32_t>;

struct SnmpValue
{
    enum class Kind { Found, NoSuchName, Silence } kind = Kind::Silence;
    std::string content = {};
};

// The community is empty for a bare PDU.
using SnmpLookup = std::function<SnmpValue(std::string_view community, const Oid& oid)>;

// Answer a GetRequest for one object. A malformed request gets no answer, which is an empty text.
std::string AnswerSnmpMessage(std::string_view message, const SnmpLookup& lookup);
std::string AnswerSnmpPdu(std::string_view pdu, const SnmpLookup& lookup, std::string_view community = {});

} // namespace standin::printer
