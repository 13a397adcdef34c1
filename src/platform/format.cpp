#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kelv {
namespace {

// No width or precision, not even one from a file, asks for more characters than this.
constexpr std::size_t kMaxField = 4096;
constexpr std::size_t kPointerDigits = 16;
constexpr std::size_t kDefaultDecimals = 6;
constexpr std::size_t kMaxWholeDigits = 310;

struct Directive
{
    std::wstring_view flags;
    std::size_t width = 0;
    std::optional<std::size_t> precision;
    wchar_t type = 0;

    bool Has(wchar_t flag) const { return flags.find(flag) != std::wstring_view::npos; }
};

// A converted argument. Zero padding goes between the prefix (sign or "0x") and the body.
struct Field
{
    std::wstring prefix;
    std::wstring body;
    bool mayPadWithZeros = false;
};

std::wstring_view TakeAnyOf(std::wstring_view& text, std::wstring_view characters)
{
    const std::wstring_view taken = text.substr(0, text.find_first_not_of(characters));
    text.remove_prefix(taken.size());
    return taken;
}

bool TakePrefix(std::wstring_view& text, std::wstring_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::size_t TakeCount(std::wstring_view& text)
{
    std::size_t count = 0;
    for (const wchar_t digit : TakeAnyOf(text, L"0123456789"))
        count = std::min(count * 10 + static_cast<std::size_t>(digit - L'0'), kMaxField);
    return count;
}

// `text` starts after the percent sign.
Directive TakeDirective(std::wstring_view& text)
{
    Directive directive;
    directive.flags = TakeAnyOf(text, L"-+ #0");
    directive.width = TakeCount(text);
    if (TakePrefix(text, L"."))
        directive.precision = TakeCount(text);
    if (!TakePrefix(text, L"I64"))
        TakeAnyOf(text, L"hlwz");
    if (!text.empty()) {
        directive.type = text.front();
        text.remove_prefix(1);
    }
    return directive;
}

std::wstring Widen(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    std::ranges::transform(text, wide.begin(), [](unsigned char c) { return static_cast<wchar_t>(c); });
    return wide;
}

std::wstring Digits(std::uint64_t value, int base, std::size_t minimum, bool upperCase)
{
    char buffer[sizeof(value) * 8];
    CString digits = Widen({buffer, std::to_chars(buffer, std::end(buffer), value, base).ptr});
    if (upperCase)
        digits.MakeUpper();
    return std::wstring(minimum - std::min(minimum, digits.View().size()), L'0').append(digits.View());
}

std::wstring Sign(const Directive& directive, bool isNegative)
{
    return isNegative ? L"-" : directive.Has(L'+') ? L"+" : directive.Has(L' ') ? L" " : L"";
}

std::optional<Field> Convert(const Directive& directive, FormatArgument::Integer number)
{
    const std::uint64_t bits = number.isWide ? number.bits : static_cast<std::uint32_t>(number.bits);
    const std::size_t minimum = directive.precision.value_or(0);
    const bool zeros = !directive.precision;
    switch (directive.type) {
    case L'd':
    case L'i': {
        const std::int64_t value = number.isWide ? static_cast<std::int64_t>(bits) : static_cast<std::int32_t>(bits);
        const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : bits;
        return Field{Sign(directive, value < 0), Digits(magnitude, 10, minimum, false), zeros};
    }
    case L'u':
        return Field{L"", Digits(bits, 10, minimum, false), zeros};
    case L'o':
        return Field{L"", Digits(bits, 8, minimum, false), zeros};
    case L'x':
    case L'X':
        return Field{directive.Has(L'#') && bits != 0 ? std::wstring{L'0', directive.type} : L"",
                     Digits(bits, 16, minimum, directive.type == L'X'), zeros};
    case L'p':
        return Field{L"", Digits(bits, 16, kPointerDigits, true)};
    case L'c':
        return Field{L"", std::wstring(1, static_cast<wchar_t>(bits))};
    default:
        return std::nullopt;
    }
}

std::optional<Field> Convert(const Directive& directive, double number)
{
    if (directive.type != L'f')
        return std::nullopt;
    const std::size_t decimals = directive.precision.value_or(kDefaultDecimals);
    std::string buffer(kMaxWholeDigits + decimals + 1, '\0');
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number < 0 ? -number : number,
                                       std::chars_format::fixed, static_cast<int>(decimals));
    return Field{Sign(directive, number < 0), Widen({buffer.data(), written.ptr}), true};
}

std::optional<Field> Convert(const Directive& directive, std::wstring_view text)
{
    if (directive.type != L's' && directive.type != L'S')
        return std::nullopt;
    return Field{L"", std::wstring(text.substr(0, directive.precision.value_or(text.size()))), true};
}

std::optional<Field> Convert(const Directive& directive, std::string_view text)
{
    return Convert(directive, std::wstring_view(Widen(text)));
}

std::wstring Pad(const Directive& directive, const Field& field)
{
    const std::size_t missing = directive.width - std::min(directive.width, field.prefix.size() + field.body.size());
    if (directive.Has(L'-'))
        return field.prefix + field.body + std::wstring(missing, L' ');
    if (directive.Has(L'0') && field.mayPadWithZeros)
        return field.prefix + std::wstring(missing, L'0') + field.body;
    return std::wstring(missing, L' ') + field.prefix + field.body;
}

} // namespace

CString FormatArguments(const wchar_t* format, std::span<const FormatArgument> arguments)
{
    std::wstring result;
    std::wstring_view rest = format ? format : L"";
    for (std::size_t percent; (percent = rest.find(L'%')) != std::wstring_view::npos;) {
        result += rest.substr(0, percent);
        rest.remove_prefix(percent + 1);
        if (TakePrefix(rest, L"%") || arguments.empty()) {
            result += L'%';
            continue;
        }

        std::wstring_view afterDirective = rest;
        const Directive directive = TakeDirective(afterDirective);
        const auto field = std::visit([&](auto value) { return Convert(directive, value); }, arguments.front().Get());
        if (!field) {
            result += L'%';
            continue;
        }
        result += Pad(directive, *field);
        rest = afterDirective;
        arguments = arguments.subspan(1);
    }
    return result.append(rest);
}

} // namespace kelv
