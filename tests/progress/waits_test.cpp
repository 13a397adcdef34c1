#include "progress/meter_fixture.h"

using namespace kelv;
using namespace testing;

namespace {

using Waits = rig::MeterFixture;

TEST(WaitReasons, AreChosenByUrgencyAndThenByTheLowestBit)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0},          {0x2001, 0x1},    {0x201, 0x200},
                                                             {0x1800, 0x800}, {0x3000, 0x2000}, {0x200020, 0x200000}};
    for (const auto& [reasons, first] : cases)
        EXPECT_EQ(MostUrgentWaitReason(reasons), first) << reasons;
}

TEST_F(Waits, HoldTheJobUntilTheWindowHasClearedEach)
{
    const Job job = Queue({.waitReasons = QOM_WAIT_RESETPAPER | QOM_WAIT_PANELMISMATCH});
    job.SetInformation(QOM_JOBINFO_MANUALDUPLEX, BytesOf(7));
    job.SetInformation(QOM_JOBINFO_MISMATCH, BytesOf(MismatchInfo{3, kMismatchMediaType}));
    Follow(job);
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_WAIT));
    EXPECT_EQ(window.notices.back().lParam, job.jobId);
    EXPECT_EQ(meter.GetStoredManualDuplexInfo(), 7u);
    EXPECT_EQ(meter.GetStoredMismatchInfo().wMismatchFlag, kMismatchMediaType);
    EXPECT_TRUE(meter.GetJobStatusOfFlaggedJob());

    EXPECT_EQ(meter.GetWaitReason(), QOM_WAIT_RESETPAPER);
    meter.ClearWaitReason(QOM_WAIT_RESETPAPER);
    ASSERT_TRUE(IsTold(job, L"handled 0x4"));
    EXPECT_EQ(meter.GetWaitReason(), QOM_WAIT_PANELMISMATCH);
    meter.ClearWaitReason(QOM_WAIT_PANELMISMATCH);
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_STATUS));
    EXPECT_THAT(job.Told(), ElementsAre(L"handled 0x4", L"handled 0x4000000", L"start"));
}

TEST_F(Waits, ThatNobodyCanHandleNeverReachTheWindow)
{
    meter.SetOption(WaitClear{QOM_WAIT_REEL | QOM_WAIT_BPM});
    const Job job = Follow(Queue({.waitReasons = QOM_WAIT_HANDSHAKE | QOM_WAIT_REEL | QOM_WAIT_INKSET}));
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_STATUS));
    EXPECT_EQ(window.Count(WM_PROGRESSIF_WAIT), 0);
    EXPECT_THAT(job.Told(), ElementsAre(L"handled 0x80000000", L"handled 0x40000", L"handled 0x8", L"start"));
}

TEST_F(Waits, ForSavingInkAreAnsweredByTheCommandAlone)
{
    const Job job = Follow(Queue({.waitReasons = QOM_WAIT_SELBKINKSAVE}));
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_WAIT));
    meter.SendInkSaveCommand(job.jobId, InkSaveAnswer::CompositeOnForToday);
    meter.SendInkSaveCommand(job.jobId, static_cast<InkSaveAnswer>(9));
    meter.ClearWaitReason(QOM_WAIT_SELBKINKSAVE);
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_STATUS));
    EXPECT_THAT(job.Told(), ElementsAre(L"command 16", L"start"));
}

TEST_F(Waits, EndWithTheirJobAndLeaveNoRecord)
{
    const Job job = Follow(Queue({.waitReasons = QOM_WAIT_RESETPAPER}));
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_WAIT));
    EXPECT_TRUE(meter.GetJobStatus());
    meter.CancelJob(job.jobId, kDeleteForManualDuplex);
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_STATUS));

    EXPECT_THAT(job.Told(), ElementsAre(L"reason 0xFFFF0000", L"delete"));
    EXPECT_EQ(meter.GetWaitReason(), 0u);
    EXPECT_EQ(meter.GetJobCount(), 0);
    EXPECT_FALSE(meter.GetJobStatus());
}

} // namespace
