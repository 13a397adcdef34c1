#pragma once

// Which warning about other makers' supplies a country gets, and how often.

#include "warnings/check_dates.h"

#include <windows.h>

namespace kelv {

enum DisplayType : int {
    CSICDISPTYPE_DEFAULT = 0,
    CSICDISPTYPE_2 = 1,
    CSICDISPTYPE_3 = 2,
    CSICDISPTYPE_4 = 3,
    CSICDISPTYPE_6 = 5,
};

enum TimingType : int {
    CSICTIMETYPE_DEFAULT = 0, // Only when the printer asks.
    CSICTIMETYPE_ONEWEEK = 1,
    CSICTIMETYPE_ONEDAY = 2,
    CSICTIMETYPE_MKIWT = 3, // Every time.
    CSICTIMETYPE_TWOMONTHS = 4,
};

struct CountryRule
{
    DisplayType display = CSICDISPTYPE_DEFAULT;
    TimingType timing = CSICTIMETYPE_DEFAULT;
    bool offersHelp = false;

    bool operator==(const CountryRule&) const = default;
};

// The editions of the country table. The second drops the two-month rule, and the third the help too.
enum class CountryTable { Standard, Ver2, Ver3 };

// The defaults for an unknown nation and for one that the table does not name.
[[nodiscard]] CountryRule GetWrType(GEOID nation, CountryTable table);

// What the model data file says about the warnings of the application's model.
struct WarningSwitches
{
    bool byCountry = false; // "MKIWT"
    bool fy12Form = false;  // "CsicType5DlgFY12andAfter"
    CountryTable table = CountryTable::Standard;
};
[[nodiscard]] WarningSwitches ReadWarningSwitches(const CString& modelDataFile);

// Whether a status's RC code asks for a check whatever the date: it is 0, or names one of the supplies in `mask`.
[[nodiscard]] bool RcCodeAsksForCheck(std::uint32_t rcCode, std::uint32_t mask);

// Where the checks differ in their timing.
struct TimingOptions
{
    bool firstIsDue = false;    // The default timing warns too, until a warning has been accepted.
    bool knowsTwoMonths = true; // Else that timing counts as the default one.
};

// Whether a warning is due although the printer has not asked for a check.
[[nodiscard]] bool CheckWrTiming(TimingType timing, CheckDate today, std::optional<CheckDate> lastAccepted,
                                 TimingOptions options = {});

} // namespace kelv
