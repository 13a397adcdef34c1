// The messages that the user has asked not to see again. They are kept for each driver, as bits of "MESDLG_FLAG".
#pragma once

#include "common/registry.h"

namespace kelv {

enum class SuppressibleMessage : DWORD {
    PaperScrape = 0x200000,
    Postcard = 0x400000,
    PaperJam = 0x800000,
    DeleteJob = 0x1000000,
    InkEnd = 0x2000000,
    DcInk = 0x4000000,
};

class CNestLog;

// How the driver's key is reached, as each message has always done it.
enum class SuppressionKey {
    OpenOrCreate, // At once, and without a trace.
    // Opened without a trace; else made, with the trace in `log`, and written only when it is new. The dialog that
    // confirms a deletion also traces the test of the key that it made.
    OpenElseNew,
    OpenElseNewTracingTheTest,
};

// Keeps the other bits.
void SuppressMessage(const CString& driverName, SuppressibleMessage message,
                     SuppressionKey how = SuppressionKey::OpenOrCreate, const CNestLog* log = nullptr);
bool IsMessageSuppressed(const CString& driverName, SuppressibleMessage message);

} // namespace kelv
