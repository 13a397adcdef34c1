/*
 * Parses the input as a command line and checks the length limits, then writes it as an option's
 * value and expects to read it back.
 */
#include "fuzzer.h"
#include "platform/options.h"
#include "settings/command_parser.h"

using namespace kelv;

namespace {

// Whatever a value holds, a reader finds the options that were written and no others.
void CheckRoundTrip(const std::wstring& value)
{
    // P begins the name PN, so a reader that matched prefixes would confuse the two.
    const OptionText text = OptionText().Value(L"/P", value).Flag(L"/PN");
    if (!text.IsValid() || value.size() > kMaxOptionValue)
        return;
    const std::vector<CommandOption> written = {{L"P", value}, {L"PN", L""}};
    Require(CCommandParser(text.Join(L" ").View()).Options() == written);
    // Lines puts P on the first line, without PN.
    Require(ParseOptionLine(text.Lines().Split(L'\n').front().View()) == written.front());
}

} // namespace

void Fuzz(ByteSpan input)
{
    const std::wstring text = Widened(input);
    for (const CommandOption& option : CCommandParser(text).Options())
        Require(option.name.size() <= kMaxOptionName && option.value.size() <= kMaxOptionValue);
    ParseOptionLine(text);
    CheckRoundTrip(text);
}
