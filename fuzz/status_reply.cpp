/*
 * Feeds each input to the status decoders three ways: as it is, behind the text header, and behind
 * the binary header with a length. Decode fills a fresh record, then runs the searches and the
 * serial maskers over the same bytes.
 */
#include "fuzzer.h"
#include "status/reply_decoder.h"
#include "status/status_record.h"

using namespace kelv;

namespace {

// Each of the low five bits sets one switch: 5 gives secondInkView and rollPaperAlert.
ReplyContext ContextOf(std::uint8_t switches)
{
    return {.inks = {{0x01, 0x00}, {0x03, 0x01}, {0x04, 0x02}, {0x05, 0x03}},
            .secondInkView = (switches & 1) != 0,
            .largeFormat = (switches & 2) != 0,
            .rollPaperAlert = (switches & 4) != 0,
            .discTrayAlert = (switches & 8) != 0,
            .feederTrayAlert = (switches & 16) != 0};
}

void Decode(ByteSpan reply, const ReplyContext& context)
{
    QO_PRINTER_STATUS record;
    if (FormOfReply(reply) == ReplyForm::Text)
        ConvertAsciiStatus(record, reply, context);
    else
        ConvertBinaryStatus(record, reply, context);
    FindStatusCode(reply, context.trace);
    FindPortStatus(reply);
    Touch(FindSerialId(reply, context.trace).value_or(ByteSpan()));
    // Masking may change bytes but must keep the length.
    Require(MaskSerialIds(reply).size() == reply.size());
    Require(MaskSerialsInDump(reply).size() == reply.size());
}

} // namespace

// The model's switches, then a whole reply or the part after either header.
void Fuzz(ByteSpan input)
{
    ByteReader reader(input);
    const ReplyContext context = ContextOf(reader.Byte().value_or(0));
    const ByteSpan rest = reader.Rest();
    // Wraps above 65535: a rest of 65536 bytes is announced as 0.
    const auto length = static_cast<std::uint16_t>(rest.size());
    Decode(rest, context);
    Decode(Joined(AsBytes(kTextReplyHeader), rest), context);
    Decode(Joined(Joined(AsBytes(kBinaryReplyHeader), BytesOf(length)), rest), context);
    // Arbitrary input seldom starts with this prefix, so it is supplied.
    const Bytes cdReply = Joined(AsBytes("cd:00"), rest);
    Require(MaskSerialsInDump(cdReply).size() == cdReply.size());
}
