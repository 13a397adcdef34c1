#include "platform/numbers.h"

#include <algorithm>
#include <limits>

namespace kelv {
namespace {

struct Scanned
{
    bool isNegative = false;
    // Sticks at its maximum.
    std::uint64_t magnitude = 0;
};

template <typename Char>
Scanned Scan(std::basic_string_view<Char> text, int base, std::size_t* used)
{
    const auto at = [&](std::size_t i) { return i < text.size() ? static_cast<char32_t>(text[i]) : U'\0'; };
    Scanned number;
    std::size_t i = 0;
    while (at(i) == U' ' || (at(i) >= U'\t' && at(i) <= U'\r'))
        ++i;
    if (at(i) == U'-' || at(i) == U'+')
        number.isNegative = at(i++) == U'-';

    const bool hasHexPrefix = at(i) == U'0' && (at(i + 1) == U'x' || at(i + 1) == U'X');
    if (base == 0)
        base = hasHexPrefix ? 16 : at(i) == U'0' ? 8 : 10;
    if (base == 16 && hasHexPrefix && DigitValue(at(i + 2), base) >= 0)
        i += 2;

    const std::size_t firstDigit = i;
    for (int digit; (digit = DigitValue(at(i), base)) >= 0; ++i) {
        if (__builtin_mul_overflow(number.magnitude, base, &number.magnitude) ||
            __builtin_add_overflow(number.magnitude, digit, &number.magnitude))
            number.magnitude = std::numeric_limits<std::uint64_t>::max();
    }
    if (used)
        *used = i == firstDigit ? 0 : i;
    return number;
}

template <typename Signed>
Signed ToSigned(Scanned number)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Signed>::max());
    return static_cast<Signed>(number.isNegative ? 0 - std::min(number.magnitude, kMax + 1)
                                                 : std::min(number.magnitude, kMax));
}

std::uint32_t ToUnsigned(Scanned number)
{
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (number.magnitude > kMax)
        return kMax;
    return static_cast<std::uint32_t>(number.isNegative ? 0 - number.magnitude : number.magnitude);
}

} // namespace

int DigitValue(char32_t character, int base)
{
    int value = -1;
    if (character >= U'0' && character <= U'9')
        value = static_cast<int>(character - U'0');
    else if (character >= U'a' && character <= U'z')
        value = static_cast<int>(character - U'a') + 10;
    else if (character >= U'A' && character <= U'Z')
        value = static_cast<int>(character - U'A') + 10;
    return value < base ? value : -1;
}

std::int32_t ParseInt(const CString& text, int base, std::size_t* used)
{
    return ToSigned<std::int32_t>(Scan(text.View(), base, used));
}

std::int32_t ParseInt(std::string_view text, int base, std::size_t* used)
{
    return ToSigned<std::int32_t>(Scan(text, base, used));
}

std::uint32_t ParseUnsigned(const CString& text, int base, std::size_t* used)
{
    return ToUnsigned(Scan(text.View(), base, used));
}

std::uint32_t ParseUnsigned(std::string_view text, int base, std::size_t* used)
{
    return ToUnsigned(Scan(text, base, used));
}

std::int64_t ParseInt64(const CString& text, int base, std::size_t* used)
{
    return ToSigned<std::int64_t>(Scan(text.View(), base, used));
}

std::optional<std::uint8_t> HexToByte(std::wstring_view digits, int base)
{
    if (digits.size() < 2 || (base != 10 && base != 16))
        return std::nullopt;
    const int high = DigitValue(digits[0], base);
    const int low = DigitValue(digits[1], base);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high * base + low);
}

} // namespace kelv
