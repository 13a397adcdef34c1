/*
 * Drives the library through whole monitoring runs against a simulated printer, spooler and print
 * monitor. A run is started, gets a channel, is polled and is ended; the tests change the
 * printer's condition or inject faults between these steps. Results are checked in two places: in
 * what the calls return, and in the user's registry keys, where the status and the hand-over flags
 * are written. The library keeps state between calls, so tests that go through several models or
 * device IDs unload it after each one. The last tests cover jobs that print to a file, which start
 * no run, and the demo program.
 */
#include "platform/files.h"
#include "scenarios/host.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/spooler/spooler.h"
#include "support/background.h"
#include "support/child_process.h"

namespace {

using namespace rig;
namespace printer = standin::printer;
namespace spooler = standin::spooler;
using printer::Call;
using printer::Condition;
using standin::Connection;
using standin::Model;
using testing::ElementsAre;
using testing::IsEmpty;

// Preset in outputs and used for missing registry values, so that neither can be mistaken for a 0
// that was really written.
constexpr int kUntouched = Polled::kUntouched;
constexpr Polled kReady{1, FALSE, FALSE, KELV_PRINTING_NO, 1, KELV_STATUS_READY};
// A silent printer is no failure of the poll: the result stays 1 and only the status tells of the
// error.
constexpr Polled kSilent{1, FALSE, FALSE, KELV_PRINTING_UNKNOWN, 0, KELV_STATUS_COMMUNICATION_ERROR};

// The hand-over flags of the status window, the alerts, and the three mode dialogs.
std::vector<DWORD> ComStatusFlags()
{
    std::vector<DWORD> flags;
    for (const wchar_t* name : {L"ComStatus", L"ComStatus2", L"ComStatus3", L"ComStatus5pp", L"ComStatus4stck"})
        flags.push_back(UserNumber(kTargetKey, name).value_or(kUntouched));
    return flags;
}

// The parameter is the printer's connection. The shared one is expected to behave like the local
// one, with the same channel and period.
class WholeRun : public testing::TestWithParam<Connection>
{
};

TEST_P(WholeRun, FollowsThePrinterFromStartToEnd)
{
    const ReachablePrinter jet({.connection = GetParam()});
    const bool overNetwork = GetParam() == Connection::Network;
    // Set before SetDefaults, which fills the user's key from the driver's profile. The user's own
    // copy is what the test switches off later.
    jet.SetProfileKey(L"SoundNotifyEnable", 1);
    ASSERT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);

    DWORD channel = 0;
    BOOL isNetwork = kUntouched;
    ASSERT_EQ(KELV(PrGetChannel)(&channel), KELV_MONITOR_OK);
    EXPECT_EQ(channel, overNetwork ? kelv::QBCH_NETWORK : kelv::QBCH_D4);
    EXPECT_EQ(KELV(PrCheckModelID)(), KELV_MODEL_SAME);
    // PrCheckModelID has written this value while it compared the model.
    EXPECT_EQ(UserNumber(kTargetKey, L"GenQo"), 1u);
    EXPECT_EQ(KELV(PrGetTimerValue)(channel, &isNetwork), overNetwork ? 30u : 5u);
    EXPECT_EQ(isNetwork, overNetwork);
    if (jet.service)
        EXPECT_GT(jet.service->OpenConnections(), 0);

    EXPECT_EQ(Poll(), kReady);
    jet.Report(Condition::Printing);
    EXPECT_EQ(Poll(), (Polled{1, FALSE, FALSE, KELV_PRINTING_YES, 11, KELV_STATUS_PRINTING}));
    jet.Report(Condition::PaperOut);
    EXPECT_EQ(Poll(), (Polled{1, TRUE, TRUE, KELV_PRINTING_NO, 5, KELV_STATUS_PAPER_OUT}));
    EXPECT_EQ(UserBytes(kTargetKey, L"Status"), printer::Status());
    EXPECT_EQ(UserNumber(kTargetKey, L"Channel"), channel);
    EXPECT_THAT(ComStatusFlags(), ElementsAre(1, 1, 1, 1, 1));

    jet.Report(Condition::InkLow);
    SetUserNumber(kTargetKey, L"SoundNotifyEnable", 0);
    // With the sound switched off, the third field turns FALSE while the pop-up stays. The detail
    // number is left open.
    EXPECT_THAT(Poll(), testing::FieldsAre(1, TRUE, FALSE, KELV_PRINTING_NO, testing::_, KELV_STATUS_INK_LOW));
    SetUserNumber(kNotifyKey, L"009", 0);
    EXPECT_FALSE(Poll().popUp);

    printer::Unplug();
    EXPECT_EQ(Poll(), kSilent);
    // Silence clears the first flag and the last two, while ComStatus2 and ComStatus3 keep their
    // 1.
    EXPECT_THAT(ComStatusFlags(), ElementsAre(0, 1, 1, 0, 0));
    printer::PlugIn();
    jet.Report(Condition::Ready);
    // The run recovers by itself: no new start and no new channel are needed once the printer
    // answers.
    EXPECT_EQ(Poll(), kReady);

    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
    // Without a run the poll still returns 1, so the result alone does not tell a host that a run
    // exists.
    EXPECT_EQ(Poll(), Polled{.result = 1});
}

INSTANTIATE_TEST_SUITE_P(Connections, WholeRun,
                         testing::Values(Connection::Local, Connection::Network, Connection::Shared));

TEST(MonitoringRun, NothingWorksBeforeTheStartOrWithoutAPrinter)
{
    const ReachablePrinter jet;
    EXPECT_EQ(KELV(PrReleaseRegistry)(L"", jet.driverName.c_str(), L"USB001", L"Jet 400"), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrMonitoringStart)(nullptr, jet.Name(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              KELV_MONITOR_FAILED);
    DWORD channel = kUntouched;
    EXPECT_EQ(KELV(PrGetChannel)(&channel), KELV_MONITOR_FAILED);
    // The channel is set to 0 even though the call fails.
    EXPECT_EQ(channel, 0u);
    EXPECT_EQ(KELV(PrCheckModelID)(), KELV_MODEL_UNKNOWN);
    EXPECT_EQ(KELV(PrGetTimerValue)(0, nullptr), KELV_NO_PERIOD);
    EXPECT_EQ(Poll(), Polled{.result = 1});
    // Releasing needs no run, but it does need a printer name: the same call with an empty name
    // failed above.
    EXPECT_EQ(KELV(PrReleaseRegistry)(jet.Name(), jet.driverName.c_str(), L"USB001", L"Jet 400"), KELV_MONITOR_OK);
}

TEST(MonitoringRun, HoldsOneChannelAndOneReferenceForEachStart)
{
    const ReachablePrinter jet;
    StartRun(jet);
    StartRun(jet);
    EXPECT_THAT(printer::OpenChannels(), ElementsAre(kelv::QBCH_D4));

    DWORD channel = 0;
    // The fault hits one call only. The call reports the failure, but the channel that is already
    // open stays in use and is still handed out.
    printer::Inject(Call::OpenChannel, {.result = kelv::QBER_FAILED, .times = 1});
    EXPECT_EQ(KELV(PrGetChannel)(&channel), KELV_MONITOR_FAILED);
    EXPECT_EQ(channel, kelv::QBCH_D4);
    EXPECT_EQ(Poll(), kReady);

    // Two starts hold two references: the first end leaves one and releases nothing, and the
    // second drops the last and releases the module once.
    for (const int releases : {0, 1, 2}) { // The third end has no run: it starts and releases the module for itself.
        EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
        EXPECT_EQ(printer::CallCount(Call::Release), releases);
    }
    StartRun(jet);
    EXPECT_EQ(Poll(), kReady);
    EXPECT_EQ(printer::CallCount(Call::Release), 2);
}

TEST(MonitoringRun, FailsWhileTheModuleDoesNotStart)
{
    const ReachablePrinter jet;
    // No number of times is given, so the fault stands until it is cleared. The end fails as well,
    // since without a run it has to start the module itself.
    printer::Inject(Call::Initialize, {.result = kelv::QBER_FAILED});
    EXPECT_EQ(StartMonitoring(jet), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_FAILED);
    printer::ClearFault(Call::Initialize);
    StartRun(jet);
    EXPECT_EQ(Poll(), kReady);
}

TEST(MonitoringRun, ComparesTheModelWithoutCase)
{
    const ReachablePrinter jet;
    // Each row gives the device ID, the expected match and the GenQo value. The third shows that
    // the two are independent: the model is the same, yet GenQo is 0. The last one names the model
    // and still counts as unknown.
    const std::tuple<std::string, int, DWORD> cases[] = {{printer::MakeDeviceId("JET 400"), KELV_MODEL_SAME, 1},
                                                         {printer::MakeDeviceId("Jet 500"), KELV_MODEL_OTHER, 0},
                                                         {printer::MakeDeviceId("Jet 400", "D4"), KELV_MODEL_SAME, 0},
                                                         {"CMD:GENQO;MDL:Jet 400", KELV_MODEL_UNKNOWN, 0}};
    for (const auto& [deviceId, match, genQo] : cases) {
        SCOPED_TRACE(deviceId);
        printer::SetDeviceId(deviceId);
        StartRun(jet);
        // Overwritten first, so that an expected 0 must have been written by this check and not be
        // left from an earlier row.
        SetUserNumber(kTargetKey, L"GenQo", kUntouched);
        EXPECT_EQ(KELV(PrCheckModelID)(), match);
        EXPECT_EQ(UserNumber(kTargetKey, L"GenQo"), genQo);
        KELV(PrMonitoringEnd)();
        UnloadKelv(); // It keeps the first device ID that it reads.
    }
}

TEST(MonitoringRun, TakesThePeriodFromTheDriverOrElseFromTheResources)
{
    const ReachablePrinter jet({.connection = Connection::Network});
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);
    const auto period = [](DWORD channel) { return KELV(PrGetTimerValue)(channel, nullptr); };

    EXPECT_EQ(period(0), 5u) << "without a channel, the connection passes for a local one";
    EXPECT_EQ(period(kelv::QBCH_D4), KELV_NO_PERIOD) << "not on offer";
    // Only the number before the comma counts, so "45,2" gives 45. A setting of 0 gives no period
    // at all.
    jet.SetDriverSetting(L"NetworkMonitoringTimer", L"45,2");
    EXPECT_EQ(period(kelv::QBCH_NETWORK), 45u);
    jet.SetDriverSetting(L"NetworkMonitoringTimer", L"0");
    EXPECT_EQ(period(kelv::QBCH_NETWORK), KELV_NO_PERIOD);

    jet.RemoveDriverSetting(L"NetworkMonitoringTimer");
    // From here on a channel is open, which changes the answer for channel 0 from 5 to 12.
    KELV(PrGetChannel)(nullptr);
    EXPECT_EQ(period(kelv::QBCH_NETWORK), 36u);
    EXPECT_EQ(period(0), 12u);
}

TEST(MonitoringRun, IsNotTakenOverByAQuestionAboutAnotherPrinter)
{
    standin::InstallDriver({.printerName = L"Spare"});
    const ReachablePrinter jet;
    StartRun(jet);
    BYTE* reply = nullptr;
    EXPECT_GT(KELV(PrGetPrinterStatus)(L"Spare", &reply), 0);
    // The reply belongs to the library and goes back through its own release call.
    KELV(PrReleasePrinterStatus)(reply);
    EXPECT_EQ(Poll(), kReady);
    EXPECT_EQ(UserBytes(kTargetKey, L"Status"), printer::Status());
}

TEST(MonitoringRun, ASecondStartForAnotherPrinterSucceedsAndGoesOnWatchingTheFirst)
{
    // Installed first, because the printer installed last decides which model is simulated.
    const auto studio = standin::InstallDriver({.model = standin::Model::LargeFormat, .printerName = L"Studio"});
    const ReachablePrinter jet; // The simulated printer is a Jet 400 from here on.
    StartRun(jet);
    EXPECT_EQ(StartMonitoring(studio), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_OK);
    // A run that had moved to the large-format printer would not match the simulated Jet 400 here.
    EXPECT_EQ(KELV(PrCheckModelID)(), KELV_MODEL_SAME);
    EXPECT_EQ(Poll(), kReady);
    EXPECT_EQ(UserBytes(kTargetKey, L"Status"), printer::Status());
}

TEST(Polling, TranslatesTheModulesAnswersToEitherRead)
{
    const ReachablePrinter jet;
    StartRun(jet);
    const std::pair<int, Polled> cases[] = {
        {0, {0, 0, 0, 0, 0, kUntouched}}, {-17, {-1, 0, 0, 0, 0, kUntouched}}, {-5, kSilent}};
    for (const auto& [answer, expected] : cases) {
        // A poll can read the status twice. Skipping 0 or 1 calls puts the answer in the first or
        // the second read, and both must be translated alike.
        for (const int skip : {0, 1}) {
            printer::Inject(Call::GetStatus, {.result = answer, .skip = skip});
            EXPECT_EQ(Poll(), expected) << "answer " << answer << " to read " << skip + 1;
        }
    }
    // The module claims to need a buffer of INT_MAX bytes; the poll reports silence instead of
    // failing.
    printer::Inject(Call::GetStatus, {.result = kelv::QBER_BUFFERSIZE, .size = INT_MAX});
    EXPECT_EQ(Poll(), kSilent);
    // An access violation inside the module must not reach the host, which sees a silent printer.
    printer::Inject(Call::GetStatus, {.raise = printer::Raise::AccessViolation});
    EXPECT_EQ(Poll(), kSilent);
    // The fault would otherwise keep the module from ever returning the malformed status set next.
    printer::ClearFault(Call::GetStatus);
    printer::SetStatus(kelv::AsBytes("not a status"));
    EXPECT_EQ(Poll(), kSilent);
    EXPECT_THAT(UserBytes(kTargetKey, L"Status"), IsEmpty());
}

TEST(Polling, TellsWhyThePrinterIsSilent)
{
    const ReachablePrinter jet;
    // Only the start is made, without PrGetChannel, so the first polls have no channel to read
    // from.
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);
    const auto flags = ComStatusFlags();
    EXPECT_EQ(Poll(), kSilent);
    EXPECT_EQ(ComStatusFlags(), flags) << "a run without a channel writes nothing";
    SetUserNumber(kTargetKey, L"ComStatus", 3);
    EXPECT_NE(Poll(1).simple, DWORD{KELV_STATUS_UNAVAILABLE}) << "the host has seen another model";

    KELV(PrGetChannel)(nullptr);
    EXPECT_EQ(Poll(), kReady);
    printer::Inject(Call::GetStatus, {.result = -5});
    // The flag passed to Poll turns the same failure into another status, and the affected
    // hand-over flags become 4 instead of 0.
    EXPECT_EQ(Poll(1).simple, DWORD{KELV_STATUS_UNAVAILABLE});
    EXPECT_THAT(ComStatusFlags(), ElementsAre(4, 1, 1, 4, 4));

    // One failing read is enough to make the whole poll report the failure, so the fault is
    // limited to a single call.
    const auto simpleAfterOneFailure = [] {
        printer::Inject(Call::GetStatus, {.result = -5, .times = 1});
        return Poll().simple;
    };
    SetUserNumber(kNotifyKey, L"017", 1);
    spooler::InstallPrinter({.name = L"Laser", .driver = L"Another driver"});
    EXPECT_EQ(simpleAfterOneFailure(), kSilent.simple);
    // Only a second printer with the same driver makes the status "wrong printer"; the one with
    // another driver above changed nothing. Item 017 must be on as well.
    spooler::InstallPrinter({.name = L"Jet (copy 1)", .driver = jet.driverName});
    EXPECT_EQ(simpleAfterOneFailure(), DWORD{KELV_STATUS_WRONG_PRINTER});
    SetUserNumber(kNotifyKey, L"017", 0);
    EXPECT_EQ(simpleAfterOneFailure(), kSilent.simple);

    SetUserNumber(kNotifyKey, L"018", 1);
    // Item 017 is off by now, so the copy no longer decides the answer and the job in the queue
    // can.
    spooler::QueueJob(jet.printerName, {.status = JOB_STATUS_ERROR | JOB_STATUS_PRINTING});
    EXPECT_EQ(simpleAfterOneFailure(), DWORD{KELV_STATUS_JOB_CLOGGED});
}

TEST(Polling, TracesTheHostsFlagAsItWasGiven)
{
    rig::EnableTraceLog();
    const ReachablePrinter jet;
    StartRun(jet);
    for (const int flag : {0, 1, 7, -3}) {
        SCOPED_TRACE(flag);
        // Remembers the log's length, so that only the traces of this poll are searched.
        const int traced = rig::TraceLogText().GetLength();
        printer::Inject(Call::GetStatus, {.result = -5, .times = 1});
        Poll(flag);
        // The comma after the number closes it, so a flag of 1 cannot match a longer number such
        // as 10. Values such as 7 and -3 must appear unchanged, not reduced to 0 or 1.
        EXPECT_TRUE(rig::TraceLogText().Mid(traced).Contains(CString(L"iEnableGetStatusErr = ") +
                                                             std::to_wstring(flag).c_str() + L", "));
        EXPECT_TRUE(rig::TraceLogText().Mid(traced).Contains(L"PrGetStatus() : Error\n"));
    }
}

TEST(Polling, AnnouncesAStandingWarningOnce)
{
    const ReachablePrinter jet;
    StartRun(jet);
    auto warning = printer::SampleStatus(Model::Desktop);
    warning.warnings = {0x44};
    // The second round shows that the paper-out error in between makes the warning new again. The
    // error itself raises the pop-up at both polls.
    for (int round = 0; round < 2; ++round) {
        printer::SetStatus(warning.Binary());
        EXPECT_TRUE(Poll().popUp);
        EXPECT_THAT(Poll(), testing::FieldsAre(1, FALSE, FALSE, KELV_PRINTING_NO, 134, KELV_STATUS_OTHER_WARNING));
        jet.Report(Condition::PaperOut);
        EXPECT_TRUE(Poll().popUp);
        EXPECT_TRUE(Poll().popUp);
    }
}

TEST(ModelQueries, DescribeTheMonitoredModel)
{
    const std::tuple<Model, int, UINT, UINT> cases[] = {{Model::Desktop, 400, 0, 0}, {Model::LargeFormat, 9000, 8, 1}};
    for (const auto& [model, type, firstInk, secondInk] : cases) {
        // The ReachablePrinter is a temporary and gone after this statement; the calls below work
        // without it.
        StartRun(ReachablePrinter({.model = model}));
        EXPECT_EQ(Poll(), kReady);
        UINT first = kUntouched;
        UINT second = kUntouched;
        EXPECT_EQ(KELV(GetPrinterTypeID)(), type);
        EXPECT_EQ(KELV(GetCountryID)(), KELV_COUNTRY_NONE) << "only the model profile's readers learn the region";
        EXPECT_EQ(KELV(GetInkGrayOut)(), 32);
        EXPECT_EQ(KELV(GetPrinterModel)(), 0);
        EXPECT_TRUE(KELV(GetInkSelectNumber)(&first, &second));
        EXPECT_EQ(std::pair(first, second), std::pair(firstInk, secondInk));
        KELV(PrMonitoringEnd)();
        // The next model needs a fresh library, which would otherwise keep the device ID of this
        // one.
        UnloadKelv();
    }
}

TEST(Defaults, AreWrittenByTheDriversOwnLibraryWhenAPrinterGetsItsKey)
{
    const ReachablePrinter jet;
    jet.SetProfileKey(L"TrayIconEnable", 1);
    // No SetDefaults here: the start itself creates the printer's key and fills it.
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);
    EXPECT_EQ(kelv::FromUtf16Bytes(UserBytes(kTargetKey, L"Name")), jet.Name());
    EXPECT_EQ(kelv::FromUtf16Bytes(UserBytes(kTargetKey, L"DriverName")), jet.driverName.c_str());
    EXPECT_EQ(kelv::FromUtf16Bytes(UserBytes(kTargetKey, L"ModelID")), L"Jet 400");
    EXPECT_EQ(UserNumber(kTargetKey, L"TrayIconEnable"), 1u);
    EXPECT_EQ(UserNumber(kTargetKey, L"GroupingTrayIcon"), 0u);
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 1u);
}

TEST(Defaults, KeepTheUsersItemsAndYieldToTheDriversSwitchesWhenAnItemIsAdded)
{
    const ReachablePrinter jet;
    jet.SetProfileKey(L"TrayIconEnable", 1);
    const auto disable = [&](const kelv::Bytes& record) {
        spooler::SetDataBytes(jet.printerName, L"QO_DISABLE_KELVFUNC", record);
    };
    // Reads the three items that the driver can switch off. IoEnablePopup does not exist until a
    // switch has been applied, hence the nullopt in allOn.
    const auto switches = [] {
        return std::tuple(UserNumber(kNotifyKey, L"012"), UserNumber(kTargetKey, L"TrayIconEnable"),
                          UserNumber(kTargetKey, L"IoEnablePopup"));
    };
    const auto allOn = testing::FieldsAre(1u, 1u, std::nullopt);

    disable({2, 1, 1, 1, 1, 1, 0xFF, 0xFF});
    EXPECT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    EXPECT_THAT(switches(), allOn) << "nothing is disabled";

    // Differs from the first record in three places: two bytes are 0, and 0xFE has its lowest bit
    // cleared.
    disable({2, 1, 1, 1, 0, 0, 0xFE, 0xFF});
    SetUserNumber(kNotifyKey, L"009", 0);
    EXPECT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 0u);
    EXPECT_THAT(switches(), allOn) << "no item was added";

    // Removing one item makes the next SetDefaults add it again, and adding an item is what brings
    // the driver's switches into force.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kNotifyKey, L"013");
    EXPECT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    EXPECT_THAT(switches(), testing::FieldsAre(0u, 0u, 0u));
    EXPECT_EQ(UserNumber(kNotifyKey, L"013"), 1u);

    // The switches that a short record lacks count as off.
    disable({2, 1, 1});
    // Puts 012 back to 1 and removes IoEnablePopup, so the zeros expected for them must be written
    // anew.
    SetUserNumber(kNotifyKey, L"012", 1);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kTargetKey, L"IoEnablePopup");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kNotifyKey, L"013");
    EXPECT_EQ(SetDefaults(jet), KELV_MONITOR_OK);
    EXPECT_THAT(switches(), testing::FieldsAre(0u, 0u, 0u)) << "a record that is cut short";
    // With the full record above, the item came back as 1; here its switch is missing, so it comes
    // back as 0.
    EXPECT_EQ(UserNumber(kNotifyKey, L"013"), 0u);

    jet.RemoveProfileKey(L"ITEMNUM");
    EXPECT_EQ(SetDefaults(jet), KELV_DEFAULTS_WITHOUT_ITEMS);
    EXPECT_EQ(KELV(PrSetRegDefaultValue)(L"Another", L"Driver", L"LPT1:", L"Model", nullptr), KELV_MONITOR_FAILED);
}

// A job record as a host would lay it out.
struct JobRecord
{
    JobRecord(DWORD jobId, DWORD genuineJobId)
    {
        // The IDs are stored as decimal text. The longest, 4294967295, has ten digits and fits the
        // twelve characters with its terminating null.
        kelv::FormatText(L"%u", jobId).CopyTo(ids[0]);
        kelv::FormatText(L"%u", genuineJobId).CopyTo(ids[1]);
    }

    // The table offset is the size of the head, so the items must follow it directly. The flags
    // get a size but no offset, so the order of the members is part of the layout.
    JobInfoBlob head{sizeof(JobRecord), sizeof(head), sizeof(items), sizeof(ids[0]), 2, sizeof(flags)};
    // Offsets count from the start of the record, not from the table.
    JobInfoItem items[2]{{offsetof(JobRecord, ids[0]), sizeof(ids[0]), KELV_JOB_ITEM_ID},
                         {offsetof(JobRecord, ids[1]), sizeof(ids[1]), KELV_JOB_ITEM_GENUINE_ID}};
    BYTE flags[4]{1, KELV_JOB_FLAG_FILE_OUTPUT};
    wchar_t ids[2][12]{};
};

TEST(FileJob, IsWaitedForAndStartsNoRun)
{
    const ReachablePrinter jet;
    const auto job = standin::print_monitor::StartJob(jet.printerName);
    const JobRecord record(job.jobId, job.spoolerId);
    // The start blocks until the job is over, so it runs in the background while the test plays
    // the print monitor.
    Background start([&] { return StartMonitoring(jet, &record.head); });

    ASSERT_TRUE(WaitUntil([&] { return !job.Told().empty(); }));
    job.RaiseWait(0x1);
    ASSERT_TRUE(WaitUntil([&] { return job.PendingWaits() == 0; })) << "nobody is there to be asked";
    EXPECT_FALSE(start.IsDone());
    job.Finish();
    // KELV_MONITOR_FAILED is the expected end here: the job was waited for, but no run exists, and
    // so there is no channel either.
    EXPECT_EQ(start.Join(), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_FAILED);
    // The wait names the driver to the print monitor, where a status window names the port.
    ASSERT_THAT(standin::print_monitor::Opens(), testing::Not(testing::IsEmpty()));
    EXPECT_THAT(standin::print_monitor::Opens()[0],
                rig::HasText(kelv::FormatText(L": %s, %s, level", jet.printerName, jet.driverName)));
}

TEST(FileJob, NeedsItsFlagAndBothIdsInsideTheRecord)
{
    const ReachablePrinter jet;
    // Each change spoils one condition, and the start must then treat the call as an ordinary one
    // and succeed. The fourth ends the record before its flags and IDs. The last uses an offset so
    // high that adding 16 to it in 32 bits gives 0, which would slip past a check of the bare sum.
    void (*const changes[])(JobRecord&) = {
        [](JobRecord& record) { record.flags[1] = 0; },
        [](JobRecord& record) { record.items[1].type = 11; },
        [](JobRecord& record) { record.head.totalSize = 0; },
        [](JobRecord& record) { record.head.totalSize = offsetof(JobRecord, flags); },
        [](JobRecord& record) { record.head.tableOffset = record.head.itemCount = 0xFFFFFFF0; },
    };
    for (const auto& change : changes) {
        JobRecord record(1, 2);
        change(record);
        // The loop variable refers to the array element itself, so the subtraction gives the index
        // of the change.
        EXPECT_EQ(StartMonitoring(jet, &record.head), KELV_MONITOR_OK) << "change " << &change - changes;
    }
}

TEST(Demo, TheSampleHostFollowsTheStory)
{
    // The demo runs as its own process, and an exit code of 0 is all that is checked.
    EXPECT_EQ(Process(kelv::CommandLine(kelv::JoinPath(standin::BinFolder(), L"kelv_demo.exe"))).Wait(), 0);
}

} // namespace
