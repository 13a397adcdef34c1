#include "status/serial_id_reply.h"

#include <algorithm>
#include <string>

namespace kelv {
namespace {

constexpr std::size_t kShortLength = 10;
constexpr std::size_t kLongLength = 18;
constexpr std::size_t kSerialOffset = 31;
constexpr std::size_t kLaterSerialOffset = 46;
constexpr std::uint8_t kFirstLaterLayout = 17;

} // namespace

CdReplyData FindCdReplyData(ByteSpan bytes, std::uint8_t commandNumber)
{
    const std::string marker = (commandNumber < 10 ? "cd:0" : "cd:") + std::to_string(commandNumber);
    ByteReader reply(bytes);
    if (!reply.Seek(AsText(bytes).find(marker)) || !reply.Expect(marker))
        return {};
    if (reply.Expect(":BUSY"))
        return {CdReplyData::State::Busy};
    if (reply.Expect(":NA"))
        return {CdReplyData::State::NotAvailable};
    const auto length = reply.LittleEndian16();
    if (!length)
        return {};
    if (*length == 0)
        return {CdReplyData::State::NotAvailable};
    return {CdReplyData::State::Found, *length, reply.Rest()};
}

std::optional<ByteSpan> ExtractSerialFromCdReply(const CdReplyData& data, SerialForm form)
{
    // A "/" and the number of the layout may follow the data.
    std::size_t offset = kSerialOffset;
    if (form == SerialForm::Short && data.declaredLength + 2 <= data.rest.size()) {
        if (data.rest[data.declaredLength] != '/')
            return std::nullopt;
        if (data.rest[data.declaredLength + 1] >= kFirstLaterLayout)
            offset = kLaterSerialOffset;
    }
    // A reply that ends before the whole ID holds none: the ID is not taken from beyond what the printer sent.
    ByteReader reader(data.rest);
    return reader.Skip(offset) ? reader.Take(form == SerialForm::Short ? kShortLength : kLongLength) : std::nullopt;
}

Bytes MaskSerialId(ByteSpan id)
{
    constexpr std::size_t kShownCharacters = 4;
    Bytes masked(id.begin(), id.end());
    std::fill_n(masked.begin(), masked.size() - std::min(masked.size(), kShownCharacters), '*');
    return masked;
}

bool IsValidSerialId(ByteSpan id)
{
    return id.size() >= kShortLength && std::ranges::all_of(id.first(kShortLength), [](std::uint8_t character) {
               return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z');
           });
}

} // namespace kelv
