#include "settings/command_parser.h"

#include "support/rig.h"

namespace kelv {

void PrintTo(const CommandOption& option, std::ostream* out)
{
    *out << CString(option.name) << '=' << CString(option.value);
}

namespace {

using namespace std::string_literals;

TEST(CommandParser, ReadsEveryFormOfTheLanguage)
{
    const std::wstring longest(kMaxOptionValue, L'x');
    const struct
    {
        std::wstring text;
        std::vector<CommandOption> options;
    } cases[] = {
        {L"", {}},
        {LR"("C:/a/b.exe" /R/S junk /p"one"  /D   "a /X b")", {{L"R"}, {L"S"}, {L"p", L"one"}, {L"D", L"a /X b"}}},
        {LR"(/P10 "a "b" /X c" /R)", {{L"P", LR"(a "b" /X c)"}, {L"R"}}},
        {LR"(/P3 "a"b" /D "/X" /R)", {{L"P", LR"(a"b)"}, {L"D", L"/X"}, {L"R"}}},
        {LR"(/P "" /D0 "" /R)", {{L"P"}, {L"D"}, {L"R"}}},
        {L"/R\n\"stray\"\n/S 12 /U", {{L"R"}, {L"S"}, {L"U"}}},
        {L"/R\0/S"s, {{L"R"}}},
        {LR"(/R /P40 "short" /S)", {{L"R"}, {L"P"}}},
        {LR"(/R /P99999999999999999999999999 "x" /S)", {{L"R"}}},
        {L"/P \"" + longest + L"\" /D \"x" + longest + L"\" /S", {{L"P", longest}}},
        {L"/R /" + std::wstring(kMaxOptionName + 1, L'N') + L" /S", {{L"R"}}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(CCommandParser(each.text).Options(), each.options) << CString(each.text);
}

TEST(CommandParser, FindsAnOptionByItsIndex)
{
    const CCommandParser parser(L"/P300 \"" + std::wstring(300, L'/') + L"\" /D \"driver\"");
    EXPECT_EQ(parser.GetOption(0), std::nullopt);
    EXPECT_EQ(parser.GetOption(1), (CommandOption{L"D", L"driver"}));
    EXPECT_EQ(parser.GetOption(2), std::nullopt);
}

TEST(CommandParser, TakesALinesValueUpToItsLastQuote)
{
    EXPECT_EQ(ParseOptionLine(LR"( /P5 "a "b"")"), (CommandOption{L"P", LR"(a "b")"}));
    EXPECT_EQ(ParseOptionLine(LR"(/P "open)"), CommandOption{L"P"});
    EXPECT_EQ(ParseOptionLine(L"/P \"" + std::wstring(kMaxOptionValue + 1, L'x') + L'"'), CommandOption{L"P"});
    EXPECT_EQ(ParseOptionLine(L"no option"), std::nullopt);
}

} // namespace
} // namespace kelv
