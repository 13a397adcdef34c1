#include "common/known_serial_ids.h"
#include "platform/encoding.h"
#include "support/rig.h"

#include <gtest/gtest-spi.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <span>

namespace {

std::atomic<int> g_allocations{0};

} // namespace

// Counts what the whole program allocates, the library's code included.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace kelv {
namespace {

constexpr char kSerial[] = "NJ40012345";

struct MaskedText
{
    const wchar_t* text;
    const wchar_t* shown;
};

void ExpectEachMasked(std::span<const MaskedText> rows)
{
    for (const auto& row : rows)
        EXPECT_EQ(MaskKnownSerialIds(CString(row.text)), row.shown) << row.text;
}

TEST(KnownSerialIds, TheHelperFindsEachFormOfTheSampleId)
{
    // Five characters in one form make one failure.
    for (const CString& form : rig::SerialIdForms("NJ400"))
        EXPECT_NONFATAL_FAILURE(rig::ExpectNoSerialId(L"a " + form + L" b"), "NJ400");
    rig::ExpectNoSerialId(L"NJ40 2345 N J 4 0 0 1 %4E%4A%34%30");
}

TEST(KnownSerialIds, EachFormOfARememberedIdShowsOnlyItsLastFourCharacters)
{
    EXPECT_EQ(MaskKnownSerialIds(CString(L"PSN=NJ40012345")), L"PSN=NJ40012345");
    RememberSerialId(AsBytes(kSerial));
    for (const CString& form : rig::SerialIdForms()) {
        const CString masked = MaskKnownSerialIds(L"<" + form + L">");
        EXPECT_EQ(masked.GetLength(), form.GetLength() + 2) << form;
        rig::ExpectNoSerialId(masked);
        EXPECT_TRUE(masked.StartsWith(L"<*") && masked.EndsWith(L">")) << masked;
    }
    constexpr MaskedText kCases[] = {
        {L"PSN=NJ40012345&x=nj40012345", L"PSN=******2345&x=******2345"},
        {L"more=PSN%3DNj%340012345%26", L"more=PSN%3D********2345%26"},
        {L"%254e%254A40012345", L"**************2345"},
        {L"4E 4a 34 30 30 31 32 33 34 35", L"** ** ** ** ** ** 32 33 34 35"},
        {L"K_C4E4A3430303132333435.BR1", L"K_C************32333435.BR1"},
        {L"4E004A0034003000300031003200330034003500", L"************************3200330034003500"},
        {L"psn=%6E%6a%34%30%30%31%32%33%34%35 6e6a3430303132333435",
         L"psn=******************%32%33%34%35 ************32333435"},
        {L"NJ4001234 NJ40012346 NJ40O12345", L"NJ4001234 NJ40012346 NJ40O12345"},
        {L"XNJ40012345NJ40012345", L"X******2345******2345"},
    };
    ExpectEachMasked(kCases);
}

TEST(KnownSerialIds, ADumpIsMaskedAsBytesAndAsUtf16Text)
{
    RememberSerialId(AsBytes("AB12CD34EF"));
    const CString wide = L"=ab12cd34ef";
    EXPECT_EQ(AsText(MaskKnownSerialIds(AsBytes("\x01"
                                                "AB12CD34EF\xFF"))),
              "\x01******34EF\xFF");
    EXPECT_EQ(FromUtf16Bytes(MaskKnownSerialIds(Utf16Bytes(wide))), L"=******34ef");
}

// A form cut short by the end of the text is read no further than the end.
TEST(KnownSerialIds, AFormThatTheTextCutsShortIsLeftAlone)
{
    RememberSerialId(AsBytes("ODD12"));
    constexpr MaskedText kCases[] = {
        {L"ODD1", L"ODD1"},
        {L"xODD12", L"x*DD12"},
        {L"4F 44 44 31 3", L"4F 44 44 31 3"},
        {L"4F444431 32", L"**444431 32"},
        {L"%4F%44%44%31%3", L"%4F%44%44%31%3"},
        {L"%254F%2544%2544%2531%25", L"%254F%2544%2544%2531%25"},
        {L"4F00440044003100320", L"4F00440044003100320"},
    };
    ExpectEachMasked(kCases);
    constexpr std::string_view kUtf16("O\0D\0D\0"
                                      "1\0"
                                      "2",
                                      9);
    constexpr std::string_view kMasked("*\0D\0D\0"
                                       "1\0"
                                       "2",
                                       9);
    EXPECT_EQ(AsText(MaskKnownSerialIds(AsBytes(kUtf16))), kMasked);
}

TEST(KnownSerialIds, KeepsOnlyWhatCanBeAnId)
{
    const struct
    {
        std::string_view id;
        bool isKept;
    } kCases[] = {
        {"1234", false},
        {std::string_view("\0NJ40012345", 11), false},
        {"0000000000", false},
        {"NJ40 12345", false},
        {"NJ4\xC9"
         "0012345",
         false},
        {"123456789012345678901234567890123", false},
        {std::string_view("  CX77731234  \0junk", 19), true},
        {"12345", true},
    };
    for (const auto& row : kCases) {
        RememberSerialId(AsBytes(row.id));
        const CString text = ToWide(row.id);
        EXPECT_EQ(MaskKnownSerialIds(text) != text, row.isKept) << row.id;
    }
    EXPECT_EQ(MaskKnownSerialIds(CString(L"CX77731234")), L"******1234");

    // The long form of an ID begins with its short form; both are masked whole.
    RememberSerialId(AsBytes("LF0001234567ABCDEF"));
    RememberSerialId(AsBytes("LF00012345"));
    EXPECT_EQ(MaskKnownSerialIds(CString(L"LF0001234567ABCDEF LF00012345")), L"**************CDEF ******2345");
}

CString FloodId(const wchar_t* prefix, std::size_t index)
{
    return FormatText(L"%s%08d", prefix, static_cast<int>(index));
}

bool IsMasked(const CString& id)
{
    return MaskKnownSerialIds(id) != id;
}

// A device that answers with a new ID each time fills the list: each new ID is masked all the same, and the one read
// longest ago is the one forgotten.
TEST(KnownSerialIds, AFloodOfRepliedIdsForgetsTheOneReadLongestAgo)
{
    const CString readAgain = L"RR00000001";
    RememberSerialId(AsBytes(ToNarrow(readAgain)));
    constexpr std::size_t kFlood = kMaxRepliedSerialIds + 6;
    constexpr std::size_t kReadAgainAfter = 10;
    for (std::size_t index = 0; index < kFlood; ++index) {
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"ZZ", index))));
        EXPECT_TRUE(IsMasked(FloodId(L"ZZ", index))) << index;
        if (index == kReadAgainAfter)
            RememberSerialId(AsBytes(ToNarrow(readAgain)));
    }
    EXPECT_TRUE(IsMasked(readAgain));
    // The last 32 read: the ID read again, and the last 31 of the flood.
    for (std::size_t index = 0; index < kFlood; ++index)
        EXPECT_EQ(IsMasked(FloodId(L"ZZ", index)), index >= kFlood - kMaxRepliedSerialIds + 1) << index;
}

// The printer that the process watches keeps its IDs masked whatever other devices answer: its own two forms outlast
// any number of replies and another printer's new IDs, and only more printers than the limit push it out.
TEST(KnownSerialIds, APrintersOwnIdsOutlastTheIdsOfOthers)
{
    const CString printer = L"Norvo Jet 400";
    const CString shortForm = L"NJ40012345";
    const CString longForm = L"NJ40012345000001AB";
    RememberPrinterSerialId(printer, AsBytes(ToNarrow(shortForm)));
    RememberPrinterSerialId(printer, AsBytes(ToNarrow(longForm)));
    for (std::size_t index = 0; index < 2 * kMaxRepliedSerialIds; ++index) {
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"ZZ", index))));
        RememberPrinterSerialId(L"Norvo Jet 500", AsBytes(ToNarrow(FloodId(L"YY", index))));
        RememberSerialId(AsBytes(ToNarrow(shortForm)));
    }
    EXPECT_TRUE(IsMasked(shortForm));
    EXPECT_TRUE(IsMasked(longForm));
    EXPECT_EQ(MaskKnownSerialIds(longForm + L" " + shortForm), L"**************01AB ******2345");
    // The other printer keeps its first and its latest few; its others went among the replies', where the oldest are
    // forgotten.
    EXPECT_TRUE(IsMasked(FloodId(L"YY", 2 * kMaxRepliedSerialIds - 1)));
    EXPECT_TRUE(IsMasked(FloodId(L"YY", 0)));
    EXPECT_FALSE(IsMasked(FloodId(L"YY", 1)));
    EXPECT_FALSE(IsMasked(FloodId(L"ZZ", 0)));

    // A name in another case is the same printer: its new IDs leave the oldest of its latest among the replies', but
    // not the first that it gave.
    for (std::size_t index = 0; index < kSerialIdsPerPrinter; ++index)
        RememberPrinterSerialId(L"NORVO JET 400", AsBytes(ToNarrow(FloodId(L"NJ", index))));
    for (std::size_t index = 0; index < kMaxRepliedSerialIds; ++index)
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"XX", index))));
    EXPECT_EQ(MaskKnownSerialIds(longForm), L"******2345000001AB");
    EXPECT_TRUE(IsMasked(FloodId(L"NJ", 0)));

    // Of more printers than the limit, the one read longest ago goes, and its IDs stay masked among the replies' for a
    // while. A printer without a name is no printer.
    for (std::size_t index = 0; index < kMaxPrintersWithSerialIds; ++index)
        RememberPrinterSerialId(FloodId(L"Printer ", index), AsBytes(ToNarrow(FloodId(L"PP", index))));
    RememberPrinterSerialId(L"", AsBytes("NONAME0001"));
    RememberStoredSerialId(L"", AsBytes("NONAME0002"));
    EXPECT_TRUE(IsMasked(shortForm));
    EXPECT_TRUE(IsMasked(L"NONAME0001"));
    EXPECT_TRUE(IsMasked(L"NONAME0002"));
    for (std::size_t index = 0; index < kMaxRepliedSerialIds; ++index)
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"WW", index))));
    EXPECT_FALSE(IsMasked(shortForm));
    EXPECT_FALSE(IsMasked(L"NONAME0001"));
    EXPECT_FALSE(IsMasked(L"NONAME0002"));
    EXPECT_TRUE(IsMasked(FloodId(L"PP", 0)));
}

// Each status of the watched printer files its IDs again; while they are the same, that costs no allocation, also for
// a name longer than a string keeps in place and among other printers.
TEST(KnownSerialIds, FilingAPrintersKnownIdsAgainAllocatesNothing)
{
    const CString printer = L"Norvo Jet 400 Series on the second floor";
    RememberPrinterSerialId(printer, AsBytes("NJ40012345"));
    RememberPrinterSerialId(printer, AsBytes("NJ40012345000001AB"));
    RememberPrinterSerialId(L"Norvo Jet 500 Series in the hall", AsBytes("NJ50012345"));
    const int before = g_allocations.load();
    for (int poll = 0; poll < 3; ++poll) {
        RememberPrinterSerialId(printer, AsBytes("NJ40012345"));
        RememberPrinterSerialId(printer, AsBytes("NJ40012345000001AB"));
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// The printer's own replies may bring a new ID each time: they take turns in its latest places, and neither the first
// ID that it gave nor its stored copy's is pushed out while the printer is remembered. A new copy takes the old one's
// place, which then stays among the latest.
TEST(KnownSerialIds, AFloodOfAPrintersOwnIdsKeepsItsFirstAndItsStoredCopy)
{
    const CString printer = L"Norvo Jet 400";
    const CString first = L"NJ40012345";
    const CString stored = L"NJ49876543";
    const CString newerCopy = L"NJ45555555";
    RememberStoredSerialId(printer, AsBytes(ToNarrow(stored)));
    RememberPrinterSerialId(printer, AsBytes(ToNarrow(first)));
    constexpr std::size_t kFlood = 2 * (kMaxRepliedSerialIds + kSerialIdsPerPrinter);
    for (std::size_t index = 0; index < kFlood; ++index) {
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"ST", index))));
        RememberPrinterSerialId(printer, AsBytes(ToNarrow(FloodId(L"ST", index))));
    }
    EXPECT_EQ(MaskKnownSerialIds(first + L" " + stored), L"******2345 ******6543");
    for (std::size_t index = 0; index < kFlood; ++index)
        EXPECT_EQ(IsMasked(FloodId(L"ST", index)), index >= kFlood - kMaxRepliedSerialIds) << index;

    RememberStoredSerialId(printer, AsBytes(ToNarrow(newerCopy)));
    for (std::size_t index = 0; index + 1 < kSerialIdsPerPrinter; ++index)
        RememberPrinterSerialId(printer, AsBytes(ToNarrow(FloodId(L"NW", index))));
    EXPECT_TRUE(IsMasked(newerCopy));
    EXPECT_TRUE(IsMasked(stored));
    RememberPrinterSerialId(printer, AsBytes(ToNarrow(FloodId(L"NW", kSerialIdsPerPrinter - 1))));
    for (std::size_t index = 0; index < kMaxRepliedSerialIds; ++index)
        RememberSerialId(AsBytes(ToNarrow(FloodId(L"XX", index))));
    EXPECT_FALSE(IsMasked(stored));
    EXPECT_TRUE(IsMasked(first));
    EXPECT_TRUE(IsMasked(newerCopy));
}

} // namespace
} // namespace kelv
