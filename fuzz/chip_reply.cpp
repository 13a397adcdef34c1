/*
 * Runs the chip reply parsers twice on each input, bare and behind a text header, with the first
 * byte choosing the slot count.
 */
#include "fuzzer.h"
#include "status/chip_replies.h"

using namespace kelv;

void Fuzz(ByteSpan input)
{
    ByteReader reader(input);
    // 0 to 19, so empty lists are tried too: a byte of 45 gives 5.
    const int slots = reader.Byte().value_or(0) % 20;
    const Bytes framed = Joined(AsBytes("@BDC PS\r\n"), reader.Rest());
    for (const ByteSpan reply : {reader.Rest(), ByteSpan(framed)}) {
        CsicCartridgeData chip;
        AnalyzeInfomationData(reply, chip);
        Require(std::ssize(SetTcode(reply, slots)) <= slots);

        std::uint32_t first = 0;
        std::uint32_t second = 0;
        AnalyzeIrReply(reply, first, second);
        std::vector<std::uint32_t> values(slots);
        AnalyzeIrReplyPerInk(reply, values);
    }
}
