#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace kelv {

// Both give an empty text when the conversion fails.
CString ToWide(std::string_view text, UINT codePage = CP_ACP);
std::string ToNarrow(const CString& text, UINT codePage = CP_ACP);

enum class Terminator { Omitted, Included };

// The text's own UTF-16 bytes, as files and the registry hold them.
ByteSpan Utf16Bytes(const CString& text, Terminator terminator = Terminator::Omitted);
// The UTF-16 text up to the first zero character or the end of the bytes.
CString FromUtf16Bytes(ByteSpan bytes);

} // namespace kelv
