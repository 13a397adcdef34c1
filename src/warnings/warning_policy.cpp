#include "warnings/warning_policy.h"

#include "app/application.h"
#include "platform/ini_file.h"
#include "status/status_record.h"

#include <algorithm>
#include <vector>

namespace kelv {
namespace {

constexpr int kDaysOfWeek = 7;
constexpr int kDaysOfTwoMonths = 60;

struct CountryGroup
{
    CountryRule rule;
    std::vector<GEOID> nations;
};

CountryRule StandardRule(GEOID nation)
{
    // clang-format off
    static const CountryGroup g_dwCsicWrTypeGrp[] = {
        {{CSICDISPTYPE_2, CSICTIMETYPE_DEFAULT, false},
         {12, 39, 183, 244, 161832256}},
        {{CSICDISPTYPE_2, CSICTIMETYPE_DEFAULT, true},
         {122}},
        {{CSICDISPTYPE_3, CSICTIMETYPE_ONEWEEK, false},
         {11, 18, 26, 32, 46, 51, 54, 65, 66, 72, 99, 106, 124, 166, 182, 185, 187, 192, 225, 246, 249, 273, 30967,
          31706, 161832015, 161832258}},
        {{CSICDISPTYPE_6, CSICTIMETYPE_TWOMONTHS, true},
         {3, 4, 5, 6, 7, 8, 9, 14, 17, 19, 21, 25, 28, 29, 35, 38, 41, 43, 49, 50, 57, 59, 61, 62, 67, 68, 69, 70,
          71, 73, 75, 77, 81, 84, 86, 87, 88, 89, 90, 93, 94, 98, 100, 108, 109, 110, 117, 118, 121, 125, 126, 129,
          136, 139, 140, 141, 142, 143, 145, 146, 147, 148, 149, 152, 156, 157, 159, 160, 162, 163, 164, 168, 173,
          175, 176, 177, 184, 191, 193, 196, 197, 198, 200, 203, 204, 205, 208, 209, 210, 212, 213, 214, 216, 217,
          220, 221, 223, 224, 232, 233, 234, 235, 239, 240, 241, 242, 245, 253, 254, 260, 261, 263, 264, 269, 270,
          271, 276, 306, 331, 334, 343, 15126, 19618, 10028789}},
        {{CSICDISPTYPE_2, CSICTIMETYPE_ONEDAY, true},
         {134}},
        {{CSICDISPTYPE_4, CSICTIMETYPE_DEFAULT, true},
         {45, 154}},
        {{CSICDISPTYPE_2, CSICTIMETYPE_MKIWT, true},
         {104, 151, 237}},
        {{CSICDISPTYPE_3, CSICTIMETYPE_MKIWT, true},
         {23, 27, 34, 37, 40, 42, 111, 113, 138, 165, 167, 178, 190, 201, 215, 227, 251, 7299303}},
    };
    // clang-format on
    for (const CountryGroup& group : g_dwCsicWrTypeGrp) {
        if (std::ranges::find(group.nations, nation) != group.nations.end())
            return group.rule;
    }
    return {};
}

// A date in a later year than today's is taken for a wrong one, which must not silence the warning.
bool HavePassed(int days, CheckDate today, CheckDate last)
{
    const int passed = DayNumber(today) - DayNumber(last);
    return passed >= days || (passed < 0 && today.year != last.year);
}

} // namespace

CountryRule GetWrType(GEOID nation, CountryTable table)
{
    CountryRule rule = StandardRule(nation);
    if (table != CountryTable::Standard && rule.timing == CSICTIMETYPE_TWOMONTHS)
        rule.timing = CSICTIMETYPE_DEFAULT;
    if (table == CountryTable::Ver3)
        rule.offersHelp = false;
    return rule;
}

WarningSwitches ReadWarningSwitches(const CString& modelDataFile)
{
    const CString& model = GetApp().baseInfo.modelId;
    WarningSwitches switches{.byCountry = ReadIniInt(modelDataFile, L"CSIC", L"MKIWT") == 1,
                             .fy12Form = ReadIniInt(modelDataFile, model, L"CsicType5DlgFY12andAfter") == 1};
    const int version = switches.fy12Form ? 0 : ReadIniInt(modelDataFile, model, L"NonGenuineAlertVer");
    if (version == 2)
        switches.table = CountryTable::Ver2;
    else if (version == 3)
        switches.table = CountryTable::Ver3;
    return switches;
}

bool RcCodeAsksForCheck(std::uint32_t rcCode, std::uint32_t mask)
{
    return rcCode != FlagField::kAbsent && (rcCode == 0 || (rcCode & mask) != 0);
}

// A week and two months are counted in days, for the maintenance box as for ink, and a date in the same month of a
// later year counts as long past: comparing only the fields of the dates would silence a weekly warning for a year, and
// would let a two-monthly box warning come back the day after it was accepted on New Year's Eve.
bool CheckWrTiming(TimingType timing, CheckDate today, std::optional<CheckDate> lastAccepted, TimingOptions options)
{
    if (timing == CSICTIMETYPE_DEFAULT || (timing == CSICTIMETYPE_TWOMONTHS && !options.knowsTwoMonths))
        return options.firstIsDue && !lastAccepted;
    if (timing == CSICTIMETYPE_MKIWT || !lastAccepted)
        return true;

    const CheckDate last = *lastAccepted;
    if (timing == CSICTIMETYPE_ONEDAY)
        return today.year > last.year || today.month > last.month || today.day > last.day;
    // A week is counted across months and years alike: the same month of a later year is not taken for the same week.
    if (timing == CSICTIMETYPE_ONEWEEK)
        return today.day - last.day >= kDaysOfWeek || HavePassed(kDaysOfWeek, today, last);
    return HavePassed(kDaysOfTwoMonths, today, last);
}

} // namespace kelv
