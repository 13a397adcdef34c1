#include "progress/meter_fixture.h"
#include "standins/spooler/spooler.h"
#include "support/resources.h"

using namespace kelv;
using namespace testing;
using rig::WaitUntil;
namespace monitor = standin::print_monitor;
namespace spooler = standin::spooler;
using Notice = rig::NoticeWindow::Notice;

namespace {

class Meter : public rig::MeterFixture
{
protected:
    bool ShowsSheet(std::uint32_t sheet)
    {
        return WaitUntil([&] { return meter.GetJobStatus().value_or(ProgressJobInfo{}).sheets.current == sheet; });
    }
};

TEST_F(Meter, FollowsAJobFromItsFirstSheetToItsEnd)
{
    const Job job = Follow(Queue({.sheets = 2}));
    EXPECT_FALSE(meter.AddPMJob(job.jobId, 0, 77));
    EXPECT_FALSE(meter.Initialize(L"Another printer", L"LPT1:"));
    EXPECT_EQ(meter.GetGenuineJobID(job.jobId), job.spoolerId);
    EXPECT_EQ(meter.GetIdentificationID(job.spoolerId), job.jobId);
    ASSERT_TRUE(ShowsSheet(1));
    job.PrintSheet();
    ASSERT_TRUE(ShowsSheet(2));

    const ProgressJobInfo record = *meter.GetJobStatus();
    EXPECT_EQ(record.dwJobId, job.jobId);
    EXPECT_EQ(record.szDocument, L"Quarterly report.pdf");
    EXPECT_EQ(record.szMediaType, L"Plain paper");
    EXPECT_EQ(record.stProperty.iPaperSize, 9);
    EXPECT_EQ(record.progress, (JobProgress{1, 2}));
    EXPECT_EQ(record.secondsLeft, 20u);
    EXPECT_EQ(meter.GetJobHostInfo().length, 11);

    job.PrintSheet();
    meter.WaitForJobs();
    EXPECT_FALSE(meter.GetJobStatus());
    meter.Destroy();
    rig::PumpMessages();
    EXPECT_THAT(job.Told(), ElementsAre(L"start", L"end"));
    EXPECT_THAT(window.notices, AllOf(SizeIs(Ge(3u)), Each(Notice{WM_PROGRESSIF_STATUS, 0, job.jobId})));
    EXPECT_THAT(monitor::Opens(), ElementsAre(L"library: Norvo Jet 400, USB001, level 3, job 1001"));
    EXPECT_EQ(monitor::OpenHandleCount(), 0);
    EXPECT_THAT(rig::LoadedModules(), Not(Contains(monitor::kLibraryFile)));
}

TEST_F(Meter, WaitsForItsTurnAndServesAJobThatComesAfterItsThreadHasEnded)
{
    const Job foreign = Queue();
    const Job own = Follow(Queue());
    ASSERT_TRUE(WaitUntil([] { return monitor::OpenHandleCount() == 1; }));
    EXPECT_EQ(meter.GetCurrentJobID(), 0u);
    foreign.Finish();
    ASSERT_TRUE(IsTold(own, L"start"));
    EXPECT_THAT(foreign.Told(), IsEmpty());

    own.Finish();
    ASSERT_TRUE(
        WaitUntil([] { return std::ranges::count(rig::LoadedModules(), CString(monitor::kLibraryFile)) == 0; }));
    EXPECT_TRUE(IsTold(Follow(Queue()), L"start"));
}

TEST_F(Meter, SendsOnlyCommandsThatAreForTheJobAndChangeSomething)
{
    const Job job = Follow(Queue());
    const auto settle = [&] {
        rig::PumpMessages();
        return window.Gets(WM_PROGRESSIF_STATUS, window.Count(WM_PROGRESSIF_STATUS) + 2);
    };
    meter.CancelJob(job.jobId + 1, kDeleteByUser);
    ASSERT_TRUE(settle());
    meter.PauseJob(0);
    ASSERT_TRUE(WaitUntil([&] { return meter.CopyJobInfo().IsPaused(); }));
    meter.PauseJob(job.jobId);
    ASSERT_TRUE(settle());
    meter.ResumeJob(job.jobId);
    ASSERT_TRUE(IsTold(job, L"resume"));
    meter.CancelJob(job.jobId, kDeleteForReel);
    meter.WaitForJobs();

    EXPECT_THAT(job.Told(), ElementsAre(L"start", L"pause", L"resume", L"reason 0x1000000", L"delete", L"end"));
    EXPECT_THAT(spooler::Jobs(driver.printerName), IsEmpty());
}

// The window's Stop names no job, and the spooler may take the job away before the worker has passed it on.
TEST_F(Meter, DropsACommandWhoseJobEndedBeforeItWasSentInsteadOfGivingItToTheNext)
{
    const Job first = Queue();
    // Without a status of the job the worker sends no command for it.
    first.Withhold(QOM_JOBINFO_JOBSTATUS);
    Follow(first);
    const Job next = Follow(Queue());
    ASSERT_TRUE(IsTold(first, L"start"));
    meter.CancelJob(0, kDeleteByUser);
    first.Finish();
    ASSERT_TRUE(IsTold(next, L"start"));
    ASSERT_TRUE(window.Gets(WM_PROGRESSIF_STATUS, window.Count(WM_PROGRESSIF_STATUS) + 2));
    EXPECT_FALSE(next.HasEnded());
    EXPECT_EQ(meter.FindJobByJobId(next.jobId), 0);
    next.Finish();
    meter.WaitForJobs();
    EXPECT_THAT(first.Told(), ElementsAre(L"start", L"end"));
    EXPECT_THAT(next.Told(), ElementsAre(L"start", L"end"));
}

TEST_F(Meter, CutsALongNameAndDoesWithoutWhatItCannotRead)
{
    const Job job = Queue({.document = CString(L'x', 64), .secondsPerSheet = 0});
    job.SetInformation(QOM_JOBINFO_PAPERSIZE, Bytes(sizeof(JobText), 'A'));
    job.Withhold(QOM_JOBINFO_HOSTINFO);
    Follow(job);
    ASSERT_TRUE(ShowsSheet(1));

    const ProgressJobInfo record = meter.CopyJobInfo();
    EXPECT_EQ(record.szDocument, CString(L'x', 63));
    EXPECT_EQ(record.szPaperSize.GetLength(), 63);
    EXPECT_FALSE(record.secondsLeft);
    EXPECT_FALSE(record.hostInfo);
}

TEST_F(Meter, TellsTheWindowOfTheJobsStartWhatTheModelAsksFor)
{
    for (const std::string name : {"PrintNotify", "PrintQualityNotify", "WasteInkNotify", "DCInkNotify"})
        driver.ReplaceInXml(L"CommonInfo.xml", "<" + name + ">0", "<" + name + ">1");
    const Job job = Follow(Queue({.paper = {.iMediaType = -2}}));
    ASSERT_TRUE(window.Gets(WM_PRINT_WASTE_NOTIFY));
    const rig::NoticeWindow alert;
    meter.SetOption(alert.Get());
    ASSERT_TRUE(window.Gets(WM_PRINT_WASTE_NOTIFY, 2));
    job.Finish();

    ASSERT_TRUE(window.Gets(WM_DCINK_NOTIFY));
    EXPECT_THAT(window.notices, IsSupersetOf({Notice{0x422, 1, 0}, Notice{0x7E8, 4, -2}}));
    EXPECT_EQ(window.Count(WM_PRINT_NOTIFY), 1);
    EXPECT_THAT(alert.notices, AllOf(Not(IsEmpty()), Each(Field(&Notice::message, WM_PROGRESSIF_STATUS))));
}

TEST_F(Meter, FallsBackToTheDefaultLibrary)
{
    driver.SetDriverSetting(L"ProgressDllName", L"missing.dll");
    ASSERT_TRUE(IsTold(Follow(Queue()), L"start"));
    EXPECT_THAT(monitor::Opens(), ElementsAre(rig::HasText(L"level 1")));
}

TEST_F(Meter, GivesUpAJobWhoseServiceIsDownButNotTheNext)
{
    driver = standin::InstallDriver({.connection = standin::Connection::Shared});
    spooler::SetDataNumber(driver.printerName, L"EMFDespoolingSetting", 1);
    const Job emf = Queue({.dataType = L"NT EMF 1.008"});
    const Job raw = Queue();
    Follow(emf);
    meter.AddPMJob(raw.jobId, 1, raw.spoolerId);

    ASSERT_TRUE(WaitUntil([&] { return meter.FindJobByJobId(emf.jobId) < 0; }));
    emf.Finish();
    EXPECT_TRUE(IsTold(raw, L"start"));
}

TEST_F(Meter, DropsAJobThatTheSpoolerDoesNotKnowUnlessDebugging)
{
    Follow({.jobId = 5, .spoolerId = 99});
    meter.WaitForJobs();
    EXPECT_EQ(meter.GetJobCount(), 0);
    EXPECT_THAT(monitor::Opens(), IsEmpty());

    meter.SetEnableProgress(true);
    meter.AddPMJob(6, 0, 99);
    EXPECT_TRUE(WaitUntil([] { return monitor::Opens().size() >= 2; }));
    EXPECT_EQ(meter.GetJobIdAt(0), 6u);
}

TEST_F(Meter, OutlivesAnotherMeterThatEndsWhileItWaitsForItsTurn)
{
    const Job job = Follow(Queue());
    {
        const Job later = Queue();
        CProgressMeter other;
        other.Initialize(driver.printerName, driver.portName);
        other.AddPMJob(later.jobId, 0, later.spoolerId);
        ASSERT_TRUE(WaitUntil([] { return monitor::OpenHandleCount() == 2; }));
    }
    job.PrintSheet();
    EXPECT_TRUE(ShowsSheet(2));
    EXPECT_FALSE(meter.IsStopped());
}

TEST_F(Meter, EndsWhileItsWorkerIsSendingToThisThread)
{
    Follow(Queue({.waitReasons = QOM_WAIT_REMAINPAPER}));
    ASSERT_EQ(
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(rig::TimeBound(rig::kDeadline).count()), QS_SENDMESSAGE),
        WAIT_OBJECT_0);
    meter.Destroy();

    EXPECT_EQ(window.Count(WM_NOTIFY_JOBINIT), 1);
    EXPECT_TRUE(meter.IsStopped());
    EXPECT_EQ(meter.GetJobCount(), 1);
    EXPECT_EQ(monitor::OpenHandleCount(), 0);
}

} // namespace
