#pragma once

// Decodes the status replies of the printer that the process serves, with trace lines.

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct QO_PRINTER_STATUS;
class CNestLog;

// Resets the record and fills it from a binary or a text reply. On failure it keeps what was decoded up to there.
bool ConvertStatusInfo(QO_PRINTER_STATUS& record, ByteSpan reply);

// Keeps the serial IDs of a decoded record with the printer that the reply came from, which the process watches, so
// that the replies of other devices never push them out of the logs' masking. Decoding keeps them as a reply's.
void RememberPrinterSerialIds(const CString& printerName, const QO_PRINTER_STATUS& record);

// Traces a status reply's size and bytes, its serial ID masked.
void TraceStatusReply(const CNestLog& log, ByteSpan reply);

// The status code of a binary reply. It needs no model data.
std::optional<std::uint8_t> GetStatusCode(ByteSpan reply);

} // namespace kelv
