#pragma once

#include "comm/printer_reply.h"
#include "platform/cstring.h"

#include <cstdint>

namespace kelv {

struct GenuineSlots
{
    int result = 0;         // The number of slots judged, or why there was no thread.
    std::uint32_t mask = 0; // Bit i: the cartridge in slot i is not genuine.
    PrinterReply reply{};
};

// Reads one status and, if asked to, judges it. It waits for a thread of its own, so the caller gets no posted
// messages.
GenuineSlots GetGenuineCartridge(const CString& printerName, bool judge);

} // namespace kelv
