#include "warnings/warning_policy.h"

#include "support/rig.h"

namespace {

using namespace kelv;

TEST(CountryTable, GivesEachGroupItsRuleInEveryEdition)
{
    const struct
    {
        GEOID nation;
        CountryRule standard;
        TimingType laterTiming;
    } cases[] = {
        {161832256, {CSICDISPTYPE_2, CSICTIMETYPE_DEFAULT, false}, CSICTIMETYPE_DEFAULT},
        {122, {CSICDISPTYPE_2, CSICTIMETYPE_DEFAULT, true}, CSICTIMETYPE_DEFAULT},
        {166, {CSICDISPTYPE_3, CSICTIMETYPE_ONEWEEK, false}, CSICTIMETYPE_ONEWEEK},
        {209, {CSICDISPTYPE_6, CSICTIMETYPE_TWOMONTHS, true}, CSICTIMETYPE_DEFAULT},
        {134, {CSICDISPTYPE_2, CSICTIMETYPE_ONEDAY, true}, CSICTIMETYPE_ONEDAY},
        {45, {CSICDISPTYPE_4, CSICTIMETYPE_DEFAULT, true}, CSICTIMETYPE_DEFAULT},
        {237, {CSICDISPTYPE_2, CSICTIMETYPE_MKIWT, true}, CSICTIMETYPE_MKIWT},
        {7299303, {CSICDISPTYPE_3, CSICTIMETYPE_MKIWT, true}, CSICTIMETYPE_MKIWT},
        {2, {}, CSICTIMETYPE_DEFAULT},
        {-1, {}, CSICTIMETYPE_DEFAULT},
    };
    for (const auto& [nation, standard, laterTiming] : cases) {
        SCOPED_TRACE(nation);
        EXPECT_EQ(GetWrType(nation, CountryTable::Standard), standard);
        EXPECT_EQ(GetWrType(nation, CountryTable::Ver2),
                  (CountryRule{standard.display, laterTiming, standard.offersHelp}));
        EXPECT_EQ(GetWrType(nation, CountryTable::Ver3), (CountryRule{standard.display, laterTiming, false}));
    }
}

TEST(WarningTiming, CountsDaysSinceTheLastAcceptance)
{
    const struct
    {
        TimingType timing;
        const wchar_t* last;
        const wchar_t* today;
        bool isDue;
    } cases[] = {
        {CSICTIMETYPE_ONEWEEK, L"2024,0003,0001", L"2024,3,7", false},
        {CSICTIMETYPE_ONEWEEK, L"2024,0003,0001", L"2024,3,8", true},
        {CSICTIMETYPE_ONEWEEK, L"2024,0002,0028", L"2024,3,6", false}, // The leap day does not count.
        {CSICTIMETYPE_ONEWEEK, L"2024,0003,0025", L"2024,5,2", true},
        {CSICTIMETYPE_ONEWEEK, L"2023,0012,0030", L"2024,1,5", false},
        {CSICTIMETYPE_ONEWEEK, L"2023,0012,0030", L"2024,1,6", true},
        {CSICTIMETYPE_ONEWEEK, L"2023,0003,0010", L"2024,3,12", true}, // The same month a year later.
        {CSICTIMETYPE_ONEWEEK, L"2024,0006,0010", L"2024,3,12", false},
        {CSICTIMETYPE_ONEWEEK, L"2025,0001,0020", L"2024,3,12", true},
        {CSICTIMETYPE_TWOMONTHS, L"2024,0001,0001", L"2024,3,1", false},
        {CSICTIMETYPE_TWOMONTHS, L"2024,0001,0001", L"2024,3,2", true},
        {CSICTIMETYPE_TWOMONTHS, L"2024,0012,0031", L"2025,1,1", false}, // Another year, a day later.
        {CSICTIMETYPE_TWOMONTHS, L"2024,0001,0001", L"2024,12,31", true},
        {CSICTIMETYPE_TWOMONTHS, L"2025,0001,0001", L"2024,12,31", true},
        {CSICTIMETYPE_TWOMONTHS, L"damaged", L"2024,1,1", true},
        {CSICTIMETYPE_TWOMONTHS, L"2024,99,1", L"2024,1,2", false},
        {CSICTIMETYPE_ONEDAY, L"2024,0005,0020", L"2024,5,20", false},
        {CSICTIMETYPE_ONEDAY, L"2024,0005,0020", L"2024,5,21", true},
        {CSICTIMETYPE_ONEDAY, L"2024,0005,0020", L"2024,6,1", true},
        {CSICTIMETYPE_ONEDAY, L"2024,0005,0020", L"2025,1,1", true},
        {CSICTIMETYPE_MKIWT, L"2024,0005,0020", L"2024,5,20", true},
        {CSICTIMETYPE_DEFAULT, L"2000,0001,0001", L"2024,5,20", false},
    };
    for (const auto& [timing, last, today, isDue] : cases)
        EXPECT_EQ(CheckWrTiming(timing, ParseDate(today), ParseDate(last)), isDue)
            << timing << ": " << CString(last) << " to " << CString(today);
}

TEST(WarningTiming, DiffersBetweenTheChecksBeforeTheFirstAcceptance)
{
    const CheckDate today{2024, 3, 7};
    for (const TimingType timing : {CSICTIMETYPE_ONEWEEK, CSICTIMETYPE_ONEDAY, CSICTIMETYPE_TWOMONTHS})
        EXPECT_TRUE(CheckWrTiming(timing, today, std::nullopt));
    EXPECT_FALSE(CheckWrTiming(CSICTIMETYPE_TWOMONTHS, today, std::nullopt, {.knowsTwoMonths = false}));
    EXPECT_FALSE(CheckWrTiming(CSICTIMETYPE_DEFAULT, today, std::nullopt));
    EXPECT_TRUE(CheckWrTiming(CSICTIMETYPE_DEFAULT, today, std::nullopt, {.firstIsDue = true}));
    EXPECT_FALSE(CheckWrTiming(CSICTIMETYPE_DEFAULT, today, CheckDate{2000, 1, 1}, {.firstIsDue = true}));
}

} // namespace
