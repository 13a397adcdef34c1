#include "brs/page_protocol.h"

#include "comm/command_bytes.h"
#include "comm/snmp_message.h"

#include <algorithm>

namespace kelv {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kNotAvailable = "NA";

// Reads one page reply. The first fault stays, whatever the later steps make of the rest.
class PageParser
{
public:
    PageParser(BrsPageProtocol& protocol, std::uint16_t page, ByteSpan reply)
        : m_protocol(protocol), m_page(page), m_reply(reply)
    {
    }

    BrsPayload Parse()
    {
        if (IsVersion2())
            ReadVersion2Head();
        else
            ReadVersion1Head();
        const ByteSpan data = ReadData();
        if (m_error != kBrsNoError)
            return {.error = m_error};
        return {.data = Bytes(data.begin(), data.end())};
    }

private:
    bool IsVersion2() const { return m_protocol.m_nBrsVer == BRS_VER_2; }
    bool ComesNext(std::string_view text) const { return AsText(m_reply.Rest()).starts_with(text); }

    void Require(bool condition, BrsError error)
    {
        if (!condition && m_error == kBrsNoError)
            m_error = error;
    }

    void RequireBytes(std::size_t count) { Require(m_reply.Remaining() >= count, kBrsReplyCutShort); }

    std::uint16_t Word()
    {
        RequireBytes(sizeof(std::uint16_t));
        return m_reply.LittleEndian16().value_or(0);
    }

    void Mark(std::string_view text, BrsError error)
    {
        RequireBytes(text.size());
        Require(m_reply.Expect(text), error);
    }

    void Tag(std::string_view upperCase, std::string_view lowerCase, BrsError error)
    {
        if (!IsVersion2() || !m_reply.Expect(lowerCase))
            Mark(upperCase, error);
    }

    void ReadVersion1Head()
    {
        constexpr std::size_t kShortestReply = 10;
        Require(m_reply.Remaining() >= kShortestReply, kBrsReplyTooShort);
        Mark("bz:", kBrsWrongHeader);
        Require(Word() == m_page, kBrsWrongPage);
        Mark(":", kBrsNoColon);
        ReadPageCount();
    }

    void ReadVersion2Head()
    {
        constexpr std::size_t kShortestFields = 3;
        ReadFrame();
        Require(!ComesNext(";\f"), kBrsNotAvailable);
        RequireBytes(ComesNext(";") ? kShortestFields : 1);
        Require(m_reply.Remaining() >= kShortestFields, kBrsFieldsTooShort);
        Require(Word() == m_page, kBrsWrongPage);
        ReadSizeEcho();
        Mark(":", kBrsNoColon);
        ReadPageCount();
        ReadPageSize();
    }

    void ReadFrame()
    {
        constexpr std::size_t kShortestReply = 5;
        constexpr std::size_t kPiFrameSize = 16;
        Require(m_reply.Remaining() >= kShortestReply, kBrsReplyTooShort);
        if (m_protocol.isD4Listed) {
            Mark("bz:", kBrsWrongHeader);
            return;
        }
        RequireBytes(kPiFrameSize);
        Require(ComesNext("@BDC PI"), kBrsWrongHeader);
        m_reply.Skip(kPiFrameSize);
    }

    void ReadSizeEcho()
    {
        constexpr std::string_view kRefusal = ":NA";
        if (ComesNext(":"))
            RequireBytes(kRefusal.size());
        Require(!ComesNext(kRefusal), kBrsNotAvailable);
        const std::uint16_t echo = Word();
        if (m_page == 0)
            Require(echo != 0 && echo == m_protocol.firstPageSize, kBrsBadFirstPageSize);
        else
            Require(echo == m_protocol.pageSize, kBrsPageSizeChanged);
    }

    void ReadPageCount()
    {
        Require(!ComesNext(kNotAvailable), kBrsNotAvailable);
        ReadAnnounced(m_protocol.nModeMax, kBrsNoPages, kBrsPageCountChanged);
    }

    void ReadPageSize() { ReadAnnounced(m_protocol.pageSize, kBrsBadFirstPageSize, kBrsPageSizeChanged); }

    // A number that page 0 sets, and every other page repeats.
    void ReadAnnounced(std::uint16_t& agreed, BrsError ifZero, BrsError ifChanged)
    {
        const std::uint16_t number = Word();
        Require(m_page == 0 ? number != 0 : number == agreed, m_page == 0 ? ifZero : ifChanged);
        agreed = number;
    }

    ByteSpan ReadData()
    {
        RequireBytes(1);
        m_reply.Expect(";");
        if (m_reply.AtEnd() || ComesNext(kFormFeed))
            return {};

        Tag("SZ:", "sz:", kBrsNoSizeTag);
        const auto size = static_cast<std::int16_t>(Word());
        Require(size >= 1 && size <= m_protocol.pageSize, kBrsBadDataSize);
        Mark(";", kBrsSizeNotClosed);
        Tag("DT:", "dt:", kBrsNoDataTag);
        const auto data = m_reply.Take(static_cast<std::uint16_t>(size));
        Require(data.has_value(), kBrsReplyCutShort);
        Mark(";", kBrsDataNotClosed);
        Mark(kFormFeed, kBrsReplyCutShort);
        return data.value_or(ByteSpan());
    }

    BrsPageProtocol& m_protocol;
    std::uint16_t m_page;
    ByteReader m_reply;
    BrsError m_error = kBrsNoError;
};

void AppendWord(Bytes& bytes, std::uint16_t word)
{
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
}

} // namespace

Bytes BrsPageProtocol::Request(std::uint16_t page) const
{
    constexpr std::uint16_t kPiBrsFunction = 0x1001;
    Bytes parameters;
    if (!isD4Listed)
        AppendWord(parameters, kPiBrsFunction);
    AppendWord(parameters, page);
    if (!isD4Listed || m_nBrsVer == BRS_VER_2)
        AppendWord(parameters, page == 0 ? firstPageSize : pageSize);
    return D4Command(isD4Listed ? "bz" : "PI", parameters);
}

BrsPayload BrsPageProtocol::Parse(std::uint16_t page, ByteSpan reply)
{
    BrsPageProtocol next = *this;
    BrsPayload payload = PageParser(next, page, reply).Parse();
    if (payload.error == kBrsNoError)
        *this = next;
    return payload;
}

std::optional<ByteSpan> FindSerialField(ByteSpan status)
{
    constexpr std::uint8_t kSerialField = 0x1F;
    ByteReader reader(status);
    const auto areaSize = reader.Expect("@BDC ST2\r\n") ? reader.LittleEndian16() : std::nullopt;
    if (!areaSize)
        return std::nullopt;
    for (const std::size_t areaEnd = reader.Position() + *areaSize; reader.Position() < areaEnd;) {
        const auto id = reader.Byte();
        const auto data = reader.LengthPrefixed();
        if (!data || id == kSerialField)
            return data;
    }
    return std::nullopt;
}

bool DeviceIdListsD4(std::string_view deviceId)
{
    const std::size_t start = deviceId.find("CMD:");
    if (start == std::string_view::npos)
        return false;
    const std::string_view rest = deviceId.substr(start);
    return rest.find("D4") < rest.find_first_of("\0\n\f\r;"sv);
}

BrsPayload UnwrapSnmpReply(ByteSpan packet)
{
    const auto message = CSnmpMessage::Parse(packet);
    if (!message)
        return {.error = kBrsSnmpMalformed};
    if (message->ReportsError())
        return {.error = kBrsSnmpRefused};
    if (message->VarBindCount() != 1)
        return {.error = kBrsSnmpBindingCount};
    const CSnmpNode& binding = *message->GetVarBind(0);
    if (binding.children.size() < 2)
        return {.error = kBrsSnmpNoValue};
    const ByteSpan reply = CommandReplyOf(binding);
    if (reply.empty())
        return {.error = kBrsSnmpShortValue};
    return {.data = Bytes(reply.begin(), reply.end())};
}

} // namespace kelv
