/*
 * Decodes the text form of a printer's reply into a status record. After the header,
 * ConvertAsciiStatus either hands the reader to the table entry whose key matches or steps over
 * one byte, until it meets a terminator. The field readers share one ByteReader, and each has to
 * consume its value through the closing ";" or return false, which ends the decoding. Fields read
 * before such a failure stay in the record, so a false result can leave it partly filled.
 */
#include "platform/byte_reader.h"
#include "platform/numbers.h"
#include "status/reply_decoder.h"
#include "status/reply_fields.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

using Record = QO_PRINTER_STATUS;

constexpr std::string_view kEndOfValue = ";";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kStatusKey = "ST:";

bool AcceptTerminator(ByteReader& reader)
{
    return reader.Expect("\f") || reader.Expect("\xFF");
}

std::optional<std::uint8_t> HexByte(ByteReader& reader)
{
    const auto bytes = reader.Take(2);
    if (!bytes)
        return std::nullopt;
    const int high = DigitValue(bytes->front(), 16);
    const int low = DigitValue(bytes->back(), 16);
    if (high < 0 || low < 0)
        return std::nullopt;
    // Two hex digits make one byte: "3" and "2" give 3 << 4 | 2 = 0x32, which is 50.
    return static_cast<std::uint8_t>(high << 4 | low);
}

std::optional<std::uint8_t> SingleValue(ByteReader& reader)
{
    const auto value = HexByte(reader);
    // A value without its ";" counts as a failure, even if both digits were good.
    return value && reader.Expect(kEndOfValue) ? value : std::nullopt;
}

template <auto Member>
bool ReadCode(Record& record, ByteReader& reader, const ReplyContext&)
{
    const auto code = SingleValue(reader);
    if (code)
        AppendCodes(record.*Member, {&*code, 1});
    return code.has_value();
}

std::optional<std::uint8_t> InkLevel(ByteReader& reader)
{
    if (reader.Expect("NA"))
        return ink_level::kMissing;
    if (reader.Expect("RE") || reader.Expect("WE"))
        return ink_level::kUnreadable;
    if (reader.Expect("CI"))
        return ink_level::kUnrecognised;
    // None of the markers above is a pair of hex digits, so they can't be confused with a level.
    // Levels beyond kFull are cut down to it.
    const auto percent = HexByte(reader);
    return percent ? std::min(*percent, ink_level::kFull) : percent;
}

bool ReadInkLevels(Record& record, ByteReader& reader, const ReplyContext&)
{
    // Restarting the count lets a repeated field overwrite the earlier levels, whereas
    // ReadWarnings adds to what is there.
    record.inkLevelCount = 0;
    while (!reader.Expect(kEndOfValue)) {
        const auto level = InkLevel(reader);
        // The count is tested before the write, so a level too many fails the reply instead of
        // running past the array.
        if (!level || record.inkLevelCount == kMaxInkSlots)
            return false;
        record.inks[record.inkLevelCount++].level = *level;
    }
    return true;
}

bool ReadWarnings(Record& record, ByteReader& reader, const ReplyContext&)
{
    while (!reader.Expect(kEndOfValue)) {
        const auto code = HexByte(reader);
        if (!code)
            return false;
        record.warningCodes.push_back(*code);
        // The result is ignored on purpose: a separator is optional, both between codes and before
        // the ";".
        reader.Expect(kSeparator);
    }
    return true;
}

bool ReadRcCode(Record& record, ByteReader& reader, const ReplyContext&)
{
    const auto code = SingleValue(reader);
    // A failed read keeps the code that the record already had.
    record.textRcCode = code.value_or(record.textRcCode);
    return code.has_value();
}

bool ReadCartridgeCodes(Record& record, ByteReader& reader, const ReplyContext&)
{
    record.inkCodeCount = 0;
    while (!reader.Expect(kEndOfValue)) {
        const auto high = HexByte(reader);
        const auto low = HexByte(reader);
        if (!high || !low || record.inkCodeCount == kMaxInkSlots)
            return false;
        // The high byte comes first: "0A1B" gives 0x0A1B.
        record.inks[record.inkCodeCount++].cartridgeCode = static_cast<std::uint16_t>(*high << 8 | *low);
        reader.Expect(kSeparator);
    }
    return true;
}

bool ReadCancelRequest(Record& record, ByteReader& reader, const ReplyContext& context)
{
    const auto code = SingleValue(reader);
    if (!code)
        return false;
    context.trace(L"byCancel = %x\n", *code, 0, 0);
    record.cancelRequested = *code == kCancelRequestCode;
    return true;
}

struct TextField
{
    std::string_view key;
    bool (*read)(Record&, ByteReader&, const ReplyContext&);
};

constexpr TextField kTextFields[] = {
    {kStatusKey, ReadCode<&Record::statusCodes>},
    {"ER:", ReadCode<&Record::errorCodes>},
    {"IQ:", ReadInkLevels},
    {"WR:", ReadWarnings},
    {"RC:", ReadRcCode},
    {"INK:", ReadCartridgeCodes},
    {"CA:", ReadCancelRequest},
};

const TextField* AcceptKey(ByteReader& reader)
{
    for (const auto& field : kTextFields) {
        if (reader.Expect(field.key))
            return &field;
    }
    return nullptr;
}

} // namespace

bool ConvertAsciiStatus(Record& record, ByteSpan reply, const ReplyContext& context)
{
    ByteReader reader(reply);
    if (!reader.Skip(kTextReplyHeader.size()))
        return false;

    bool hasStatus = false;
    do {
        const TextField* field = AcceptKey(reader);
        // Unknown fields are passed over byte by byte, so a key is recognised at any position, not
        // just after a ";". Running out of bytes before a terminator fails the reply.
        if (!(field ? field->read(record, reader, context) : reader.Skip(1)))
            return false;
        // The other fields may be absent, but a reply without a readable status field is not
        // accepted.
        hasStatus = hasStatus || (field && field->key == kStatusKey);
    } while (!AcceptTerminator(reader));
    return hasStatus;
}

} // namespace kelv
