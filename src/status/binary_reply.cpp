#include "platform/byte_reader.h"
#include "status/reply_decoder.h"
#include "status/reply_fields.h"
#include "status/serial_id_reply.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr std::size_t kFieldHeaderSize = 2;
constexpr std::uint8_t kSerialNumberField = 0x1F; // The serial ID of printers without a field of its own.
constexpr std::uint8_t kSerialIdField = 0x40;

// Walks the field area, whose stated size need not agree with what was received.
class FieldWalk
{
public:
    explicit FieldWalk(ByteSpan reply)
    {
        ByteReader reader(reply);
        if (reader.Skip(kBinaryReplyHeader.size())) {
            m_statedSize = reader.LittleEndian16().value_or(0);
            m_received = reader.Rest();
        }
    }

    bool AtEnd() const { return m_position >= m_statedSize; }

    // Nothing when the reply is cut off before the field's data.
    std::optional<ReplyField> Current() const
    {
        ByteReader reader(m_received);
        if (!reader.Skip(m_position))
            return std::nullopt;
        const auto id = reader.Byte();
        const auto length = reader.Byte();
        if (!id || !length)
            return std::nullopt;
        return ReplyField{*id, *length, m_position + kFieldHeaderSize, reader.Rest()};
    }

    void Advance(std::size_t dataSize) { m_position += kFieldHeaderSize + dataSize; }

private:
    ByteSpan m_received;
    std::size_t m_statedSize = 0;
    std::size_t m_position = 0;
};

} // namespace

ReplyForm FormOfReply(ByteSpan reply)
{
    if (AsText(reply).starts_with(kBinaryReplyHeader))
        return ReplyForm::Binary;
    return AsText(reply).starts_with(kTextReplyHeader) ? ReplyForm::Text : ReplyForm::Unknown;
}

bool ConvertBinaryStatus(QO_PRINTER_STATUS& record, ByteSpan reply, const ReplyContext& context)
{
    bool hasStatus = false;
    for (FieldWalk walk(reply); !walk.AtEnd();) {
        const auto field = walk.Current();
        const auto size = field ? DecodeField(record, *field, context) : std::nullopt;
        if (!size)
            return false;
        hasStatus = hasStatus || field->id == kStatusFieldId;
        walk.Advance(*size);
    }
    return hasStatus;
}

std::optional<std::uint8_t> FindStatusCode(ByteSpan reply, const ReplyTrace& trace)
{
    for (FieldWalk walk(reply); !walk.AtEnd();) {
        const auto field = walk.Current();
        if (!field)
            break;
        if (field->id == kStatusFieldId) {
            const auto codes = ByteReader(field->rest).Take(field->length);
            if (!codes)
                break;
            return codes->empty() ? 0 : codes->back();
        }
        trace(L"pStatus[iIndex] = %x\r\n", field->id, 0, 0);
        walk.Advance(field->length);
    }
    return std::nullopt;
}

Bytes MaskSerialIds(ByteSpan reply)
{
    Bytes masked(reply.begin(), reply.end());
    if (FormOfReply(reply) != ReplyForm::Binary)
        return masked;
    for (FieldWalk walk(reply); !walk.AtEnd();) {
        const auto field = walk.Current();
        const auto data = field ? ByteReader(field->rest).Take(field->length) : std::nullopt;
        if (!data)
            break;
        if (field->id == kSerialIdField || field->id == kSerialNumberField)
            std::ranges::copy(MaskSerialId(*data), masked.begin() + (data->data() - reply.data()));
        walk.Advance(field->length);
    }
    return masked;
}

Bytes MaskSerialsInDump(ByteSpan bytes)
{
    Bytes masked(bytes.begin(), bytes.end());
    const auto maskAt = [&](ByteSpan part, const Bytes& shown) {
        std::ranges::copy(shown, masked.begin() + (part.data() - bytes.data()));
    };
    const std::string_view text = AsText(bytes);
    for (std::size_t at = text.find(kBinaryReplyHeader); at != std::string_view::npos;
         at = text.find(kBinaryReplyHeader, at + 1)) {
        const ByteSpan reply = bytes.subspan(at);
        maskAt(reply, MaskSerialIds(reply));
    }
    // The reader takes the short form when the reply has one: all of the long form is hidden, then the short one is
    // shown as any serial ID is.
    const CdReplyData data = FindCdReplyData(bytes, 0);
    if (data.state == CdReplyData::State::Found) {
        if (const auto id = ExtractSerialFromCdReply(data, SerialForm::Long))
            maskAt(*id, Bytes(id->size(), '*'));
        if (const auto id = ExtractSerialFromCdReply(data, SerialForm::Short))
            maskAt(*id, MaskSerialId(*id));
    }
    return masked;
}

std::optional<ByteSpan> FindSerialId(ByteSpan reply, const ReplyTrace& trace)
{
    if (FormOfReply(reply) != ReplyForm::Binary)
        return std::nullopt;

    std::optional<ByteSpan> serialId;
    for (FieldWalk walk(reply); !walk.AtEnd();) {
        const auto field = walk.Current();
        const auto data = field ? ByteReader(field->rest).Take(field->length) : std::nullopt;
        if (!data) {
            trace(field ? L"iIndex >= iBuffSize error\n" : L"++iIndex >= iBuffSize error\n", 0, 0, 0);
            break;
        }
        trace(L"pStatus[iIndex] = %x\r\n", field->id, 0, 0);
        if (field->id == kSerialIdField)
            serialId = data;
        walk.Advance(field->length);
    }
    return serialId;
}

std::optional<std::uint8_t> FindPortStatus(ByteSpan reply)
{
    constexpr std::uint8_t kStatusTag = 0xFE;
    constexpr std::uint8_t kEndTag = 0xFF;
    ByteReader reader(reply);
    if (!reader.Expect("hbm"))
        return std::nullopt;
    while (const auto tag = reader.Byte()) {
        const auto data = reader.LengthPrefixed();
        if (!data || *tag == kEndTag)
            break;
        if (*tag == kStatusTag)
            return ByteReader(*data).Byte();
    }
    return std::nullopt;
}

} // namespace kelv
