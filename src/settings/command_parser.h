#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the option language that platform/options.h writes: /NAME, /NAME "value" and /NAME7 "a "b" c".
namespace kelv {

inline constexpr std::size_t kMaxOptionName = 79;
inline constexpr std::size_t kMaxOptionValue = 259;

struct CommandOption
{
    std::wstring name{}; // Without its slash.
    std::wstring value{};

    bool operator==(const CommandOption&) const = default;
};

// A command line or the text of an option file. A zero character ends it.
class CCommandParser
{
public:
    CCommandParser() = default;
    explicit CCommandParser(std::wstring_view text) : m_text(text.substr(0, text.find(L'\0'))) {}

    // Nothing when there are not that many options, or the name or value of this one is too long.
    std::optional<CommandOption> GetOption(std::size_t index) const;
    // All options up to the first that GetOption refuses.
    std::vector<CommandOption> Options() const;

private:
    std::wstring m_text;
};

// The one option of a line, whose value reaches to the line's last quote. A missing or overlong value is empty.
std::optional<CommandOption> ParseOptionLine(std::wstring_view line);

} // namespace kelv
