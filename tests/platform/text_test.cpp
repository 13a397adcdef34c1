/*
 * Checks the text and byte helpers on their own: CString, FormatText, the number parsers and
 * ByteReader. Each test fixes what happens at the edges, such as a position outside the text, a
 * field without room, a directive without an argument or a read past the end. The cases share no
 * state, except that within one ByteReader test each read starts where the last successful one
 * stopped.
 */
#include "platform/byte_reader.h"
#include "platform/numbers.h"
#include "support/rig.h"

namespace kelv {
namespace {

TEST(CString, PositionsOutsideTheTextAreClamped)
{
    CString text = L"abc";
    EXPECT_EQ(text.Left(-1), L"");
    EXPECT_EQ(text.Right(9), L"abc");
    EXPECT_EQ(text.Mid(9), L"");
    EXPECT_EQ(text.Mid(-2, 2), L"ab");
    EXPECT_EQ(text.GetAt(3), L'\0');
    EXPECT_EQ(text.Find(L'a', 9), -1);
    // Delete cuts its count to what is left, so "abc" becomes "ab"; Insert then moves position 9
    // back to the end and appends.
    text.Delete(2, 9);
    text.Insert(9, L"!");
    EXPECT_EQ(text, L"ab!");
    EXPECT_EQ(CString(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(CString, ComparesTextsAndNotAddresses)
{
    const std::wstring same = L"Jet";
    EXPECT_TRUE(same.c_str() == CString(L"Jet"));
    EXPECT_TRUE(CString(L"Jet").EqualsNoCase(L"jET"));
    // By character code 'a' (97) comes after 'B' (66), so a negative result shows that case is
    // folded before the comparison.
    EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
    EXPECT_GT(CString(L"ab").CompareNoCase(L"A"), 0);
}

// The replacement contains the searched text, so a search that went over its own output again
// would never end.
TEST(CString, ReplaceDoesNotSearchWhatItPutIn)
{
    CString text = L"%a%-%a%";
    EXPECT_EQ(text.Replace(L"%a%", L"<%a%>"), 2);
    EXPECT_EQ(text, L"<%a%>-<%a%>");
    EXPECT_THAT(CString(L",a,,b").Split(L','), testing::ElementsAre(L"", L"a", L"", L"b"));
}

TEST(CString, FixedFieldsAreNeverOverrun)
{
    // The field is full and has no terminator. FromField must stop at the given 3 characters, and
    // CopyTo keeps the fourth place for the terminator, so "wxyz" is cut to "wxy" and reported as
    // false.
    wchar_t field[] = {L'a', L'b', L'c', L'd'};
    EXPECT_EQ(CString::FromField(field, 3), L"abc");
    EXPECT_FALSE(CString(L"wxyz").CopyTo(field));
    EXPECT_STREQ(field, L"wxy");
    EXPECT_TRUE(CString(L"abc").CopyTo(field));
}

TEST(FormatText, FormatsAsPrintfDoes)
{
    // An argument's own type decides its width: plain %d prints INT64_MIN whole.
    const std::pair<CString, const wchar_t*> kCases[] = {
        {FormatText(L"%s|%S|%s", L"wide", "narrow", CString(L"own")), L"wide|narrow|own"},
        {FormatText(L"%d %i %ld %u", -1, 0xFFFFFFFFu, LONG{7}, -1), L"-1 -1 7 4294967295"},
        {FormatText(L"%d %I64u", INT64_MIN, UINT64_MAX), L"-9223372036854775808 18446744073709551615"},
        {FormatText(L"%02X %08lx %#x %#x %x", BYTE{10}, 0xABCu, 255, 0, -1), L"0A 00000abc 0xff 0 ffffffff"},
        {FormatText(L"[%5u][%-4d][%04d][%.2d][%+d]", 62, 1, -5, 3, 4), L"[   62][1   ][-005][03][+4]"},
        {FormatText(L"%c%.2s%3s", L'x', L"abc", L"d"), L"xab  d"},
        {FormatText(L"%.1f %d%%", 2.25 + 0.01, 50), L"2.3 50%"},
        {FormatText(L"%p", reinterpret_cast<void*>(0x1A)), L"000000000000001A"},
    };
    for (const auto& [actual, expected] : kCases)
        EXPECT_EQ(actual, expected);
}

TEST(FormatText, ADirectiveWithoutAFittingArgumentStaysAsWritten)
{
    EXPECT_EQ(FormatText(L"%s and %s, %d", L"one"), L"one and %s, %d");
    EXPECT_EQ(FormatText(L"%s %n %*d", 5), L"%s %n %*d");
    EXPECT_EQ(FormatText(L"%ink% is low in %s, 100%", L"tray"), L"%ink% is low in tray, 100%");
    // Text that was put in is not scanned for directives again.
    EXPECT_EQ(FormatText(L"%s", L"%s%d"), L"%s%d");
    EXPECT_LE(FormatText(L"%99999999999999999999d", 1).GetLength(), 4096);
}

TEST(Numbers, FollowTheRunTimesRules)
{
    // The used count includes leading blanks and the sign: " \t+42x" gives 5. In "0xg" only the 0
    // is a number, so 1 is used.
    const struct
    {
        const char* text;
        int base;
        std::int32_t asSigned;
        std::uint32_t asUnsigned;
        std::size_t used;
    } kCases[] = {
        {" \t+42x", 10, 42, 42, 5},
        {"-1", 10, -1, UINT32_MAX, 2},
        {"- 1", 10, 0, 0, 0},
        {"0x1F", 10, 0, 0, 1},
        {"0x1F", 16, 31, 31, 4},
        {"0xg", 16, 0, 0, 1},
        {"017", 0, 15, 15, 3},
        {"80000000", 16, INT32_MAX, 0x80000000, 8},
        {"-99999999999999999999999", 10, INT32_MIN, UINT32_MAX, 24},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.text);
        // No row expects 99, so a parser that leaves the count untouched fails.
        std::size_t used = 99;
        EXPECT_EQ(ParseInt(ToWide(row.text), row.base, &used), row.asSigned);
        EXPECT_EQ(used, row.used);
        EXPECT_EQ(ParseUnsigned(row.text, row.base), row.asUnsigned);
    }
}

TEST(ByteReader, AReadPastTheEndConsumesNothing)
{
    const Bytes bytes = {1, 2, 1, 2, 3, 'a', ';'};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.LittleEndian16(), 0x0201);
    EXPECT_EQ(reader.BigEndian16(), 0x0102);
    // The next byte is 3, but only two bytes follow it. The failed reads up to the Seek leave the
    // position alone, so Byte still returns that 3.
    EXPECT_FALSE(reader.LengthPrefixed());
    EXPECT_FALSE(reader.BigEndian32());
    EXPECT_FALSE(reader.Take(SIZE_MAX));
    EXPECT_FALSE(reader.TakeUntil('?'));
    EXPECT_FALSE(reader.Seek(8));
    EXPECT_EQ(reader.Byte(), 3);
    EXPECT_EQ(AsText(*reader.TakeUntil(';')), "a");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.LengthPrefixed());
}

} // namespace
} // namespace kelv
