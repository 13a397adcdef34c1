#pragma once

#include "platform/cstring.h"

namespace kelv {

// The programs that start when the user logs on, under HKEY_CURRENT_USER.
inline constexpr wchar_t kStartupKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Deletes the option file that a startup entry of the tray-icon program names with /F or /FU. The entry stays.
void DelOldIconRegFile(const CString& entryName);

} // namespace kelv
