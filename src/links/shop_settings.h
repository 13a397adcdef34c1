#pragma once

// Settings of the online shop of region J.

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// "s=" and the number of the shop that sold the printer; empty when none is known.
[[nodiscard]] CString GetSiteNum(const CString& printerName, const CString& modelId, const CString& profileFile);

struct UserShopSettings
{
    enum class Origin { Unavailable = -1, Copied = 0, Existing = 1 };

    Origin origin = Origin::Unavailable;
    DWORD envCheck = 0;
};

// Gives the user a copy of the driver's "IC_JP" settings under the printer's key, unless there is one.
UserShopSettings CheckIniFlagIC_JP(const CString& driverName);

} // namespace kelv
