/*
 * Holds the SNMP encoder and parser to recorded exchanges and to packets written out in hex.
 * Requests are built and compared byte for byte, and recorded responses go through the parser down
 * to the reply's text or value. The remaining tests feed it long, nested or damaged input, where a
 * refusal shows as an empty optional. Each test makes its own data, so their order does not
 * matter.
 */
#include "comm/command_bytes.h"
#include "comm/hex_bytes.h"
#include "comm/recorded_snmp.h"
#include "comm/snmp_get.h"
#include "comm/snmp_message.h"
#include "support/rig.h"

namespace kelv {
namespace {

using rig::Hex;

constexpr char kTotalOid[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.3.1.1";
constexpr auto kWithHeader = SnmpFraming::WithMessageHeader;

TEST(Snmp, CommandsAreWhatAnIndependentAgentAnswered)
{
    const struct
    {
        Bytes packet;
        recorded::Exchange exchange;
        std::string_view reply;
    } cases[] = {
        {SnmpD4Packet(command::Status()), recorded::kStatus, "@BDC ST2"},
        {SnmpD4Packet(*command::BlackPrintMode(0x80)), recorded::kBlackMode, "bp:80:OK;"},
        {SnmpNetWkPacket(*command::BlackPrintMode(0xA0)), recorded::kOldServerBlackMode, "bp:A0:OK;"},
        {SnmpD4Packet(D4Command("zz", Bytes(54, 0xFF))), recorded::kLongestCommand, "zz:OK;"},
        {SnmpD4Packet(command::CartridgeCodes()), recorded::kUnknownCommand, ""},
    };
    for (const auto& [packet, exchange, reply] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(packet, Hex(exchange.request));
        const auto message = CSnmpMessage::Parse(Hex(exchange.response));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->pduType, snmp_tag::kGetResponse);
        // The command that the agent did not know is the one row without reply text, so an empty
        // reply also stands for an error in the response.
        EXPECT_EQ(message->ReportsError(), reply.empty());
        ASSERT_EQ(message->VarBindCount(), 1U);
        EXPECT_EQ(AsText(CommandReplyOf(*message->GetVarBind(0))), reply);
    }
}

TEST(Snmp, MibReadsAreWhatAnIndependentAgentAnswered)
{
    // The build advances the ID before using it: 41 goes out as 42, and the response is then
    // accepted for 42 and refused for 41.
    std::uint32_t id = 41;
    EXPECT_EQ(SnmpAddMessageHeader(*SnmpBuildGetRequest(id, kTotalOid), "murvel"), Hex(recorded::kTotal.request));
    EXPECT_EQ(SnmpParseResponse(42, Hex(recorded::kTotal.response), kWithHeader), Hex("01E240"));
    EXPECT_FALSE(SnmpParseResponse(41, Hex(recorded::kTotal.response), kWithHeader));
    // An object that the agent lacks gives empty bytes, not the empty optional of a refused
    // response.
    EXPECT_EQ(SnmpParseResponse(43, Hex(recorded::kMissingObject.response), kWithHeader), Bytes{});
}

TEST(Snmp, LengthsTakeTheShortestForm)
{
    for (const auto& [length, form] : {std::pair{127U, "7F"}, {128U, "8180"}, {256U, "820100"}, {~0U, "84FFFFFFFF"}}) {
        Bytes bytes;
        CSnmpLength::Encode(length, bytes);
        EXPECT_EQ(bytes, Hex(form));
        ByteReader reader(bytes);
        EXPECT_EQ(CSnmpLength::Decode(reader), length);
    }
}

TEST(Snmp, RequestIdsWrapAndSurviveABadIdentifier)
{
    std::uint32_t id = 126;
    // The first two arcs share a byte, 1 * 40 + 3 = 0x2B, and 200 takes two in base 128: 0x81
    // 0x48, for 1 * 128 + 72.
    EXPECT_EQ(SnmpBuildGetRequest(id, "1.3.200"), Hex("A014 02017F 020100 020100 3009 3007 06032B8148 0500"));
    // 16384 is the first arc that needs three bytes in base 128.
    for (const char* bad : {"", "1", "1..3", "1.3.x", "1.3.16384"})
        EXPECT_FALSE(SnmpBuildGetRequest(id, bad)) << bad;
    EXPECT_EQ(id, 127U);
    EXPECT_TRUE(SnmpBuildGetRequest(id, "1.3"));
    // After 127 comes 1: 128 would take two bytes as a signed integer, and a response with such an
    // ID is refused.
    EXPECT_EQ(id, 1U);
}

TEST(Snmp, BindingsAreOptionalAndTheCommunityIsCut)
{
    const CSnmpMessage sent{.community = std::string(40, 'c'), .pduType = snmp_tag::kGetResponse, .requestId = 9};
    const auto message = CSnmpMessage::Parse(*sent.Build());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->community, std::string(32, 'c'));
    EXPECT_EQ(message->requestId, 9);
    EXPECT_FALSE(message->bindings);
    EXPECT_FALSE(CSnmpMessage{.pduType = 0x41}.Build());
}

TEST(Snmp, MalformedPacketsAreRefused)
{
    // The lengths around each defect add up, so that the defect alone explains the refusal.
    for (const char* packet : {
             "3011 020100 0400 A20A 02020001 020100 020100",    // a request ID of two bytes
             "300D 020100 0400 A206 020101 020100",             // no error index
             "3012 020100 0400 A20B 020101 020100 020100 0400", // bindings that are no sequence
             "3012 020100 0400 A20B 020101 020100 020100 3080", // indefinite length
             "3016 020100 0400 A20F 020101 020100 020100 3084FFFFFFFF",
         })
        EXPECT_FALSE(CSnmpMessage::Parse(Hex(packet))) << packet;

    const Bytes whole = Hex(recorded::kTotal.response);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A copy of its own gives the parser a real end of data instead of the rest of the packet.
        const Bytes cut(whole.begin(), whole.begin() + size);
        EXPECT_FALSE(CSnmpMessage::Parse(cut)) << size;
        EXPECT_FALSE(SnmpParseResponse(42, cut, kWithHeader)) << size;
    }

    CSnmpNode deep{.tag = snmp_tag::kSequence};
    // Each pass decodes the tree, then wraps it once more: kMaxDepth levels below the root still
    // pass, and the level added last is one too many.
    for (int depth = 0; depth <= CSnmpNode::kMaxDepth; ++depth) {
        EXPECT_TRUE(CSnmpNode::Decode(*deep.Encode()));
        deep = CSnmpNode{.tag = snmp_tag::kSequence, .children = {deep}};
    }
    EXPECT_FALSE(CSnmpNode::Decode(*deep.Encode()));
}

TEST(Snmp, LocalMibRepliesMustBeWhole)
{
    // The size is passed apart from the PDU so that it can be wrong. It goes out as two raw bytes,
    // low byte first: 500 becomes F4 01.
    const auto framed = [](ByteSpan pdu, std::size_t size, std::string_view end) {
        return ToBytes(std::string("@BDC PS\r\nmb:sz:") + static_cast<char>(size) + static_cast<char>(size >> 8) +
                       ";dt:" + std::string(AsText(pdu)) + std::string(end));
    };
    Bytes pdu = Hex("A213 020107 020100 020100 3008 3006 06012B 02012A");
    EXPECT_EQ(ParseLocalMibReply(7, framed(pdu, pdu.size(), ";\f")), Bytes{42});
    for (const char* end : {";", ",\f", ";:NA;\f"})
        EXPECT_FALSE(ParseLocalMibReply(7, framed(pdu, pdu.size(), end))) << end;
    EXPECT_FALSE(ParsePsReply(framed(pdu, 0, ";\f")));
    // A size beyond what has come gives empty bytes, while the zero size above is refused.
    EXPECT_EQ(ParsePsReply(framed(pdu, 500, ";\f")), Bytes{});
    pdu.resize(257);
    EXPECT_FALSE(ParseLocalMibReply(7, framed(pdu, pdu.size(), ";\f")));
}

} // namespace
} // namespace kelv
