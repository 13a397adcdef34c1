#include "comm/snmp_node.h"

#include <bit>

namespace kelv {
namespace {

constexpr std::uint8_t kHighBit = 0x80;
constexpr std::uint8_t kLowBits = 0x7F;
constexpr int kMaxLengthBytes = 4;

bool IsWritablePrimitive(std::uint8_t tag)
{
    return tag == snmp_tag::kInteger || tag == snmp_tag::kOctetString || tag == snmp_tag::kNull ||
           tag == snmp_tag::kObjectIdentifier;
}

bool AppendEncoding(const CSnmpNode& node, Bytes& out)
{
    Bytes body;
    if (node.IsConstructed()) {
        for (const CSnmpNode& child : node.children) {
            if (!AppendEncoding(child, body))
                return false;
        }
    } else if (IsWritablePrimitive(node.tag)) {
        body = node.content;
    } else {
        return false;
    }
    out.push_back(node.tag);
    CSnmpLength::Encode(static_cast<std::uint32_t>(body.size()), out);
    AppendBytes(out, body);
    return true;
}

std::optional<CSnmpNode> ReadNode(ByteReader& reader, int depth)
{
    const auto tag = reader.Byte();
    const auto length = CSnmpLength::Decode(reader);
    if (!tag || !length || *length > reader.Remaining() || depth > CSnmpNode::kMaxDepth)
        return std::nullopt;

    CSnmpNode node{.tag = *tag};
    const bool takesAll = depth == 0 && node.IsConstructed();
    // The length has been checked against what remains.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    const auto body = *reader.Take(takesAll ? reader.Remaining() : *length);
    if (!node.IsConstructed()) {
        node.content.assign(body.begin(), body.end());
        return node;
    }
    for (ByteReader children(body); children.Remaining() > 0;) {
        auto child = ReadNode(children, depth + 1);
        if (!child)
            return std::nullopt;
        node.children.push_back(std::move(*child));
    }
    return node;
}

} // namespace

void CSnmpLength::Encode(std::uint32_t length, Bytes& out)
{
    if (length < kHighBit) {
        out.push_back(static_cast<std::uint8_t>(length));
        return;
    }
    const int count = (std::bit_width(length) + 7) / 8;
    out.push_back(static_cast<std::uint8_t>(kHighBit | count));
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}

std::optional<std::uint32_t> CSnmpLength::Decode(ByteReader& reader)
{
    const auto first = reader.Byte();
    if (!first || *first < kHighBit)
        return first;
    const int count = *first & kLowBits;
    if (count == 0 || count > kMaxLengthBytes)
        return std::nullopt;
    const auto bytes = reader.Take(count);
    if (!bytes)
        return std::nullopt;
    std::uint32_t length = 0;
    for (const std::uint8_t byte : *bytes)
        length = length << 8 | byte;
    return length;
}

bool CSnmpNode::IsConstructed() const
{
    return tag == snmp_tag::kSequence || snmp_tag::IsPdu(tag);
}

std::optional<Bytes> CSnmpNode::Encode() const
{
    Bytes bytes;
    if (!AppendEncoding(*this, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<CSnmpNode> CSnmpNode::Decode(ByteSpan bytes)
{
    ByteReader reader(bytes);
    return ReadNode(reader, 0);
}

void AppendSubIdentifier(std::uint32_t number, Bytes& oid)
{
    for (int shift = (std::bit_width(number | 1) - 1) / 7 * 7; shift > 0; shift -= 7)
        oid.push_back(static_cast<std::uint8_t>(kHighBit | number >> shift));
    oid.push_back(number & kLowBits);
}

Bytes EscapeSubIdentifiers(ByteSpan bytes)
{
    Bytes escaped;
    for (const std::uint8_t byte : bytes)
        AppendSubIdentifier(byte, escaped);
    return escaped;
}

} // namespace kelv
