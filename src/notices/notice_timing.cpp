/*
 * Decides whether a notice is due by comparing the time, the ink levels or a counter with what the
 * registry holds. The two usage checks only read, and tell the caller through UsageVerdict whether
 * to store the current values with the matching Set function. CheckDispTiming and
 * InquireDispNecessityPNQ write for themselves, so calling them can change a later answer. Each
 * Set function, and StopQualityNotice, returns Failed when its value could not be stored.
 */
#include "notices/notice_timing.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "notices/open_notices.h"
#include "printer/status_values.h"
#include "printer/target_key.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kInkRemain[] = L"PrintNotifyInkRemain";
constexpr wchar_t kConsumptionCounter[] = L"PrintNotifyInkConsumptionCounter";
constexpr wchar_t kQualityNoMore[] = L"PNQNoMore";
constexpr wchar_t kQualityOccasions[] = L"PrintQualityNotifyTimes";

constexpr std::uint8_t kFullLevel = 100;
constexpr std::size_t kMaxStoredLevels = 16;
constexpr std::uint8_t kFirstInkLowWarning = 0x10;
constexpr std::size_t kInkLowWarnings = 16;

// The stored number moves from 0 to 2 to 3 and stays there. Any other number found is treated like
// 3.
enum QualityOccasions : DWORD { kNoOccasionYet = 0, kOneOccasion = 2, kRegularOccasions = 3 };

// Looked up anew, as the functions that store the levels and the counter do.
bool OpenListedKey(CRegistry& key)
{
    const auto path = GetTargetPrnKey(GetApp().baseInfo.printerName);
    return path && key.Open(HKEY_CURRENT_USER, *path);
}

StoreResult ResultOfWriting(const wchar_t* valueName, bool written)
{
    if (!written)
        CNestLog(L"CPrintNotifyDlg").Write(L"%s could not be stored\n", valueName);
    return written ? StoreResult::Stored : StoreResult::Failed;
}

int ThresholdOf(std::size_t slot, const QO_PRINTER_STATUS& record, const cCommonInfo& model)
{
    // Slot 3 is matched with warning 0x13. The slot is compared with the limit before the cast, so
    // a large one cannot wrap round to another slot's warning; it gets the normal threshold.
    const bool isLow =
        slot < kInkLowWarnings && record.HasWarning(static_cast<std::uint8_t>(kFirstInkLowWarning + slot));
    return isLow ? model.InkMsgThreshold_InkLow : model.InkMsgThreshold_Normal;
}

// True when a level had to be lowered.
bool CapLevels(Bytes& levels)
{
    bool capped = false;
    // std::exchange gives back the old level, so 120 becomes 100 and sets the result, while 100
    // leaves it as it was.
    for (std::uint8_t& level : levels)
        capped |= std::exchange(level, std::min(level, kFullLevel)) > kFullLevel;
    return capped;
}

} // namespace

CRegistry OpenNoticeKey(REGSAM access)
{
    const CString& path = GetApp().baseInfo.currentUserKey;
    return path.IsEmpty() ? CRegistry() : CRegistry(HKEY_CURRENT_USER, path, CRegistry::Mode::Open, access);
}

StoreResult SetLastTimeToReg(const NoticePeriod& period, std::int64_t now)
{
    return ResultOfWriting(period.lastTimeValue,
                           OpenNoticeKey(KEY_ALL_ACCESS).SetBinaryValue(period.lastTimeValue, BytesOf(now)));
}

std::optional<std::int64_t> GetLastTimeFromReg(const NoticePeriod& period)
{
    const CRegistry key = OpenNoticeKey(KEY_READ);
    std::int64_t time = 0;
    // Only a value of exactly eight bytes is taken as a time. A stored zero counts as no time at
    // all.
    if (key.GetValueSize(period.lastTimeValue) != sizeof time ||
        !key.QueryValue(&time, sizeof time, period.lastTimeValue) || time == 0)
        return std::nullopt;
    return time;
}

bool CheckDispTiming(const NoticePeriod& period, FirstPass firstPass, std::int64_t now)
{
    if (period.m_lIntervalSec == 0)
        return true;
    const auto last = GetLastTimeFromReg(period);
    // The times are compared whole. Their difference cut to 32 bits would wrap for a stored time that lies far in the
    // past, and keep a notice from ever coming due.
    if (last ? *last < now - period.m_lIntervalSec : firstPass == FirstPass::IsDue)
        return true;
    // Reached with no time only for StartsInterval. A stored time in the future would hold the
    // notice back until the clock caught up, so it is replaced too.
    if (!last || *last > now)
        SetLastTimeToReg(period, now);
    return false;
}

UsageVerdict CheckDispTiming_InkLevel(ByteSpan levels, const QO_PRINTER_STATUS& record)
{
    const CNestLog log(L"CPrintNotifyDlg::CheckDispTiming_InkLevel");
    const CLoadDependXml* const xml = GetApp().XmlData();
    CRegistry key;
    if (!xml || !OpenListedKey(key)) {
        log.Write(L"The printer has no model data or no key\n");
        return {};
    }
    auto stored = key.QueryBinaryValue(kInkRemain);
    // With nothing to compare against, the current levels become the starting point and no notice
    // is due.
    if (!stored)
        return {.setRegistry = true};

    UsageVerdict verdict{.setRegistry = CapLevels(*stored)};
    for (std::size_t slot = 0; slot < levels.size() && !verdict.isDue; ++slot) {
        // When fewer levels are stored than given, the last stored one serves for the remaining
        // slots. The subtraction is done in int: 80 stored and 55 now gives 25, due if the
        // threshold is 20. A rise from 40 to 100 gives -60, which is never due by itself but has
        // the new levels stored.
        const int used = (*stored)[std::min(slot, stored->size() - 1)] - levels[slot];
        verdict.setRegistry |= used < 0;
        verdict.isDue = used > ThresholdOf(slot, record, xml->commonInfo);
    }
    return verdict;
}

StoreResult SetLatestInkRemain(ByteSpan levels)
{
    if (levels.empty() || levels.size() > kMaxStoredLevels)
        return ResultOfWriting(kInkRemain, false);
    // Capped in a copy, as the span is the caller's. A level above 100 in the registry would make
    // the next check see more use than there was.
    Bytes capped(levels.begin(), levels.end());
    CapLevels(capped);
    const CBaseInfo& printer = GetApp().baseInfo;
    return ResultOfWriting(kInkRemain, SetPrintNotifyInkRemain(printer.printerName, printer.portName, capped));
}

UsageVerdict CheckDispTiming_ReplyField(const QO_PRINTER_STATUS& record)
{
    const CNestLog log(L"CPrintNotifyDlg::CheckDispTiming_ReplyField");
    CRegistry key;
    if (!OpenListedKey(key)) {
        log.Write(L"The printer has no key\n");
        return {};
    }
    const DWORD stored = key.QueryDWORDValue(kConsumptionCounter);
    if (stored == CRegistry::kNoValue)
        return {.setRegistry = true};
    // A length of 0 means that the record carries no counter, which is not taken as a change. Any
    // difference counts, a lower number included, so a counter that wraps round is noticed.
    const bool hasMoved = record.inkConsumptionCounterLength != 0 && stored != record.inkConsumptionCounter;
    // A stored number above 255 cannot have come from the one-byte counter and is to be replaced
    // even if no notice is due.
    return {.isDue = hasMoved, .setRegistry = hasMoved || stored > UINT8_MAX};
}

StoreResult SetLatestReplyField(std::uint8_t counter, std::uint8_t counterLength)
{
    const CNestLog log(L"CPrintNotifyDlg::SetLatestReplyField");
    // Exactly one byte is accepted; a record without a counter must not overwrite the stored one.
    if (counterLength != sizeof counter) {
        log.Write(L"assumption err:byInkConsumptionCounterLen=[%d]\n", counterLength);
        return StoreResult::Failed;
    }
    const CBaseInfo& printer = GetApp().baseInfo;
    return ResultOfWriting(kConsumptionCounter,
                           SetNotifyRegValue(printer.printerName, printer.portName, kConsumptionCounter, counter));
}

std::optional<bool> InquireDispNecessityPNQ(DWORD flags, std::int64_t now)
{
    if (flags != kQualityNoticeFlags)
        return std::nullopt;
    // Asked before anything is counted, so occasions no longer add up once the user has declined.
    if (OpenNoticeKey(KEY_READ).QueryDWORDValue(kQualityNoMore, 0) != 0)
        return false;
    CRegistry key = OpenNoticeKey(KEY_READ | KEY_WRITE);
    if (!key.IsOpen())
        return std::nullopt;

    const DWORD occasions = key.QueryDWORDValue(kQualityOccasions, kNoOccasionYet);
    // Each call that gets here counts as an occasion, whatever the answer. The first stores 2 and
    // returns false, the second stores 3 and returns true, and from the third on the period
    // decides.
    key.SetDWORDValue(kQualityOccasions, occasions == kNoOccasionYet ? kOneOccasion : kRegularOccasions);
    if (occasions == kNoOccasionYet)
        return false;
    return occasions == kOneOccasion || CheckDispTiming(kQualityNoticePeriod, FirstPass::StartsInterval, now);
}

StoreResult StopQualityNotice()
{
    return ResultOfWriting(kQualityNoMore, OpenNoticeKey(KEY_ALL_ACCESS).SetDWORDValue(kQualityNoMore, 1));
}

} // namespace kelv
