#include "brs/page_protocol.h"

#include "comm/snmp_message.h"
#include "support/rig.h"

namespace {

using namespace kelv;
using namespace std::string_literals;

std::string Word(int number)
{
    return {static_cast<char>(number), static_cast<char>(number >> 8)};
}

std::string Head(int page, int echo, int count, int size)
{
    return "bz:" + Word(page) + Word(echo) + ":" + Word(count) + Word(size);
}

// After a page 0 that has announced 3 pages of 300 bytes.
constexpr BrsPageProtocol kAgreed{.isD4Listed = true, .m_nBrsVer = BRS_VER_2, .pageSize = 300, .nModeMax = 3};

TEST(BrsPages, RequestsHaveThreeForms)
{
    BrsPageProtocol protocol = kAgreed;
    EXPECT_EQ(AsText(protocol.Request(0)), "bz\4\0\0\0\xFF\xFF"s);
    EXPECT_EQ(AsText(protocol.Request(258)), "bz\4\0\2\1\x2C\1"s);
    protocol.m_nBrsVer = BRS_VER_1;
    EXPECT_EQ(AsText(protocol.Request(2)), "bz\2\0\2\0"s);
    protocol.isD4Listed = false;
    EXPECT_EQ(AsText(protocol.Request(2)), "PI\6\0\1\x10\2\0\x2C\1"s);
}

TEST(BrsPages, EachFaultOfAReplyHasItsCode)
{
    const std::string head = Head(2, 300, 3, 300);
    const std::string sized = head + ";SZ:" + Word(2);
    const struct
    {
        std::string reply;
        BrsError error;
        int page = 2;
        std::string data{};
    } cases[] = {
        {sized + ";DT:;\f;\f", kBrsNoError, 2, ";\f"},
        {head + "sz:" + Word(1) + ";dt:x;\f", kBrsNoError, 2, "x"},
        {head + ";\f", kBrsNoError},
        {head + ";", kBrsNoError},
        {head, kBrsReplyCutShort},
        {"bz:;", kBrsReplyTooShort},
        {"by:" + Word(2) + Word(300), kBrsWrongHeader},
        {"bz:;\f", kBrsNotAvailable},
        {"bz:" + Word(2), kBrsFieldsTooShort},
        {Head(1, 300, 3, 300) + "\f", kBrsWrongPage},
        {"bz:" + Word(2) + ":NA;\f", kBrsNotAvailable},
        {"bz:" + Word(2) + Word(300) + ":NA;\f", kBrsNotAvailable},
        {"bz:" + Word(2) + Word(300) + ";", kBrsNoColon},
        {Head(2, 486, 3, 300) + "\f", kBrsPageSizeChanged},
        {Head(2, 300, 3, 486) + "\f", kBrsPageSizeChanged},
        {Head(2, 300, 4, 300) + "\f", kBrsPageCountChanged},
        {Head(0, 254, 3, 300) + "\f", kBrsBadFirstPageSize, 0},
        {Head(0, 0xFFFF, 3, 0) + "\f", kBrsBadFirstPageSize, 0},
        {Head(0, 0xFFFF, 0, 300) + "\f", kBrsNoPages, 0},
        {head + ";Sz:", kBrsNoSizeTag},
        {head + ";SZ:" + Word(0) + ";", kBrsBadDataSize},
        {head + ";SZ:" + Word(301) + ";", kBrsBadDataSize},
        {sized + ":", kBrsSizeNotClosed},
        {sized + ";DX:ab;\f", kBrsNoDataTag},
        {sized + ";DT:abc;\f", kBrsDataNotClosed},
        {sized + ";DT:ab;\n", kBrsReplyCutShort},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.reply));
        BrsPageProtocol protocol = kAgreed;
        const BrsPayload payload = protocol.Parse(row.page, AsBytes(row.reply));
        EXPECT_EQ(payload.error, row.error);
        EXPECT_EQ(AsText(payload.data), row.data);
        EXPECT_EQ(protocol.pageSize, 300);
    }

    const std::string whole = sized + ";DT:ab;\f";
    for (std::size_t length = head.size() + 2; length < whole.size(); ++length)
        EXPECT_EQ(BrsPageProtocol(kAgreed).Parse(2, AsBytes(whole).first(length)).error, kBrsReplyCutShort) << length;
}

TEST(BrsPages, Version1HasNoSizesAndNoLowerCase)
{
    BrsPageProtocol protocol{.isD4Listed = true};
    const std::string head = "bz:" + Word(0) + ":" + Word(5) + ";";
    EXPECT_EQ(protocol.Parse(0, AsBytes(head)).error, kBrsReplyTooShort);
    EXPECT_EQ(protocol.Parse(0, AsBytes(head + "sz:" + Word(1) + ";DT:x;\f")).error, kBrsNoSizeTag);
    EXPECT_EQ(protocol.Parse(0, AsBytes(head + "SZ:" + Word(1) + ";DT:x;\f")).data, ToBytes("x"));
    EXPECT_EQ(protocol.nModeMax, 5);
}

TEST(BrsPages, TheSerialFieldIsBoundedByTheReply)
{
    const auto serialOf = [](int areaSize, const std::string& fields) {
        const std::string reply = "@BDC ST2\r\n" + Word(areaSize) + fields;
        const auto field = FindSerialField(AsBytes(reply));
        return field ? std::string(AsText(*field)) : "none";
    };
    EXPECT_EQ(serialOf(7, "\1\1\x1F\x1F\2xy"), "xy");
    EXPECT_EQ(serialOf(3, "\1\1\x1F\x1F\2xy"), "none");
    EXPECT_EQ(serialOf(300, "\x1F\xFFxy"), "none");
}

TEST(BrsPages, OnlyTheCommandSetCanListD4)
{
    EXPECT_TRUE(DeviceIdListsD4("MFG:NORVO;CMD:BDC,D4"));
    for (const char* deviceId : {"CMD:BDC;MDL:D4;", "MDL:D4;CMD:BDC", "CMD:D\n4;", "D4"})
        EXPECT_FALSE(DeviceIdListsD4(deviceId)) << deviceId;
}

TEST(BrsPages, AnSnmpResponseNeedsOneValue)
{
    CSnmpMessage message{.community = "public", .pduType = snmp_tag::kGetResponse};
    const auto unwrap = [&] { return UnwrapSnmpReply(message.Build().value()); };
    message.AddVarBind(Bytes{0x2B, 6});
    EXPECT_EQ(unwrap().error, kBrsSnmpShortValue);
    message.bindings->front().children.back() = {.tag = snmp_tag::kOctetString, .content = {0, 'o', 'k'}};
    EXPECT_EQ(unwrap().data, ToBytes("ok"));
    message.AddVarBind(Bytes{0x2B, 7});
    EXPECT_EQ(unwrap().error, kBrsSnmpBindingCount);
    message.errorIndex = 1;
    EXPECT_EQ(unwrap().error, kBrsSnmpRefused);
    EXPECT_EQ(UnwrapSnmpReply(AsBytes("bz:")).error, kBrsSnmpMalformed);
}

} // namespace
