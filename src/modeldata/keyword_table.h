#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelv {

// A word of the model files and the value that it stands for.
template <typename Value>
struct Keyword
{
    std::wstring_view text;
    Value value;
};

// Whole words only: case and blanks count.
template <typename Value, std::size_t Count>
constexpr std::optional<Value> FindKeyword(const Keyword<Value> (&table)[Count], std::wstring_view text)
{
    for (const auto& row : table) {
        if (row.text == text)
            return row.value;
    }
    return std::nullopt;
}

} // namespace kelv
