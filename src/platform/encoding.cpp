#include "platform/encoding.h"

#include <algorithm>

namespace kelv {

CString ToWide(std::string_view text, UINT codePage)
{
    const int length = static_cast<int>(text.size());
    // The length goes with the text.
    // NOLINTBEGIN(bugprone-suspicious-stringview-data-usage)
    std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    // NOLINTEND(bugprone-suspicious-stringview-data-usage)
    return wide;
}

std::string ToNarrow(const CString& text, UINT codePage)
{
    const auto convert = [&](char* buffer, int size) {
        return WideCharToMultiByte(codePage, 0, text, text.GetLength(), buffer, size, nullptr, nullptr);
    };
    std::string narrow(convert(nullptr, 0), '\0');
    convert(narrow.data(), static_cast<int>(narrow.size()));
    return narrow;
}

ByteSpan Utf16Bytes(const CString& text, Terminator terminator)
{
    const std::size_t length = text.View().size() + (terminator == Terminator::Included ? 1 : 0);
    return {reinterpret_cast<const std::uint8_t*>(text.GetString()), length * sizeof(wchar_t)};
}

CString FromUtf16Bytes(ByteSpan bytes)
{
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy_n(bytes.begin(), text.size() * sizeof(wchar_t), reinterpret_cast<std::uint8_t*>(text.data()));
    return text.c_str();
}

} // namespace kelv
