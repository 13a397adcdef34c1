#include "standins/printer/status_reply.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standin::printer {
namespace {

enum FieldId : std::uint8_t {
    kStatus = 0x01,
    kError = 0x02,
    kWarnings = 0x04,
    kBoxLevels = 0x0D,
    kInks = 0x0F,
    kSerialNumber = 0x1F,
    kPaperRemain = 0x21,
    kBoxCounters = 0x37,
    kMedia = 0x3F,
    kSerialId = 0x40,
};

constexpr std::size_t kMagentaSlot = 2;

Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void AppendField(Bytes& area, std::uint8_t id, const Bytes& data)
{
    if (data.size() > UINT8_MAX)
        throw std::length_error("too much data for one status field");
    Append(area, {id, static_cast<std::uint8_t>(data.size())});
    Append(area, data);
}

std::string Hex(std::uint8_t value)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {kDigits[value / 16], kDigits[value % 16]};
}

std::string TextLevel(std::uint8_t level)
{
    static const std::map<std::uint8_t, std::string> kWords{{'n', "NA"}, {'r', "RE"}, {'w', "WE"}, {'i', "CI"}};
    return kWords.contains(level) ? kWords.at(level) : Hex(level);
}

StatusReply ReadyDesktop()
{
    StatusReply reply;
    reply.inks = {{0x01, 0x00, 82}, {0x03, 0x01, 64}, {0x04, 0x02, 47}, {0x05, 0x03, 71}};
    reply.boxLevels = {76};
    reply.fields[kSerialNumber] = reply.fields[kSerialId] = BytesOf("NJ40012345");
    reply.fields[kBoxCounters] = {2, 0, 0};
    // Plain A4 in the cassette.
    reply.fields[kMedia] = {1, 0x02, 0x00, 0, 0, 0, 0x34, 0x08, 0x9A, 0x0B};
    return reply;
}

StatusReply ReadyLargeFormat()
{
    StatusReply reply;
    reply.inks = {{0x01, 0x00, 88}, {0x03, 0x01, 62}, {0x04, 0x02, 45}, {0x05, 0x03, 73},
                  {0x06, 0x04, 54}, {0x07, 0x05, 39}, {0x0A, 0x07, 91}, {0x0B, 0x08, 67}};
    reply.boxLevels = {58, 83, 70};
    reply.fields[kSerialNumber] = reply.fields[kSerialId] = BytesOf("NS90067890");
    reply.fields[kBoxCounters] = {2, 0, 0, 0, 0, 0, 0};
    // Two rolls: 610 mm wide with 24.5 m left, and 914 mm wide with 12 m left.
    reply.fields[kMedia] = {2};
    Append(reply.fields[kMedia], {0x03, 0x00, 0, 'c', 0, 0xD4, 0x17, 0, 0, 0, 1});
    Append(reply.fields[kMedia], {0x03, 0x01, 0, 'c', 0, 0xB4, 0x23, 0, 0, 0, 1});
    reply.fields[kPaperRemain] = {0, 0x92, 0x09, 0xB0, 0x04};
    return reply;
}

} // namespace

Bytes BinaryReply(const Bytes& fieldArea)
{
    Bytes reply = BytesOf("@BDC ST2\r\n");
    Append(reply, {static_cast<std::uint8_t>(fieldArea.size()), static_cast<std::uint8_t>(fieldArea.size() >> 8)});
    Append(reply, fieldArea);
    return reply;
}

Bytes StatusReply::Binary() const
{
    Bytes area;
    AppendField(area, kStatus, {status});
    if (error)
        AppendField(area, kError, {*error});
    if (!warnings.empty())
        AppendField(area, kWarnings, warnings);
    if (!inks.empty()) {
        Bytes entries{3};
        for (const Ink& ink : inks)
            Append(entries, {ink.cartridgeCode, ink.colorCode, ink.level});
        AppendField(area, kInks, entries);
    }
    if (!boxLevels.empty())
        AppendField(area, kBoxLevels, boxLevels);
    for (const auto& [id, data] : fields)
        AppendField(area, id, data);
    return BinaryReply(area);
}

Bytes StatusReply::Text() const
{
    std::string text = "@BDC ST\r\nST:" + Hex(status) + ";";
    if (error)
        text += "ER:" + Hex(*error) + ";";

    std::string codes;
    for (const auto warning : warnings)
        codes += (codes.empty() ? "" : ",") + Hex(warning);
    if (!codes.empty())
        text += "WR:" + codes + ";";

    std::string levels;
    std::string cartridges;
    for (const Ink& ink : inks) {
        levels += TextLevel(ink.level);
        cartridges += (cartridges.empty() ? "00" : ",00") + Hex(ink.cartridgeCode);
    }
    if (!inks.empty())
        text += "IQ:" + levels + ";INK:" + cartridges + ";";
    return BytesOf(text + "\f");
}

StatusReply SampleStatus(Model model, Condition condition)
{
    StatusReply reply = model == Model::LargeFormat ? ReadyLargeFormat() : ReadyDesktop();
    const auto stopWith = [&](std::uint8_t error) {
        reply.status = 0x00;
        reply.error = error;
    };
    switch (condition) {
    case Condition::Ready:
        break;
    case Condition::Printing:
        reply.status = 0x03;
        break;
    case Condition::PaperOut:
        stopWith(0x06);
        break;
    case Condition::PaperJam:
        stopWith(0x04);
        break;
    case Condition::CoverOpen:
        stopWith(0x02);
        break;
    case Condition::InkLow:
        reply.inks[kMagentaSlot].level = 8;
        reply.warnings = {0x10 + kMagentaSlot};
        break;
    case Condition::InkOut:
        stopWith(0x05);
        reply.inks[kMagentaSlot].level = 0;
        break;
    case Condition::MaintenanceBoxFull:
        stopWith(0x10);
        reply.boxLevels[0] = 0;
        reply.fields[kBoxCounters][1] = 2;
        break;
    }
    return reply;
}

} // namespace standin::printer
