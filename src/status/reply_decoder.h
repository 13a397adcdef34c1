#pragma once

// Turns the bytes of a status reply into a status record. The bytes are not trusted. No Windows header here or in the
// decoders, which also build natively.

#include "platform/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelv {

struct QO_PRINTER_STATUS;

inline constexpr std::string_view kBinaryReplyHeader = "@BDC ST2\r\n";
inline constexpr std::string_view kTextReplyHeader = "@BDC ST\r\n";

// Receives a trace line as a format and up to three numbers.
using ReplyTrace = std::function<void(const wchar_t* format, int first, int second, int third)>;

struct KnownInk
{
    std::uint8_t cartridgeCode = 0;
    std::uint8_t colorCode = 0;
};

// What the decoders need to know about the model.
struct ReplyContext
{
    std::vector<KnownInk> inks{}; // A reply with any other ink does not decode.
    bool secondInkView = false;   // ICViewType2
    bool largeFormat = false;
    bool rollPaperAlert = false;
    bool discTrayAlert = false;
    bool feederTrayAlert = false;
    ReplyTrace trace = [](const wchar_t*, int, int, int) {};
};

enum class ReplyForm { Unknown, Binary, Text };

ReplyForm FormOfReply(ByteSpan reply);

// Both take a new record and the whole reply, whose header they pass over unread. They fail on a malformed reply and
// on one without a status code; the record then keeps what was decoded up to there.
bool ConvertBinaryStatus(QO_PRINTER_STATUS& record, ByteSpan reply, const ReplyContext& context);
bool ConvertAsciiStatus(QO_PRINTER_STATUS& record, ByteSpan reply, const ReplyContext& context);

// The status code of a binary reply, without decoding the rest: the last byte of the first status field.
std::optional<std::uint8_t> FindStatusCode(ByteSpan reply, const ReplyTrace& trace);

// The data of a binary reply's last serial-ID field, without decoding the rest.
std::optional<ByteSpan> FindSerialId(ByteSpan reply, const ReplyTrace& trace);

// A copy of a reply for a trace, with the data of every serial-ID and serial-number field masked as MaskSerialId
// does.
Bytes MaskSerialIds(ByteSpan reply);

// A copy of bytes that the printer sent, for a trace, with every serial ID that they may hold masked as MaskSerialId
// does: those of a binary status reply and of a "cd" reply, also where the reply is wrapped in an SNMP packet.
Bytes MaskSerialsInDump(ByteSpan bytes);

// The status byte of a port-status ("hbm") reply; nothing when it is malformed or has none.
std::optional<std::uint8_t> FindPortStatus(ByteSpan reply);

} // namespace kelv
