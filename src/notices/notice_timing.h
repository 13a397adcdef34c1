// Whether a notice is due for the process's printer. What was seen last is kept in the printer's target key, where the
// status window, which asks, and the program that shows the notice both find it.
#pragma once

#include "common/registry.h"

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <optional>

namespace kelv {

struct QO_PRINTER_STATUS;

// That key; closed when the printer has none.
[[nodiscard]] CRegistry OpenNoticeKey(REGSAM access);

enum class StoreResult { Stored = 0, Failed = -99 };

// A notice that comes again after an interval.
struct NoticePeriod
{
    const wchar_t* lastTimeValue;
    std::int32_t m_lIntervalSec; // 0: it is always due.
};

inline constexpr std::int32_t kNoticeDaySeconds = 24 * 60 * 60;
inline constexpr NoticePeriod kPrintNoticePeriod{L"PrintNotifyLastCheck", 7 * kNoticeDaySeconds};
inline constexpr NoticePeriod kQualityNoticePeriod{L"PrintQualityNotifyLastCheck", 30 * kNoticeDaySeconds};

StoreResult SetLastTimeToReg(const NoticePeriod& period, std::int64_t now = std::time(nullptr));
[[nodiscard]] std::optional<std::int64_t> GetLastTimeFromReg(const NoticePeriod& period);

// What a check does when no time is stored yet.
enum class FirstPass { StartsInterval, IsDue };

// Whether more than the interval has passed. A clock that was set back starts the interval anew.
[[nodiscard]] bool CheckDispTiming(const NoticePeriod& period, FirstPass firstPass,
                                   std::int64_t now = std::time(nullptr));

struct UsageVerdict
{
    bool isDue = false;
    bool setRegistry = false; // The current values are to be stored even if no notice is shown.

    bool operator==(const UsageVerdict&) const = default;
};

// Whether an ink has fallen by more than the model's threshold since the stored levels.
[[nodiscard]] UsageVerdict CheckDispTiming_InkLevel(ByteSpan levels, const QO_PRINTER_STATUS& record);
// Takes 1 to 16 levels.
StoreResult SetLatestInkRemain(ByteSpan levels);

// Whether the printer's ink-consumption counter differs from the stored one.
[[nodiscard]] UsageVerdict CheckDispTiming_ReplyField(const QO_PRINTER_STATUS& record);
StoreResult SetLatestReplyField(std::uint8_t counter, std::uint8_t counterLength);

// Counts an occasion for the print-quality notice, and tells whether it is to be shown: not at the first, at the
// second, and then once in its period. Nothing for flags that it does not know, or without the printer's key.
[[nodiscard]] std::optional<bool> InquireDispNecessityPNQ(DWORD flags, std::int64_t now = std::time(nullptr));
// The user wants no more of it.
StoreResult StopQualityNotice();

} // namespace kelv
