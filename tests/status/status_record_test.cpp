/*
 * Checks three promises of the status record: a new or reset one reads as "nothing reported", a
 * copy owns its lists, and the views of ink and box slots stay inside their arrays. Filled
 * supplies a record full of other values and ExpectNoStatus holds the whole expectation, so the
 * same check serves a fresh record and a reused one.
 */
#include "status/status_record.h"
#include "support/rig.h"

#include <algorithm>

namespace kelv {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Record = QO_PRINTER_STATUS;

// A record that carries something in every list and in the members whose default is not zero.
Record Filled()
{
    Record record;
    record.statusCodes = {0x00};
    record.errorCodes = {0x05, 0x10};
    record.warningCodes = {0x10, 0x4E};
    record.wasteInkCounters = {1, 2, 3};
    record.inks[0] = {.level = 40, .cartridgeCode = 0x0102, .colorCode = 3, .cartridgeSize = 1};
    record.inkLevelCount = 1;
    record.boxCount = 1;
    record.boxLevels[0] = 70;
    record.boxCounters = {{BoxCounter::kFull, 1}};
    record.inkRcCode = {.length = 1, .value = 0x0E};
    record.serialNumber.length = 2;
    record.serialNumber.bytes[0] = 'S';
    record.paperMismatch = {.form = 0, .mediaCode = 1, .sizeCode = 2, .cause = 3, .value = 4};
    // Zero is the unusual value here: the default is 8, so a Reset that cleared this member to
    // zero would still fail.
    record.bodyInfo = 0;
    record.blackPrintMode = 2;
    record.field33 = 7;
    return record;
}

// "No status" is not all zeros. Members differ in what stands for absence, so each is compared
// with its own default.
void ExpectNoStatus(const Record& record)
{
    // These two lists hold a single kNoCode entry when nothing is reported, while the lists below
    // are truly empty.
    EXPECT_THAT(record.statusCodes, ElementsAre(kNoCode));
    EXPECT_THAT(record.errorCodes, ElementsAre(kNoCode));
    EXPECT_THAT(record.warningCodes, IsEmpty());
    EXPECT_THAT(record.wasteInkCounters, IsEmpty());
    EXPECT_THAT(record.boxCounters, IsEmpty());
    EXPECT_THAT(record.jobData, IsEmpty());
    EXPECT_THAT(record.paperSettings, IsEmpty());

    EXPECT_EQ(record.inkLevelCount, 0);
    EXPECT_EQ(record.inkCodeCount, 0);
    EXPECT_EQ(record.boxCount, 0);
    // Only the last field, cartridgeSize, defaults to kNoCode; a level of 0 alone therefore
    // doesn't mark an unused slot.
    EXPECT_THAT(record.inks, Each(FieldsAre(0, 0, 0, kNoCode)));
    EXPECT_THAT(record.boxLevels, Each(kNoCode));
    EXPECT_THAT(record.serialNumber.bytes, Each(kNoCode));
    EXPECT_THAT(record.serialId.bytes, Each(kNoCode));
    EXPECT_EQ(record.serialNumber.length, 0U);

    EXPECT_EQ(record.bodyInfo, 8);
    EXPECT_EQ(record.bodyInfo2, 16);
    EXPECT_THAT(std::tie(record.textRcCode, record.field17, record.supplyDisplay, record.inkConsumptionCounter,
                         record.blackPrintMode),
                FieldsAre(kNoCode, kNoCode, kNoCode, kNoCode, kNoCode));
    EXPECT_THAT(record.paperMismatch, FieldsAre(kNoCode, kNoCode, kNoCode, kNoCode, 0));
    EXPECT_FALSE(record.field33);

    EXPECT_THAT(record.inkLogoFlags, FieldsAre(0, 0));
    EXPECT_THAT(record.boxLogoFlags, FieldsAre(0, 0));
    for (const FlagField& absent : {record.inkRcCode, record.invalidCartridgeFlags, record.boxRcCode})
        EXPECT_THAT(absent, FieldsAre(0, FlagField::kAbsent));

    EXPECT_THAT(std::tie(record.inkFlags, record.inkFlags2, record.warningFlags), FieldsAre(0, 0, 0));
    EXPECT_THAT(std::tie(record.paperErrorPlace, record.openCover, record.error55Detail, record.error2B4DDetail,
                         record.paperPath, record.inkSet, record.fatalErrorLength),
                FieldsAre(0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(record.paperRemain.reported);
    EXPECT_FALSE(record.cancelRequested);
    EXPECT_FALSE(record.hasRankField);
    EXPECT_EQ(record.mediaInfo.sourceCount, 0);
    EXPECT_FALSE(record.batteries[0].present || record.batteries[1].present);
}

TEST(StatusRecord, ANewRecordAndAResetOneCarryNoStatus)
{
    ExpectNoStatus(Record{});
    // Resetting a fresh record would pass even if Reset did nothing, so it starts from a filled
    // one.
    Record reused = Filled();
    reused.Reset();
    ExpectNoStatus(reused);
}

TEST(StatusRecord, CopiesHoldExactlyTheSourcesEntriesAndOwnThem)
{
    Record target = Filled();
    // Three codes against the source's two: assignment must replace the list, or 0x44 would be
    // left at the end.
    target.errorCodes = {0x22, 0x33, 0x44};
    // Held by pointer so that it can be destroyed before the copies are read; lists shared with
    // the source would be dangling by then.
    auto source = std::make_unique<Record>(Filled());
    source->warningCodes = {0xA0};
    target = *source;
    EXPECT_THAT(target.errorCodes, ElementsAre(0x05, 0x10));
    EXPECT_THAT(target.warningCodes, ElementsAre(0xA0));

    Record copy(*source);
    source.reset();
    EXPECT_THAT(copy.statusCodes, ElementsAre(0x00));
    EXPECT_THAT(copy.wasteInkCounters, ElementsAre(1, 2, 3));
    EXPECT_THAT(copy.boxCounters, ElementsAre(FieldsAre(BoxCounter::kFull, 1)));
    EXPECT_EQ(copy.serialNumber.bytes[0], 'S');
    EXPECT_THAT(target.wasteInkCounters, ElementsAre(1, 2, 3));
}

TEST(StatusRecord, ReportedSlotsNeverPassTheArrays)
{
    Record record;
    // The counts may claim more than the arrays hold; the views cut 200 down to the array size.
    record.inkLevelCount = 200;
    record.boxCount = 200;
    EXPECT_EQ(record.ReportedInks().size(), kMaxInkSlots);
    EXPECT_EQ(record.ReportedBoxLevels().size(), kMaxMaintenanceBoxes);
    // A new record still has its kNoCode entry, so the list is cleared to reach the case with no
    // first element.
    record.errorCodes.clear();
    EXPECT_EQ(record.FirstErrorCode(), kNoCode);
}

} // namespace
} // namespace kelv
