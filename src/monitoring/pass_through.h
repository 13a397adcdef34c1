// Commands of the host's, and the firmware query, each over a connection of its own.
#pragma once

#include "comm/printer_reply.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

// The number of the printer's best command channel (the network, the D4 or the remote one), or QBCH_NONE. Nothing
// when the communication module or service cannot be started.
std::optional<std::uint32_t> FindCommandChannel(const CString& printerName);

// Both give result 0 when the communication module or service cannot be started.
PrinterReply SendD4Command(const CString& printerName, ByteSpan command);
PrinterReply SendRemoteCommand(const CString& printerName, ByteSpan command);

// The version, which may be empty, or a negative code.
PrinterReply ReadFirmwareVersion(const CString& printerName);

} // namespace kelv
