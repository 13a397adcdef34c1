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

// Keeps the other bits. With Mode::Open, nothing is stored for a driver that has no key yet.
void SuppressMessage(const CString& driverName, SuppressibleMessage message,
                     CRegistry::Mode mode = CRegistry::Mode::Create);
bool IsMessageSuppressed(const CString& driverName, SuppressibleMessage message);

} // namespace kelv
