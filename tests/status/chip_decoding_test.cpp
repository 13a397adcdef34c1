/*
 * Checks the decoders of a printer's replies on hand-made bytes: cartridge flag words, chip data,
 * type codes, IR answers and the serial id in a cd: reply. Each decoder is called alone on a
 * literal, and its result is compared with the expected value or refusal. The tests share no
 * changing state.
 */
#include "status/chip_flags.h"
#include "status/chip_replies.h"
#include "status/serial_id_reply.h"
#include "support/rig.h"

namespace {

using namespace kelv;
using namespace std::string_literals;

const std::string kFrame = "@BDC PS\r\n";

std::uint32_t Bits(const ChipFlags& flags)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
        bits |= static_cast<std::uint32_t>(flags[i]) << i;
    return bits;
}

TEST(ChipFlags, EachFormMarksItsSlots)
{
    // The bytes are merged, 0x01 | 0x02 marking slots 0 and 1; bits beyond the slot count are
    // dropped, and a value over 16 bits marks nothing.
    EXPECT_EQ(Bits(CheckLogoFlagErrorOfTwoParameter(0x0102, 4)), 0x3u);
    EXPECT_EQ(Bits(CheckLogoFlagErrorOfTwoParameter(0xF5, 4)), 0x5u);
    EXPECT_EQ(Bits(CheckLogoFlagErrorOfTwoParameter(0x10001, 4)), 0u);
    EXPECT_EQ(Bits(CheckLogoFlagErrorOfFourParameter(0x01000400, 4)), 0x5u);
    EXPECT_EQ(Bits(CheckLogoFlagErrorOfFourParameter(0x00010002, 1000)), 0x300u);
    EXPECT_EQ(GetThirdPartyFlagOfFourParam(0x01020304), 0x0201u);
    EXPECT_EQ(GetRefillFlagOfFourParam(0x01020304), 0x0403u);
    EXPECT_EQ(InvalidCartridgeBits({1, 0x80}), 0x80u);
    EXPECT_EQ(InvalidCartridgeBits({2, 0x0102}), 0x0201u);
    EXPECT_EQ(InvalidCartridgeBits({0, FlagField::kAbsent}), std::nullopt);
}

TEST(ChipReplies, ChipDataIsDecodedOnlyUpToItsEndMark)
{
    const std::string reply = kFrame + "II:01;LOG:old;pdy:15;??PDM:0x;IC1:0123;IC2:00fF;IK1:02;IK2:03;LOG:AB\xE9;\f";
    CsicCartridgeData chip;
    ASSERT_TRUE(AnalyzeInfomationData(AsBytes(reply), chip));
    EXPECT_EQ(std::tuple(chip.Format, chip.Pdy, chip.Pdm, chip.Ic1, chip.Ic2, chip.Ik1, chip.Ik2),
              std::tuple(1, 0x15, 0xFF, 0x123, 0xFF, 2, 3));
    // The later LOG wins, and byte E9 is widened with its sign to FFE9.
    EXPECT_EQ(chip.Log, L"AB\xFFE9");

    // This refusal leaves the former data alone; the next, of a framed reply, has already reset
    // it.
    EXPECT_FALSE(AnalyzeInfomationData(AsBytes("ii:NA;\f"), chip));
    EXPECT_EQ(chip.Ic1, 0x123);
    EXPECT_FALSE(AnalyzeInfomationData(AsBytes(kFrame + "XX:01;\f"), chip));
    EXPECT_EQ(chip.Ic1, 0xFFFF);
    for (std::size_t length = 0; length < reply.size(); ++length)
        EXPECT_FALSE(AnalyzeInfomationData(ToBytes(reply.substr(0, length)), chip)) << length;
}

TEST(ChipReplies, TypeCodesAndNumbers)
{
    // NAVL gives an empty code; too few codes fill the last slots.
    EXPECT_THAT(SetTcode(AsBytes(kFrame + "IA:00;T01,NAVL,T03 ;"), 3), testing::ElementsAre("T01", "", "T03"));
    EXPECT_THAT(SetTcode(AsBytes(kFrame + "IA:00;T01;"), 3), testing::ElementsAre("", "", "T01"));

    std::uint32_t first = 0;
    std::uint32_t second = 0;
    const auto read = [&](const char* body) { return AnalyzeIrReply(AsBytes(kFrame + body), first, second); };
    EXPECT_EQ(read("IR:0102A0B0;"), IrReply::Decoded);
    // 0909 is readable, but neither output changes unless both halves are.
    EXPECT_EQ(read("IR:0909BUSY;"), IrReply::NotAvailable);
    EXPECT_EQ(std::pair(first, second), std::pair(0x102u, 0xA0B0u));
    EXPECT_EQ(read("IQ:"), IrReply::NotAvailable);
    EXPECT_EQ(read("IR:0102A0B0"), IrReply::Malformed);
    std::uint32_t three[3]{};
    EXPECT_EQ(AnalyzeIrReplyPerInk(AsBytes(kFrame + "IR:0102A0B0;"), three), IrReply::Malformed);
}

TEST(SerialIdReply, TheLayoutSaysWhereTheIdIs)
{
    // The s suffix keeps the zero byte, where a plain literal would end.
    const std::string head = "cd:00\x38\0"s + std::string(31, '.') + "EARLY00001.....LATER00002";
    const auto shortId = [](const std::string& reply) {
        const auto id = ExtractSerialFromCdReply(FindCdReplyData(AsBytes(reply), 0), SerialForm::Short);
        return std::string(id ? AsText(*id) : "none");
    };
    // The byte after the slash chooses the id: 0x10 the early one, 0x11 the later.
    EXPECT_EQ(shortId(head + "/\x10"), "EARLY00001");
    EXPECT_EQ(shortId(head + "/\x11"), "LATER00002");
    EXPECT_EQ(shortId(head + ";\f"), "none");
    // The first id takes bytes 38 to 47, so this cut loses its last character.
    EXPECT_EQ(shortId(head.substr(0, 47)), "none");
    EXPECT_EQ(shortId("cd:01"), "none");
}

} // namespace
