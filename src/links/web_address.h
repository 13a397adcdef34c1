#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <shellapi.h>

namespace kelv {

struct OpenOptions
{
    const wchar_t* verb = L"open"; // Null: the default verb.
    ULONG mask = SEE_MASK_FLAG_NO_UI;
    int show = SW_SHOWNORMAL;
};

// For the links in a dialog's text, which may name environment variables.
inline constexpr OpenOptions kOpenTextLink{.mask = SEE_MASK_DOENVSUBST, .show = SW_SHOW};

// Has the shell open an address; an elevated host has the user's own desktop shell open it (see OpenDocument), and
// where that shell is not there, opens nothing and traces why. False, with the thread's last error set, when it
// cannot or the address is empty.
bool OpenWebAddress(HWND owner, const CString& address, const OpenOptions& options = {});

// The text as one value of a query: UTF-8, with all but letters, digits and "-._~" written as %XX.
[[nodiscard]] CString PercentEncode(const CString& text);

} // namespace kelv
