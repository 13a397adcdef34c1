#pragma once

#include "platform/cstring.h"

#include <string>
#include <string_view>

namespace kelv {

// Conversions with the system's ANSI code page; empty on failure.
[[nodiscard]] std::string WideToMultiByte(std::wstring_view text);
[[nodiscard]] CString MultiByteToWide(std::string_view text);

[[nodiscard]] bool ContainsRightToLeftText(const CString& text);

} // namespace kelv
