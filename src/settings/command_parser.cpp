#include "settings/command_parser.h"

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

constexpr std::wstring_view kEndsName = L"0123456789\t\n\r \"/";
constexpr std::size_t kNowhere = std::wstring_view::npos;

// Removes the text before the first of the characters, or all of it, and gives what was removed.
std::wstring_view TakeUntil(std::wstring_view& text, std::wstring_view characters)
{
    const std::wstring_view taken = text.substr(0, text.find_first_of(characters));
    text.remove_prefix(taken.size());
    return taken;
}

// The digits of the text as one number, which stops growing once it exceeds `limit`.
std::size_t DigitsOf(std::wstring_view text, std::size_t limit)
{
    std::size_t number = 0;
    for (const wchar_t character : text) {
        if (character >= L'0' && character <= L'9' && number <= limit)
            number = number * 10 + static_cast<std::size_t>(character - L'0');
    }
    return number;
}

struct ScannedOption
{
    std::wstring_view name{};
    std::wstring_view value{};
    std::size_t statedLength = 0;

    std::optional<CommandOption> IfItFits() const
    {
        if (name.size() > kMaxOptionName || std::max(value.size(), statedLength) > kMaxOptionValue)
            return std::nullopt;
        return CommandOption{std::wstring(name), std::wstring(value)};
    }
};

class OptionScanner
{
public:
    explicit OptionScanner(std::wstring_view text) : m_rest(text) {}

    std::optional<ScannedOption> Next()
    {
        if (!SkipPastSlash())
            return std::nullopt;
        ScannedOption option{.name = TakeUntil(m_rest, kEndsName)};
        const std::wstring_view gap = TakeUntil(m_rest, L"\n\"/");
        if (!m_rest.starts_with(L'"'))
            return option;

        std::wstring_view quoted = m_rest.substr(1);
        option.statedLength = DigitsOf(gap, std::max(quoted.size(), kMaxOptionValue));
        if (option.statedLength == 0) {
            option.value = TakeUntil(quoted, L"\n\"");
            return option;
        }
        if (option.statedLength <= quoted.size())
            option.value = quoted.substr(0, option.statedLength);
        m_rest = quoted.substr(std::min(option.statedLength, quoted.size()));
        m_followsCountedValue = true;
        return option;
    }

private:
    // To the next slash outside quotes. After a counted value quotes mean nothing, its closing one included.
    bool SkipPastSlash()
    {
        const bool quotesCount = !std::exchange(m_followsCountedValue, false);
        bool isQuoted = false;
        while (!m_rest.empty()) {
            const wchar_t character = m_rest.front();
            m_rest.remove_prefix(1);
            if (character == L'/' && !isQuoted)
                return true;
            if (character == L'"' && quotesCount)
                isQuoted = !isQuoted;
        }
        return false;
    }

    std::wstring_view m_rest;
    bool m_followsCountedValue = false;
};

} // namespace

std::optional<CommandOption> CCommandParser::GetOption(std::size_t index) const
{
    OptionScanner scanner(m_text);
    while (const auto option = scanner.Next()) {
        if (index-- == 0)
            return option->IfItFits();
    }
    return std::nullopt;
}

std::vector<CommandOption> CCommandParser::Options() const
{
    std::vector<CommandOption> options;
    OptionScanner scanner(m_text);
    while (const auto scanned = scanner.Next()) {
        auto option = scanned->IfItFits();
        if (!option)
            break;
        options.push_back(std::move(*option));
    }
    return options;
}

std::optional<CommandOption> ParseOptionLine(std::wstring_view line)
{
    const std::size_t slash = line.find(L'/');
    if (slash == kNowhere)
        return std::nullopt;
    line.remove_prefix(slash + 1);
    CommandOption option{.name = std::wstring(TakeUntil(line, kEndsName))};

    const std::size_t opening = line.find(L'"');
    const std::size_t closing = line.rfind(L'"');
    if (opening != closing && closing - opening - 1 <= kMaxOptionValue)
        option.value = line.substr(opening + 1, closing - opening - 1);
    return option;
}

} // namespace kelv
