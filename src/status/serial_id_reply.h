// The reply to the "cd" command. No Windows header here: this decoder also builds natively.
#pragma once

#include "platform/byte_reader.h"

namespace kelv {

struct CdReplyData
{
    enum class State { Found, Missing, NotAvailable, Busy };

    State state = State::Missing;
    std::size_t declaredLength = 0;
    ByteSpan rest{}; // From the first data byte to the end of the reply.
};

CdReplyData FindCdReplyData(ByteSpan reply, std::uint8_t commandNumber);

enum class SerialForm { Long, Short };

// The 18 or 10 bytes of the serial ID; nothing when the data is not of that form.
std::optional<ByteSpan> ExtractSerialFromCdReply(const CdReplyData& data, SerialForm form);

// Whether it begins with ten digits or capital letters.
bool IsValidSerialId(ByteSpan id);

// A serial ID as a trace may show it: all but its last four characters are "*".
Bytes MaskSerialId(ByteSpan id);

} // namespace kelv
