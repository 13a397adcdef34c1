#pragma once

#include "platform/cstring.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kelv {

// One argument of FormatText, with its type. It refers to a text without copying it.
class FormatArgument
{
public:
    struct Integer
    {
        std::uint64_t bits;
        bool isWide;
    };
    using Value = std::variant<Integer, double, std::wstring_view, std::string_view>;

    template <typename T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    FormatArgument(T number) : m_value(Integer{static_cast<std::uint64_t>(number), sizeof(T) > sizeof(std::uint32_t)})
    {
    }
    FormatArgument(double number) : m_value(number) {}
    FormatArgument(const void* pointer) : m_value(Integer{reinterpret_cast<std::uintptr_t>(pointer), true}) {}
    FormatArgument(const wchar_t* text) : m_value(std::wstring_view(text ? text : L"(null)")) {}
    FormatArgument(const char* text) : m_value(std::string_view(text ? text : "(null)")) {}
    FormatArgument(const CString& text) : m_value(text.View()) {}
    FormatArgument(const std::wstring& text) : m_value(std::wstring_view(text)) {}
    FormatArgument(const std::string& text) : m_value(std::string_view(text)) {}
    FormatArgument(std::wstring_view text) : m_value(text) {}
    FormatArgument(std::string_view text) : m_value(text) {}

    const Value& Get() const { return m_value; }

private:
    Value m_value;
};

CString FormatArguments(const wchar_t* format, std::span<const FormatArgument> arguments);

// printf's directives d i u x X o c s S p f, with flags, width and precision. The argument's own type gives its size
// and whether a text is wide or narrow (narrow is read as Latin-1), so length modifiers are accepted and ignored.
// A directive that is unknown, or whose argument is missing or of another kind, stays in the text as it was written
// and uses no argument. That makes a format from a file safe.
template <typename... Arguments>
CString FormatText(const wchar_t* format, const Arguments&... arguments)
{
    return FormatArguments(format, std::array<FormatArgument, sizeof...(Arguments)>{FormatArgument(arguments)...});
}

} // namespace kelv
