#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "status/printer_status.h"

#include <memory>
#include <optional>

namespace kelv {

// One status, read outside any monitoring run.
struct StatusSnapshot
{
    Bytes reply;
    std::unique_ptr<CPrinterStatus> status; // Never null.

    // At most ten characters, which may be any; empty when the reply has none.
    CString SerialId() const;
};

// Nothing when the printer does not answer, or its reply cannot be decoded.
[[nodiscard]] std::optional<StatusSnapshot> ReadStatusSnapshot(const CString& printerName);

// The bytes up to the first zero.
[[nodiscard]] CString SerialIdText(ByteSpan bytes);

} // namespace kelv
