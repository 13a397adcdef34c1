/*
 * Decodes the printer's text replies about its cartridges by moving a ByteReader through the
 * bytes. Chip data is a run of tagged items closed by ";", which ReadItem hands to ReadNumber or
 * ReadText; cartridge codes form a list with commas; "IR:" replies are groups of four digits.
 * Unreadable digits leave a number as it was, while a broken structure ends the decoding.
 */
#include "status/chip_replies.h"

#include <algorithm>
#include <array>

namespace kelv {
namespace {

constexpr std::string_view kFrame = "@BDC PS\r\n";
constexpr std::size_t kTagLength = 4;

std::optional<std::uint8_t> HexDigit(std::uint8_t character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return std::nullopt;
}

// Leaves `value` as it is unless all digits are hexadecimal.
template <typename Number>
void AssignHex(ByteSpan digits, Number& value)
{
    std::uint32_t number = 0;
    // Works through pairs with the high byte first, so "01A4" gives 0x01A4. `value` is written
    // only after the last pair, so a bad digit can't leave half a number.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const auto byte = HexPairToByte(digits[i], digits[i + 1]);
        if (!byte)
            return;
        number = number << 8 | *byte;
    }
    value = static_cast<Number>(number);
}

// The type sets the number of digits: two for a byte, four for a 16-bit word. "PDY:G1;" still
// counts as read and leaves Pdy at 0xFF; too few digits or a missing ";" fails the reply.
template <typename Number>
bool ReadNumber(ByteReader& reply, Number& value)
{
    const auto digits = reply.Take(2 * sizeof(Number));
    if (!digits)
        return false;
    AssignHex(*digits, value);
    return reply.Expect(";");
}

// The ";" is required. If the bytes run out first, the result is false but the text gathered so
// far stays in `text`.
bool ReadText(ByteReader& reply, std::wstring& text)
{
    text.clear();
    while (const auto byte = reply.Byte()) {
        if (*byte == ';')
            return true;
        // Hosts have always seen bytes from 0x80 sign-extended.
        text += static_cast<wchar_t>(*byte < 0x80 ? *byte : 0xFF00 | *byte);
    }
    return false;
}

bool ExpectTag(ByteReader& reply, std::string_view tag)
{
    const auto sameLetter = [](std::uint8_t sent, char upper) {
        return (sent >= 'a' && sent <= 'z' ? sent - 'a' + 'A' : sent) == upper;
    };
    // The length is tested first because first() needs that many bytes. Nothing is consumed unless
    // the tag matches, so ReadItem can try one tag after another at the same place. Only the sent
    // letters are raised, so `tag` must be in upper case.
    return reply.Remaining() >= kTagLength && std::ranges::equal(reply.Rest().first(kTagLength), tag, sameLetter) &&
           reply.Skip(kTagLength);
}

// Steps over one byte where no item begins.
bool ReadItem(ByteReader& reply, CsicCartridgeData& record)
{
    if (ExpectTag(reply, "PDY:"))
        return ReadNumber(reply, record.Pdy);
    if (ExpectTag(reply, "PDM:"))
        return ReadNumber(reply, record.Pdm);
    if (ExpectTag(reply, "IC1:"))
        return ReadNumber(reply, record.Ic1);
    if (ExpectTag(reply, "IC2:"))
        return ReadNumber(reply, record.Ic2);
    if (ExpectTag(reply, "IK1:"))
        return ReadNumber(reply, record.Ik1);
    if (ExpectTag(reply, "IK2:"))
        return ReadNumber(reply, record.Ik2);
    if (ExpectTag(reply, "LOG:"))
        return ReadText(reply, record.Log);
    return reply.Skip(1);
}

bool IsAtEndMark(const ByteReader& reply)
{
    // Tested before each item, since ReadItem would otherwise step over the mark like any unknown
    // byte.
    return reply.Peek() == 0x0C || reply.Peek() == 0xFF;
}

} // namespace

bool IsGenuineVendor(const CsicCartridgeData& chip)
{
    // The comparison is exact in case and padding. A chip without a "LOG:" item has an empty text
    // and gives false.
    return chip.Log == L"NORVO" || chip.Log == L"INKbyNORVO" || chip.Log == L"NORVO   ";
}

std::optional<std::uint8_t> HexPairToByte(std::uint8_t high, std::uint8_t low)
{
    const auto upper = HexDigit(high);
    const auto lower = HexDigit(low);
    if (!upper || !lower)
        return std::nullopt;
    return *upper << 4 | *lower;
}

bool AnalyzeInfomationData(ByteSpan bytes, CsicCartridgeData& record)
{
    ByteReader reply(bytes);
    if (!reply.Expect(kFrame))
        return false;
    // Reset only once the frame has matched, so that no item of an earlier chip is taken for one
    // of this reply.
    record = {};
    if (!(reply.Expect("II:") || reply.Expect("ii:")) || !ReadNumber(reply, record.Format))
        return false;
    while (!IsAtEndMark(reply)) {
        if (!ReadItem(reply, record))
            return false;
    }
    return true;
}

std::vector<std::string> SetTcode(ByteSpan bytes, int slotCount)
{
    ByteReader reply(bytes);
    // Drops everything up to the first ";"; the codes come after it.
    reply.TakeUntil(';');
    std::vector<std::string> codes;
    for (int slot = 0; slot < slotCount; ++slot) {
        // Commas separate the slots and ";" ends the last one. A missing part becomes an empty
        // code, so the list still has an entry for each slot.
        std::string_view code = AsText(reply.TakeUntil(slot == slotCount - 1 ? ';' : ',').value_or(ByteSpan()));
        // For a code of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // leaves an empty text.
        code = code.substr(0, code.find_last_not_of(" \t\r\n\v\f") + 1);
        codes.emplace_back(code.find("NAVL") == std::string_view::npos ? code : "");
    }
    return codes;
}

IrReply AnalyzeIrReply(ByteSpan reply, std::uint32_t& first, std::uint32_t& second)
{
    // Decoding goes into a copy because AnalyzeIrReplyPerInk writes as it reads. If the second
    // group is "NAVL", the first number is already in the copy but must not reach the caller.
    std::array values{first, second};
    const IrReply result = AnalyzeIrReplyPerInk(reply, values);
    if (result != IrReply::NotAvailable) {
        first = values[0];
        second = values[1];
    }
    return result;
}

IrReply AnalyzeIrReplyPerInk(ByteSpan bytes, std::span<std::uint32_t> values)
{
    constexpr std::string_view kKind = "IR:";
    constexpr std::size_t kGroupLength = 4;

    ByteReader reply(bytes);
    if (!reply.Expect(kFrame) || reply.Remaining() < kKind.size())
        return IrReply::Malformed;
    if (!reply.Expect(kKind))
        return IrReply::NotAvailable;
    if (reply.Remaining() < 2 * kGroupLength)
        return IrReply::Malformed;
    for (std::uint32_t& value : values) {
        if (reply.Expect("NAVL") || reply.Expect("BUSY"))
            return IrReply::NotAvailable;
        const auto digits = reply.Take(kGroupLength);
        if (!digits)
            return IrReply::Malformed;
        // A group that isn't hexadecimal keeps the caller's value and doesn't stop the decoding:
        // "IR:001200ZZ;" sets the first number to 0x12, leaves the second alone and still counts
        // as Decoded.
        AssignHex(*digits, value);
    }
    return reply.Expect(";") ? IrReply::Decoded : IrReply::Malformed;
}

} // namespace kelv
