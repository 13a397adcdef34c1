#include "standins/printer/snmp_agent.h"

namespace standin::printer {
namespace {

enum Tag : std::uint8_t {
    kInteger = 0x02,
    kOctetString = 0x04,
    kNull = 0x05,
    kObjectIdentifier = 0x06,
    kSequence = 0x30,
    kGetRequest = 0xA0,
    kGetResponse = 0xA2,
};
constexpr char kNoSuchName = 2;

struct Malformed
{
};

std::uint8_t TakeByte(std::string_view& bytes)
{
    if (bytes.empty())
        throw Malformed{};
    const auto byte = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    return byte;
}

// Takes the next element off `bytes` and gives its content.
std::string_view Take(std::string_view& bytes, Tag tag)
{
    if (TakeByte(bytes) != tag)
        throw Malformed{};
    std::size_t length = TakeByte(bytes);
    if (length > 0x7F) {
        std::size_t count = length - 0x80;
        for (length = 0; count > 0; --count)
            length = length * 256 + TakeByte(bytes);
    }
    if (length > bytes.size())
        throw Malformed{};
    const std::string_view content = bytes.substr(0, length);
    bytes.remove_prefix(length);
    return content;
}

std::string_view TakeLast(std::string_view bytes, Tag tag)
{
    const std::string_view content = Take(bytes, tag);
    if (!bytes.empty())
        throw Malformed{};
    return content;
}

std::string Element(Tag tag, std::string_view content)
{
    std::string bytes(1, static_cast<char>(tag));
    if (content.size() > 0xFF)
        bytes += {'\x82', static_cast<char>(content.size() / 256)};
    else if (content.size() > 0x7F)
        bytes += '\x81';
    bytes += static_cast<char>(content.size() % 256);
    return bytes.append(content);
}

Oid DecodeOid(std::string_view bytes)
{
    const std::uint32_t first = TakeByte(bytes);
    Oid oid{first / 40, first % 40};
    while (!bytes.empty()) {
        std::uint32_t number = 0;
        for (std::uint8_t byte = 0x80; byte >= 0x80;) {
            byte = TakeByte(bytes);
            number = number * 128 + byte % 128;
        }
        oid.push_back(number);
    }
    return oid;
}

} // namespace

std::string AnswerSnmpPdu(std::string_view pdu, const SnmpLookup& lookup, std::string_view community)
try {
    std::string_view fields = TakeLast(pdu, kGetRequest);
    const std::string_view requestId = Take(fields, kInteger);
    Take(fields, kInteger);
    Take(fields, kInteger);
    std::string_view binding = TakeLast(TakeLast(fields, kSequence), kSequence);
    const std::string_view name = Take(binding, kObjectIdentifier);
    TakeLast(binding, kNull);

    const SnmpValue value = lookup(community, DecodeOid(name));
    if (value.kind == SnmpValue::Kind::Silence)
        return {};
    const bool found = value.kind == SnmpValue::Kind::Found;
    const std::string answer = Element(kObjectIdentifier, name) + Element(found ? kOctetString : kNull, value.content);
    return Element(kGetResponse, Element(kInteger, requestId) +
                                     Element(kInteger, std::string(1, found ? 0 : kNoSuchName)) +
                                     Element(kInteger, std::string(1, found ? 0 : 1)) +
                                     Element(kSequence, Element(kSequence, answer)));
} catch (const Malformed&) {
    return {};
}

std::string AnswerSnmpMessage(std::string_view message, const SnmpLookup& lookup)
try {
    std::string_view fields = TakeLast(message, kSequence);
    const std::string_view version = Take(fields, kInteger);
    const std::string_view community = Take(fields, kOctetString);
    const std::string pdu = version == std::string(1, 0) ? AnswerSnmpPdu(fields, lookup, community) : "";
    if (pdu.empty())
        return {};
    return Element(kSequence, Element(kInteger, version) + Element(kOctetString, community) + pdu);
} catch (const Malformed&) {
    return {};
}

} // namespace standin::printer
