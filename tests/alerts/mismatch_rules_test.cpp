#include "alerts/mismatch_rules.h"

#include "support/rig.h"

namespace kelv {
namespace {

using enum MismatchKind;

constexpr std::uint8_t kPlain = 1;
constexpr std::uint8_t kA4 = 0;
constexpr std::uint8_t kA3 = 61;

PaperSource Sheet(std::uint8_t size = kA4, std::uint16_t width = 0, std::uint16_t length = 0)
{
    return {{.sourceCode = 0x0200, .mediaCode = kPlain, .sizeCode = size, .width = width, .length = length},
            0,
            true,
            0,
            true};
}

PaperSource Roll(std::uint16_t source, std::uint16_t width, bool isCurrent = false)
{
    return {{.sourceCode = source, .mediaCode = kPlain, .sizeCode = 'c', .width = width}, 0, true, 0, true, isCurrent};
}

PaperSource Empty(PaperSource entry)
{
    entry.loaded = entry.isReady = false;
    return entry;
}

template <typename Base, typename Member>
PaperSource With(PaperSource entry, Member Base::* member, int value)
{
    entry.*member = static_cast<Member>(value);
    return entry;
}

QO_PRINTER_STATUS Panel(const std::vector<PaperSource>& sources, std::uint8_t version = 4, bool stacker = false)
{
    QO_PRINTER_STATUS record;
    record.bodyInfo2 = stacker ? QO_PRINTER_STATUS::kStackerPresent : 0;
    record.mediaInfo.version = version;
    std::ranges::copy(sources, record.mediaInfo.sources.begin());
    return record;
}

constexpr std::uint32_t kAutoRoll = 0x03FF;

JobPaper A4From(std::uint32_t source, int width = 2100, std::uint32_t media = kPlain)
{
    return {.source = source,
            .media = media,
            .size = kA4,
            .extent = {.length = 2970, .width = width},
            .isAutoRoll = IsAutoRollPaperPath(source, L"03FF"),
            .dimensionsOf = [](std::uint8_t size) {
                return size == kA3 ? std::optional(PaperDimensions{2970, 4200}) : std::nullopt;
            }};
}

TEST(MismatchRules, FindTheFirstKindThatHolds)
{
    const PaperSource userMedia = With(Sheet(), &PaperSource::userMediaNumber, 3);
    const struct
    {
        const char* name;
        QO_PRINTER_STATUS panel;
        JobPaper job;
        MismatchKind expected;
        MismatchKind first = Source;
    } cases[] = {
        {"all agrees", Panel({Sheet()}), A4From(0x0200), None},
        {"the driver knows no code", Panel({}, 4, true), {}, None},
        {"no such source", Panel({Sheet()}), A4From(0x0201), Source},
        {"source 0 is an unused entry, which has no paper", Panel({Sheet()}), A4From(0), NoPaper},
        {"... from a later kind on", Panel({Sheet()}), A4From(0x0201), NoPaper, Stacker},
        {"a sheet blocks the roll", Panel({Roll(0x0300, 6100), Sheet()}), A4From(0x0300), Source},
        {"... not before version 4", Panel({Roll(0x0300, 6100), Sheet()}, 3), A4From(0x0300), None},
        {"any roll, but there is none", Panel({Empty(Sheet())}), A4From(kAutoRoll), Source},
        {"stacker", Panel({Sheet()}, 4, true), A4From(0x0200), Stacker},
        {"... not for the rear feed", Panel({With(Sheet(), &PaperSource::sourceCode, 0x0100)}, 4, true), A4From(0x0100),
         None},
        {"empty source", Panel({Empty(Sheet())}), A4From(0x0200), NoPaper},
        {"no current roll before version 4", Panel({Roll(0x0300, 6100, true)}, 3), A4From(kAutoRoll), NoPaper},
        {"the other roll stands in", Panel({Empty(Roll(0x0300, 6100, true)), Roll(0x0301, 6100)}), A4From(kAutoRoll),
         None},
        {"... also for a narrow one", Panel({Roll(0x0300, 1000, true), Roll(0x0301, 6100)}), A4From(kAutoRoll), None},
        {"... and is not asked needlessly", Panel({Roll(0x0300, 6100, true), Roll(0x0301, 1000)}), A4From(kAutoRoll),
         None},
        {"both rolls are narrow", Panel({Roll(0x0300, 1000, true), Roll(0x0301, 1000)}), A4From(kAutoRoll),
         OtherSettings},
        {"roll 5.0 mm narrower", Panel({Roll(0x0300, 2511)}), A4From(0x0300, 2561), None},
        {"roll 5.1 mm narrower", Panel({Roll(0x0300, 2049)}), A4From(0x0300), OtherSettings},
        {"roll in inches", Panel({With(Roll(0x0300, 850), &PaperSource::unit, 1)}), A4From(0x0300), None},
        {"roll in an unknown unit", Panel({With(Roll(0x0300, 6100), &PaperSource::unit, 2)}), A4From(0x0300),
         OtherSettings},
        {"custom sheet, near", Panel({Sheet('c', 2100, 2970)}), A4From(0x0200, 2140), None},
        {"custom sheet, too wide", Panel({Sheet('c', 2160, 2970)}), A4From(0x0200), OtherSettings},
        {"custom sheet, too short", Panel({Sheet('c', 2100, 2900)}), A4From(0x0200), OtherSettings},
        {"another size", Panel({Sheet(kA3)}), A4From(0x0200), OtherSettings},
        {"a size unknown to the driver", Panel({Sheet(77)}), A4From(0x0200), None},
        {"other media", Panel({Sheet()}), A4From(0x0200, 2100, 5), OtherSettings},
        {"extended media ID", Panel({With(Sheet(), &PaperSource::extendedMediaId, 900)}), A4From(0x0200, 2100, 900),
         None},
        {"user media", Panel({userMedia}), A4From(0x0200), OtherSettings},
        {"user media, any will do", Panel({userMedia}), A4From(0x0200, 2100, 252), None},
    };
    for (const auto& row : cases)
        EXPECT_EQ(FindMismatch(row.panel, row.job, row.first), row.expected) << row.name;
    std::vector<MismatchKind> tested;
    const auto hear = [&tested](MismatchKind kind) { tested.push_back(kind); };
    EXPECT_EQ(FindMismatch(Panel({Sheet()}), A4From(0x0200), NoPaper, hear), None);
    EXPECT_THAT(tested, testing::ElementsAre(NoPaper, OtherSettings)) << "from the first kind asked for on";
    tested.clear();
    EXPECT_EQ(FindMismatch(Panel({Sheet()}), A4From(0x0201), Source, hear), Source);
    EXPECT_THAT(tested, testing::ElementsAre(Source));

    EXPECT_FALSE(IsAutoRollPaperPath(kAutoRoll, L"03ff"));
    EXPECT_EQ(IsDisplayMismatchPaperSettingSub(Panel({Sheet(kA3)}), A4From(0x0200)), (PaperMatch{.size = false}));
}

TEST(MismatchRules, TellAWrongSourceFromAnEmptyOneInWhatTheMonitorReports)
{
    const struct
    {
        QO_PRINTER_STATUS panel;
        MismatchInfo reported;
        MismatchKind expected;
    } cases[] = {
        {Panel({Sheet()}), {0x0300, 7}, Source},
        {Panel({Sheet()}, 3), {0x0300, 1}, NoPaper},
        {Panel({Empty(Sheet()), Roll(0x0300, 1)}), {0x0300, 1}, NoPaper},
        {Panel({Empty(Sheet()), Roll(0x0300, 1)}), {0x0200, 1}, Source},
        {Panel({Sheet(), Empty(Roll(0x0300, 1))}), {0x0200, 1}, NoPaper},
        {Panel({}), {0x0200, 2}, OtherSettings},
        {Panel({}), {0x0200, 4}, OtherSettings},
        {Panel({}), {0x0200, 8}, None},
    };
    for (const auto& row : cases)
        EXPECT_EQ(KindOfReportedMismatch(row.panel, row.reported), row.expected) << &row - cases;
}

} // namespace
} // namespace kelv
