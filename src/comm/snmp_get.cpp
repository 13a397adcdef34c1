#include "comm/snmp_get.h"

#include "comm/snmp_message.h"

#include <algorithm>
#include <charconv>
#include <ranges>

namespace kelv {
namespace {

constexpr std::size_t kMaxOidSize = 256;
constexpr std::uint32_t kMaxSubIdentifier = 16383;
constexpr std::uint32_t kLastRequestId = 127;
constexpr std::size_t kMaxLocalPduSize = 256;

std::optional<std::vector<std::uint32_t>> SplitNumbers(std::string_view dotted)
{
    std::vector<std::uint32_t> numbers;
    for (const auto part : std::views::split(dotted, '.')) {
        const char* const last = part.data() + part.size();
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(part.data(), last, number);
        if (error != std::errc{} || end != last || number > kMaxSubIdentifier)
            return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

// Where the PDU begins: after a header with a six-letter community, or at the first byte that is not such a header's.
std::size_t PduOffset(ByteSpan message)
{
    struct Mark
    {
        std::size_t offset;
        std::uint8_t byte;
    };
    constexpr Mark kMarks[] = {{0, snmp_tag::kSequence}, {2, snmp_tag::kInteger}, {5, snmp_tag::kOctetString}, {6, 6}};
    constexpr std::size_t kHeaderSize = 13;
    for (const Mark& mark : kMarks) {
        if (mark.offset >= message.size() || message[mark.offset] != mark.byte)
            return mark.offset;
    }
    return kHeaderSize;
}

// The content of the next element, whatever its tag.
std::optional<ByteSpan> NextContent(ByteReader& reader)
{
    const auto tag = reader.Byte();
    const auto length = CSnmpLength::Decode(reader);
    if (!tag || !length)
        return std::nullopt;
    return reader.Take(*length);
}

bool HoldsNumber(ByteSpan content, std::uint32_t expected)
{
    std::uint64_t number = 0;
    for (const std::uint8_t byte : content) {
        number = number << 8 | byte;
        if (number > expected)
            return false;
    }
    return number == expected;
}

// A list that does not begin with a proper binding is itself taken for the value.
std::optional<ByteSpan> FirstValue(ByteSpan list)
{
    if (list[0] != snmp_tag::kSequence)
        return list;
    ByteReader reader(list);
    const auto binding = NextContent(reader);
    if (!binding)
        return std::nullopt;
    if (binding->empty() || binding->front() != snmp_tag::kObjectIdentifier)
        return list.subspan(2);
    ByteReader fields(*binding);
    return NextContent(fields) ? NextContent(fields) : std::nullopt;
}

bool IsRefusal(ByteSpan reply)
{
    constexpr std::string_view kNotAvailable = ":NA;";
    return !reply.empty() && !std::ranges::search(reply.first(reply.size() - 1), kNotAvailable).empty();
}

} // namespace

std::optional<Bytes> EncodeObjectIdentifier(std::string_view dotted)
{
    const auto numbers = SplitNumbers(dotted);
    if (!numbers || numbers->size() < 2)
        return std::nullopt;
    Bytes oid;
    AppendSubIdentifier((*numbers)[0] * 40 + (*numbers)[1], oid);
    for (const std::uint32_t number : *numbers | std::views::drop(2))
        AppendSubIdentifier(number, oid);
    if (oid.size() > kMaxOidSize)
        return std::nullopt;
    return oid;
}

std::optional<Bytes> SnmpBuildGetRequest(std::uint32_t& requestId, std::string_view dottedOid)
{
    const auto oid = EncodeObjectIdentifier(dottedOid);
    if (!oid)
        return std::nullopt;
    requestId = requestId < kLastRequestId ? requestId + 1 : 1;
    CSnmpMessage message{.pduType = snmp_tag::kGetRequest, .requestId = static_cast<std::uint8_t>(requestId)};
    message.AddVarBind(*oid);
    return message.Pdu().Encode();
}

Bytes SnmpAddMessageHeader(ByteSpan pdu, std::string_view community)
{
    Bytes body{snmp_tag::kInteger, 1, 0, snmp_tag::kOctetString};
    CSnmpLength::Encode(static_cast<std::uint32_t>(community.size()), body);
    body.insert(body.end(), community.begin(), community.end());
    AppendBytes(body, pdu);

    Bytes message{snmp_tag::kSequence};
    CSnmpLength::Encode(static_cast<std::uint32_t>(body.size()), message);
    AppendBytes(message, body);
    return message;
}

std::optional<Bytes> SnmpParseResponse(std::uint32_t requestId, ByteSpan reply, SnmpFraming framing)
{
    const bool hasHeader = framing == SnmpFraming::WithMessageHeader;
    ByteReader reader(reply);
    if (hasHeader && !reader.Take(PduOffset(reply)))
        return std::nullopt;
    // An agent answers with a GetResponse, behind a message header too; the GetRequest tag that older readers took
    // there is still accepted.
    const auto tag = reader.Byte();
    if (tag != snmp_tag::kGetResponse && !(hasHeader && tag == snmp_tag::kGetRequest))
        return std::nullopt;

    const auto pduLength = CSnmpLength::Decode(reader);
    const auto id = NextContent(reader);
    const auto errorStatus = NextContent(reader);
    const auto errorIndex = NextContent(reader);
    const auto list = NextContent(reader);
    if (!pduLength || !id || !errorStatus || !errorIndex || !list || list->empty() || !HoldsNumber(*id, requestId))
        return std::nullopt;
    const auto value = FirstValue(*list);
    if (!value)
        return std::nullopt;
    const ByteSpan kept = value->first(std::min(value->size(), kMaxMibValueSize));
    return Bytes(kept.begin(), kept.end());
}

std::optional<Bytes> ParsePsReply(ByteSpan reply)
{
    ByteReader reader(reply);
    if (!reader.Expect("@BDC PS\r\nmb:sz:"))
        return std::nullopt;
    const auto size = reader.LittleEndian16();
    if (!size || *size == 0 || !reader.Byte() || !reader.Expect("dt:") || reader.Remaining() == 0)
        return std::nullopt;
    const auto data = reader.Take(*size);
    if (!data || !reader.Expect(";") || reader.Remaining() == 0)
        return Bytes{};
    return Bytes(data->begin(), data->end());
}

std::optional<Bytes> ParseLocalMibReply(std::uint32_t requestId, ByteSpan reply)
{
    const auto pdu = ParsePsReply(reply);
    if (IsRefusal(reply) || !pdu || pdu->size() > kMaxLocalPduSize)
        return std::nullopt;
    return SnmpParseResponse(requestId, *pdu, SnmpFraming::BarePdu);
}

} // namespace kelv
