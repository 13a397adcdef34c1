#pragma once

#include "platform/cstring.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Numbers in text, by the rules of the Windows C run time: leading white space, a sign, "0x" where the base is 16 or 0,
// then digits up to the first other character. No digit gives 0, and a number that does not fit is clamped.
// `used` receives the number of characters that were read, 0 when there was no digit.
namespace kelv {

// As atoi and strtol.
std::int32_t ParseInt(const CString& text, int base = 10, std::size_t* used = nullptr);
std::int32_t ParseInt(std::string_view text, int base = 10, std::size_t* used = nullptr);

// As strtoul: a minus sign negates the value, so "-1" is 0xFFFFFFFF.
std::uint32_t ParseUnsigned(const CString& text, int base = 10, std::size_t* used = nullptr);
std::uint32_t ParseUnsigned(std::string_view text, int base = 10, std::size_t* used = nullptr);

// As _atoi64.
std::int64_t ParseInt64(const CString& text, int base = 10, std::size_t* used = nullptr);

// The value of a digit in bases up to 36, or -1.
int DigitValue(char32_t character, int base);

// The byte that the first two characters spell in base 16 or 10. Nothing for any other character or base.
std::optional<std::uint8_t> HexToByte(std::wstring_view digits, int base);

} // namespace kelv
