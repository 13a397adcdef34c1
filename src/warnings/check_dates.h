#pragma once

// The dates by which the warnings are timed.

#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct CheckDate
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;

    bool operator==(const CheckDate&) const = default;
};

// The number of a day in a year of 365 days. A month that does not exist counts as January.
[[nodiscard]] int CsicDayOfYear(std::uint16_t month, std::uint16_t day);
// The days since the start of year 0 in such years, so that two dates subtract to the days between them.
[[nodiscard]] int DayNumber(CheckDate date);

// Reads "year,month,day". What is missing or no number is 0.
[[nodiscard]] CheckDate ParseDate(const CString& text);

// Today in UTC, unless the machine's test value "DebugSysTimeStr" names a date. A stored date of more than
// MAX_PATH - 1 characters counts as none, here and for the last checks.
[[nodiscard]] CheckDate GetCurrentDate();

// The values of the printer's target key that say when the user last accepted a warning of each kind.
inline constexpr wchar_t kInkLastCheck[] = L"CsicLastCheck";
inline constexpr wchar_t kBoxLastCheck[] = L"MBLastCheck";
inline constexpr wchar_t kMaintenancePartLastCheck[] = L"MainteLastCheck";

[[nodiscard]] std::optional<CheckDate> GetLastCheckDate(const wchar_t* valueName);
// Stores nothing when the printer has no target key.
void SetLastCheckDate(const wchar_t* valueName, CheckDate date);

} // namespace kelv
