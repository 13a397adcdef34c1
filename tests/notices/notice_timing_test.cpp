/*
 * Checks when a notice is due, judged from the time, ink levels and counter stored under the
 * printer's registry key. Each table row writes a stored value, asks for the verdict and, for
 * times, reads back what the call left behind. Times are passed in as fixed seconds, so most
 * results do not depend on the clock. The fixture has to serve the printer before it can open the
 * key.
 */
#include "notices/notice_timing.h"

#include "app/installed_printer.h"
#include "printer/target_key.h"
#include "status/status_record.h"
#include "support/rig.h"

using namespace kelv;

namespace {

constexpr std::int64_t kNow = 1'800'000'000;
// Seven days of 86,400 seconds; the month below is thirty of them.
constexpr std::int64_t kWeek = 604'800;
constexpr std::int64_t kMonth = 2'592'000;

class NoticeTiming : public testing::Test
{
protected:
    NoticeTiming()
    {
        rig::ServePrinter(standin::InstallDriver());
        // The path is filled in by serving the printer, hence the order.
        key.Open(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, KEY_ALL_ACCESS);
    }

    CRegistry key;
};

TEST_F(NoticeTiming, TheIntervalMustBeExceeded)
{
    const struct
    {
        std::int64_t stored; // 0: none
        FirstPass firstPass;
        bool isDue;
        std::int64_t storedAfter;
    } cases[] = {
        {0, FirstPass::StartsInterval, false, kNow},
        {0, FirstPass::IsDue, true, 0},
        {kNow - kWeek, FirstPass::StartsInterval, false, kNow - kWeek},
        {kNow - kWeek - 1, FirstPass::StartsInterval, true, kNow - kWeek - 1},
        {kNow + 3600, FirstPass::StartsInterval, false, kNow},
        {INT64_MIN, FirstPass::StartsInterval, true, INT64_MIN}, // Due, though the difference needs more than 32 bits.
    };
    // After exactly a week the notice is not yet due; one second more makes it so. A stored time
    // one hour ahead of now is replaced by now, which starts the interval afresh.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        key.SetBinaryValue(L"PrintNotifyLastCheck", BytesOf(row.stored));
        EXPECT_EQ(CheckDispTiming(kPrintNoticePeriod, row.firstPass, kNow), row.isDue);
        EXPECT_EQ(GetLastTimeFromReg(kPrintNoticePeriod).value_or(0), row.storedAfter);
    }
    // A time stored as a DWORD is read as none.
    key.SetDWORDValue(L"PrintNotifyLastCheck", 5);
    EXPECT_FALSE(GetLastTimeFromReg(kPrintNoticePeriod));
    // An interval of 0 is due at once, even with nothing stored and a first pass that would
    // otherwise start the interval.
    EXPECT_TRUE(CheckDispTiming({L"Absent", 0}, FirstPass::StartsInterval));
}

// The sample's thresholds are 20 points, and 5 for an ink that is low.
TEST_F(NoticeTiming, AnInkMustFallByMoreThanItsThreshold)
{
    // The first flag of a verdict says that the notice is due; the second is set where the stored
    // levels cannot be compared: none, a refilled ink, or one above 100. From 60 to 40 is a fall
    // of 20 and not enough, to 39 it is 21 and due.
    const struct
    {
        const char* name;
        Bytes stored, levels, warnings;
        UsageVerdict verdict;
    } cases[] = {
        {"nothing stored", {}, {50}, {}, {false, true}},
        {"at the threshold", {80, 60}, {60, 40}, {}, {false, false}},
        {"above it", {80, 60}, {60, 39}, {}, {true, false}},
        {"this ink is low", {80, 20}, {80, 14}, {0x11}, {true, false}},
        {"another ink is low", {80, 20}, {80, 14}, {0x10}, {false, false}},
        {"refilled", {10, 60}, {100, 60}, {}, {false, true}},
        {"the last level serves for the rest", {90, 40}, {85, 35, 19}, {}, {true, false}},
        {"a stored level above 100", {200}, {80}, {}, {false, true}},
        {"no levels", {80}, {}, {}, {false, false}},
    };
    // With three levels and two stored, the third is held against the last stored one: 40 less 19
    // is 21, above the threshold.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        key.SetBinaryValue(L"PrintNotifyInkRemain", row.stored);
        QO_PRINTER_STATUS record;
        record.warningCodes = row.warnings;
        EXPECT_EQ(CheckDispTiming_InkLevel(row.levels, record), row.verdict);
    }

    // 101 is cut to 100. The two refused calls, with 17 levels and with none, leave the stored
    // bytes as they are.
    EXPECT_EQ(SetLatestInkRemain(Bytes{7, 101}), StoreResult::Stored);
    EXPECT_EQ(SetLatestInkRemain(Bytes(17, 1)), StoreResult::Failed);
    EXPECT_EQ(SetLatestInkRemain({}), StoreResult::Failed);
    EXPECT_EQ(key.QueryBinaryValue(L"PrintNotifyInkRemain"), (Bytes{7, 100}));
}

TEST_F(NoticeTiming, TheCounterMustHaveMoved)
{
    // The reply's counter is 7 throughout. A length of 0 means that it has none, so a stored 6
    // gives no notice; a stored 300 is marked for replacement even then.
    const struct
    {
        DWORD stored;
        std::uint8_t length;
        UsageVerdict verdict;
    } cases[] = {
        {CRegistry::kNoValue, 0, {false, true}},
        {7, 1, {false, false}},
        {6, 1, {true, true}},
        {6, 0, {false, false}},
        {300, 0, {false, true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.stored << ", length " << int{row.length});
        key.SetDWORDValue(L"PrintNotifyInkConsumptionCounter", row.stored);
        QO_PRINTER_STATUS record;
        record.inkConsumptionCounterLength = row.length;
        record.inkConsumptionCounter = 7;
        EXPECT_EQ(CheckDispTiming_ReplyField(record), row.verdict);
    }

    EXPECT_EQ(SetLatestReplyField(9, 1), StoreResult::Stored);
    EXPECT_EQ(SetLatestReplyField(8, 2), StoreResult::Failed);
    EXPECT_EQ(key.QueryDWORDValue(L"PrintNotifyInkConsumptionCounter"), 9u);
}

TEST_F(NoticeTiming, TheQualityNoticeComesAtTheSecondOccasionAndThenMonthly)
{
    EXPECT_EQ(InquireDispNecessityPNQ(2, kNow), std::nullopt);
    const std::pair<std::int64_t, bool> occasions[] = {
        {kNow, false}, {kNow, true}, {kNow, false}, {kNow + kMonth, false}, {kNow + kMonth + 1, true}};
    // The calls build on one another through what is stored, so their order matters: the second at
    // kNow is due, and the next one only when more than a month has passed.
    for (const auto& [now, isDue] : occasions)
        EXPECT_EQ(InquireDispNecessityPNQ(1, now), isDue) << now;

    key.SetDWORDValue(L"PrintQualityNotifyTimes", 2);
    StopQualityNotice();
    EXPECT_EQ(InquireDispNecessityPNQ(1, kNow), false);
    EXPECT_EQ(key.QueryDWORDValue(L"PrintQualityNotifyTimes"), 2u);
}

TEST_F(NoticeTiming, WithoutAKeyNothingIsDueAndStoringFails)
{
    // The fixture's key is deleted, so the quality question has no answer, which differs from an
    // answer of false.
    DeleteTargetPrinter(GetApp().baseInfo.currentUserKey);
    EXPECT_EQ(InquireDispNecessityPNQ(1), std::nullopt);
    EXPECT_EQ(CheckDispTiming_ReplyField({}), UsageVerdict{});
    EXPECT_EQ(SetLastTimeToReg(kPrintNoticePeriod), StoreResult::Failed);
    EXPECT_EQ(SetLatestInkRemain(Bytes{1}), StoreResult::Failed);
    EXPECT_EQ(SetLatestReplyField(1, 1), StoreResult::Failed);
}

} // namespace
