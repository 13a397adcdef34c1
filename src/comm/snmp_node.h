// The part of ASN.1's Basic Encoding Rules that SNMPv1 needs.
#pragma once

#include "platform/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelv {

namespace snmp_tag {
inline constexpr std::uint8_t kInteger = 0x02;
inline constexpr std::uint8_t kOctetString = 0x04;
inline constexpr std::uint8_t kNull = 0x05;
inline constexpr std::uint8_t kObjectIdentifier = 0x06;
inline constexpr std::uint8_t kSequence = 0x30;
inline constexpr std::uint8_t kGetRequest = 0xA0;
inline constexpr std::uint8_t kGetResponse = 0xA2;

// Context-specific and constructed.
constexpr bool IsPdu(std::uint8_t tag)
{
    return (tag & kGetRequest) == kGetRequest;
}
} // namespace snmp_tag

// A length field: one byte below 128, else a count and up to four bytes.
struct CSnmpLength
{
    static void Encode(std::uint32_t length, Bytes& out);
    // Nothing for the indefinite form, more than four bytes, or a field that is cut short.
    static std::optional<std::uint32_t> Decode(ByteReader& reader);
};

struct CSnmpNode;
using CSnmpNodeList = std::vector<CSnmpNode>;

// One type-length-value element. A constructed one has children, any other has content.
struct CSnmpNode
{
    // A message nests four deep; the limit keeps a hostile one from exhausting the stack.
    static constexpr int kMaxDepth = 16;

    std::uint8_t tag = 0;
    Bytes content = {};
    CSnmpNodeList children = {};

    [[nodiscard]] bool IsConstructed() const;
    // Nothing when the tree holds a tag that this codec does not write.
    [[nodiscard]] std::optional<Bytes> Encode() const;
    // The outermost element takes its children from all of `bytes`, even past its declared length.
    static std::optional<CSnmpNode> Decode(ByteSpan bytes);
};

// Appends one number of an object identifier, in base 128.
void AppendSubIdentifier(std::uint32_t number, Bytes& oid);

// Makes each byte one number of an object identifier: a byte above 127 takes two.
Bytes EscapeSubIdentifiers(ByteSpan bytes);

} // namespace kelv
