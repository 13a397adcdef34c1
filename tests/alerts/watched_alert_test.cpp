// What no sample model reaches through the status window, and the counting of failed readings.
#include "alerts/alert_periods.h"
#include "alerts/composite_date.h"
#include "alerts/panel_mismatch_dlg.h"
#include "alerts/printer_alerts.h"
#include "alerts/watched_alert_ids.h"
#include "app/installed_printer.h"
#include "app/window_scope.h"
#include "comm/detail_qb_status.h"
#include "comm/qb_messages.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "progress/progress_meter.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "support/background.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/window.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kelv {
namespace {

class WatchedAlerts : public testing::Test
{
protected:
    WatchedAlerts() : m_driver(standin::InstallDriver({.model = standin::Model::LargeFormat}))
    {
        rig::ServePrinter(m_driver);
        m_scope.emplace(CNestLog(L"test"));
        m_job = standin::print_monitor::StartJob(m_driver.printerName, {.waitReasons = QOM_WAIT_ROLLPAPERPATH});
        m_meter.Initialize(m_driver.printerName, m_driver.portName);
        m_meter.AddPMJob(m_job.jobId, 1, m_job.spoolerId);
        EXPECT_TRUE(rig::WaitUntil([&] { return m_meter.GetWaitReason() != 0; }));
    }

    int Run(CBaseWaitDlg& alert)
    {
        return alert.DoModal({QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Printer, m_driver.printerName, m_job.jobId});
    }

    // The alert's window, once it has taken over from `previous`.
    HWND NoticeWindow(HWND previous = nullptr) const
    {
        EXPECT_TRUE(rig::WaitUntil([&] { return m_meter.GetOption() != previous; }));
        return m_meter.GetOption();
    }

    void ExpectDeleted(const CString& reason) const
    {
        EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
        EXPECT_THAT(m_job.Told(), testing::Contains(reason));
    }

    standin::DriverPackage m_driver;
    std::optional<WindowScope> m_scope;
    standin::print_monitor::Job m_job;
    CProgressMeter m_meter;
};

TEST_F(WatchedAlerts, APanelMismatchWithoutAJobSaysSoInItsOwnWords)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    CPanelMismatchDlg alert(MismatchKind::Source);
    EXPECT_EQ(alert.DoModal({QOM_WAIT_PANELMISMATCH, &m_meter, NameMode::Printer, m_driver.printerName, 0}), IDOK);
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"Parameter Error"));
}

TEST_F(WatchedAlerts, APanelMismatchWithoutAModelIdDoesNotOpen)
{
    GetApp().baseInfo.modelId = L"";
    CPanelMismatchDlg alert(MismatchKind::Source);
    EXPECT_EQ(alert.DoModal({QOM_WAIT_PANELMISMATCH, &m_meter, NameMode::Printer, m_driver.printerName, m_job.jobId}),
              IDOK);
    EXPECT_EQ(m_meter.GetOption(), nullptr) << "it never had a window";
}

TEST_F(WatchedAlerts, TheInkSetAlertShowsAtOnceAndHandsTheNoticesBack)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    m_meter.SetOption(GetDesktopWindow());
    CInkSetDlg alert;
    rig::Background call([&] { return Run(alert); });
    const HWND dialog = rig::WaitForWindowShowing(L"The ink set in the printer");
    rig::Review(dialog, L"alert_ink_set");
    EXPECT_EQ(m_meter.GetOption(), dialog);

    rig::Press(dialog, IDC_INK_SET_STOP);
    EXPECT_EQ(call.Join(), IDCANCEL);
    EXPECT_EQ(m_meter.GetOption(), GetDesktopWindow());
    ExpectDeleted(L"reason 0x40000");
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"CInkSetDlg::OnStopBtn"));
}

// The controls greyed while the patch below is in place, by the dialog that holds them.
std::vector<std::pair<HWND, int>> g_greyed;
decltype(&EnableWindow) g_enableWindow = EnableWindow;

BOOL WINAPI NoteGreying(HWND window, BOOL enable)
{
    if (!enable && window)
        g_greyed.emplace_back(GetParent(window), GetDlgCtrlID(window));
    return g_enableWindow(window, enable);
}

// Stop greys the other buttons too, so that no click taken while the alert ends can answer again.
TEST_F(WatchedAlerts, EachButtonOfTheMediaCheckGreysAllThree)
{
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "EnableWindow", reinterpret_cast<void*>(NoteGreying));
    ASSERT_TRUE(patch.Former());
    for (const int button : {IDC_MEDIA_CHECK_CONTINUE, IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        g_greyed.clear();
        CMediaCheckAlertDlg alert;
        rig::Background call([&] { return Run(alert); });
        const HWND dialog = rig::WaitForWindowShowing(L"loaded paper suits");
        rig::Press(dialog, button);
        EXPECT_EQ(call.Join(), button == IDCANCEL ? IDCANCEL : IDOK);
        std::vector<int> greyed;
        for (const auto& [parent, control] : g_greyed) {
            if (parent == dialog)
                greyed.push_back(control);
        }
        EXPECT_THAT(greyed, testing::UnorderedElementsAre(IDOK, IDC_MEDIA_CHECK_CONTINUE, IDCANCEL));
    }
    ExpectDeleted(L"reason 0x20000");
}

TEST_F(WatchedAlerts, TheFourthFailedReadingEndsTheRollAlert)
{
    // A printer without data brings no notice that counts.
    standin::printer::SetStatus({});
    CRollPaperAlertDlg2 alert;
    rig::Background call([&] { return Run(alert); });
    const HWND dialog = NoticeWindow();
    for (int failures = 0; failures < 3; ++failures)
        SendMessageW(dialog, WM_RESULT_QBSTATUS, static_cast<WPARAM>(kStatusFailed), 0);
    ShowWindow(dialog, SW_SHOW);
    rig::Review(rig::WaitForWindowShowing(L"Roll paper is loaded"), L"alert_roll_paper");

    SendMessageW(dialog, WM_RESULT_QBSTATUS, static_cast<WPARAM>(kStatusFailed), 0);
    EXPECT_EQ(call.Join(), IDOK);
}

TEST_F(WatchedAlerts, EachAlertTracesItsFailedReadingsInItsOwnWords)
{
    standin::printer::SetStatus({});
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CBaseWaitDlg>()> make;
        std::vector<int> results;
        std::vector<const wchar_t*> traced;
        const wchar_t* last = nullptr; // The line of the failure that ends the alert.
    } cases[] = {
        {"tray",
         [] { return std::make_unique<CAsfTrayAlertDlg2>(); },
         {kStatusFailed, kStatusFailed},
         {L"CAsfTrayAlertDlg2::OnResultQBStatus Retry Count = 2\n"}},
        {"tray, fourth",
         [] { return std::make_unique<CAsfTrayAlertDlg2>(); },
         std::vector<int>(4, kStatusFailed),
         {L"CAsfTrayAlertDlg2::OnResultQBStatus Retry Count = 3\n"}},
        {"ink set",
         [] { return std::make_unique<CInkSetDlg2>(); },
         {kStatusFailed, kStatusFailed},
         {L"CInkSetDlg2::Registry Not Found Retry 2\n"}},
        {"ink set, fourth",
         [] { return std::make_unique<CInkSetDlg2>(); },
         std::vector<int>(4, kStatusFailed),
         {L"CInkSetDlg2::Registry Not Found Retry 3\n"},
         L"CInkSetDlg2::Registry Not Found Retry Limit Out3\n"},
        {"reel", [] { return std::make_unique<CReelWaitDlg>(); }, std::vector<int>(4, kStatusFailed), {}},
        {"single read",
         [] { return std::make_unique<CRollPaperAlertDlg>(IDD_ROLL_PAPER_ALERT); },
         {kStatusFailed, kStatusRead},
         {L"CRollPaperAlertDlg::Status/Registry Not Found Retry ",
          L"CRollPaperAlertDlg::Status(Bin)/Registry Not Found Retry "}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = rig::TraceLogText().GetLength();
        const auto alert = row.make();
        rig::Background call([&] { return Run(*alert); });
        const HWND dialog = NoticeWindow();
        for (const int result : row.results)
            SendMessageW(dialog, WM_RESULT_QBSTATUS, static_cast<WPARAM>(result), 0);
        PostMessageW(dialog, WM_PROGRESSIF_STATUS, 0, 0);
        call.Join();
        m_meter.SetOption(nullptr);
        const CString trace = rig::TraceLogText().Mid(before);
        for (const wchar_t* line : row.traced)
            EXPECT_THAT(trace, rig::HasText(line));
        EXPECT_EQ(trace.Contains(L"Retry"), !row.traced.empty());
        if (row.last)
            EXPECT_THAT(trace, rig::HasText(row.last));
        else
            EXPECT_FALSE(trace.Contains(L"Limit Out"));
    }
}

TEST_F(WatchedAlerts, EachAlertTracesItsEntryAndItsEndInItsOwnWords)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<CBaseWaitDlg>()> make;
        std::vector<const wchar_t*> traced;
        std::vector<const wchar_t*> untraced;
    } cases[] = {
        {"tray",
         [] { return std::make_unique<CAsfTrayAlertDlg2>(); },
         {L"CAsfTrayAlertDlg2::DoModal\n", L"Printer = ", L"lpMdlID = ", L"parameter error: return IDOK\n",
          L"Exit CAsfTrayAlertDlg2 destractor\n"},
         {L"dwWaitType"}},
        {"ink set",
         [] { return std::make_unique<CInkSetDlg2>(); },
         {L"Printer = ", L"parameter error"},
         {L"destractor"}},
        {"sensor",
         [] { return std::make_unique<CPwAlertDlg>(); },
         {},
         {L"CPwAlertDlg", L"Printer = ", L"parameter error", L"destractor"}},
        {"mismatch",
         [] { return std::make_unique<CPanelMismatchDlg>(MismatchKind::Source); },
         {L"Parameter Error"},
         {L"Printer = ", L"destractor"}},
        {"single read",
         [] { return std::make_unique<CRollPaperAlertDlg>(IDD_ROLL_PAPER_ALERT); },
         {L"dwWaitType = 10\n", L"uQBNTType = 1\n", L"lpPrinter = ", L"dwJobId = 0x00000000\n", L"parameter error",
          L"Exit CRollPaperAlertDlg destractor\n"},
         {L", Port = "}},
        {"photo",
         [] { return std::make_unique<CPhotoAlertDlg>(IDD_ROLL_PAPER_ALERT); },
         {L"dwWaitType = 10\n"},
         {L"destractor"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = rig::TraceLogText().GetLength();
        EXPECT_EQ(row.make()->DoModal({QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Printer, m_driver.printerName, 0}),
                  IDOK);
        const CString trace = rig::TraceLogText().Mid(before);
        for (const wchar_t* text : row.traced)
            EXPECT_THAT(trace, rig::HasText(text));
        for (const wchar_t* text : row.untraced)
            EXPECT_FALSE(trace.Contains(text)) << CString(text);
    }
}

TEST_F(WatchedAlerts, EachAlertTracesItsPeriodsMessageAndReadingsOnlyWhereItAlwaysHas)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    enum Line { Named, Periods, Keys, Reading, Enter, StoredKey };
    const wchar_t* const texts[] = {L"::OnInitDialog() ",    L"LocalTimer = ", L"csTextAID = ",
                                    L"::OnResultQBStatus\n", L"Enter ",        L"CommonReg : "};
    const struct
    {
        const char* name;
        const wchar_t* alert;
        std::function<std::unique_ptr<CBaseWaitDlg>()> make;
        std::uint32_t reason;
        std::vector<Line> traced;
        const wchar_t* own = nullptr; // A line of the alert's own.
    } cases[] = {
        {"tray",
         L"CAsfTrayAlertDlg2",
         [] { return std::make_unique<CAsfTrayAlertDlg2>(); },
         QOM_WAIT_ROLLPAPERPATH,
         {Named, Periods, Reading, Enter, StoredKey}},
        {"roll paper",
         L"CRollPaperAlertDlg2",
         [] { return std::make_unique<CRollPaperAlertDlg2>(); },
         QOM_WAIT_ROLLPAPERPATH,
         {Named, Periods, Keys, Reading, Enter, StoredKey}},
        {"ink set", L"CInkSetDlg", [] { return std::make_unique<CInkSetDlg>(); }, QOM_WAIT_ROLLPAPERPATH, {Periods}},
        {"ink select",
         L"CInkSetDlg2",
         [] { return std::make_unique<CInkSetDlg2>(); },
         QOM_WAIT_ROLLPAPERPATH,
         {Periods, Reading, StoredKey}},
        {"sensor", L"CPwAlertDlg", [] { return std::make_unique<CPwAlertDlg>(); }, QOM_WAIT_ROLLPAPERPATH, {Reading}},
        {"reel", L"CReelWaitDlg", [] { return std::make_unique<CReelWaitDlg>(); }, QOM_WAIT_ROLLPAPERPATH, {Reading}},
        {"media",
         L"CMediaCheckAlertDlg",
         [] { return std::make_unique<CMediaCheckAlertDlg>(); },
         QOM_WAIT_ROLLPAPERPATH,
         {Reading}},
        {"mismatch",
         L"CPanelMismatchDlg",
         [] { return std::make_unique<CPanelMismatchDlg>(MismatchKind::Source); },
         QOM_WAIT_PANELMISMATCH,
         {Reading},
         L"CPanelMismatchDlg::EndDialog\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = rig::TraceLogText().GetLength();
        const auto alert = row.make();
        rig::Background call([&] {
            return alert->DoModal({row.reason, &m_meter, NameMode::Printer, m_driver.printerName, m_job.jobId});
        });
        const HWND dialog = NoticeWindow();
        SendMessageW(dialog, WM_RESULT_QBSTATUS, static_cast<WPARAM>(kStatusFailed), 0);
        SendMessageW(dialog, WM_RESULT_QBSTATUS, static_cast<WPARAM>(kStatusRead), 0);
        PostMessageW(dialog, WM_PROGRESSIF_STATUS, 0, 0);
        call.Join();
        m_meter.SetOption(nullptr);
        const CString trace = rig::TraceLogText().Mid(before);
        EXPECT_THAT(trace, rig::HasText(CString(row.alert) + L"::OnInitDialog\n")) << "the handler's scope";
        if (row.own)
            EXPECT_THAT(trace, rig::HasText(row.own));
        for (int line = Named; line <= StoredKey; ++line) {
            const bool traced = std::ranges::find(row.traced, line) != row.traced.end();
            const CString text = line == Enter ? CString(texts[line]) + row.alert + L"::" : CString(texts[line]);
            EXPECT_EQ(trace.Contains(text), traced) << text;
        }
    }
}

TEST_F(WatchedAlerts, TheLastEndRequestWinsButAReadersNoticeIsNone)
{
    // The printer says that the reel is in use, so that the alert's own readings, which a busy machine may bring before
    // the messages, keep it open: only the messages end it.
    constexpr std::uint8_t kBodyInfo = 0x28;
    auto reply = standin::printer::SampleStatus(m_driver.model, standin::printer::Condition::Printing);
    reply.fields[kBodyInfo] = {QO_PRINTER_STATUS::kReelAlert, 0, 0, 0};
    standin::printer::SetStatus(reply.Binary());
    // Queues the messages together as soon as the alert's loop runs.
    const auto run = [&](CBaseWaitDlg&& alert, const std::vector<UINT>& messages) {
        static std::function<void()> post;
        post = [&] {
            for (const UINT message : messages)
                PostMessageW(alert.m_hWnd, message, kStatusRead, 0);
        };
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            post();
        });
        return Run(alert);
    };
    EXPECT_EQ(run(CReelWaitDlg(), {WM_PROGRESSIF_STATUS, WM_RESULT_QBSTATUS, WM_RESULT_QBSTCHANNEL}), IDCANCEL);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_EQ(run(CReelWaitDlg(), {WM_PROGRESSIF_STATUS, WM_PROGRESSIF_WAIT}), IDOK);
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"CReelWaitDlg::OnProgressIFStatus"));
    EXPECT_THAT(trace, rig::HasText(L"CReelWaitDlg::OnProgressIFWait"));
}

TEST_F(WatchedAlerts, TheSingleReadAlertsEndWithTheirReadingOrStopTheJob)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    {
        CRollPaperAlertDlg roll(IDD_ROLL_PAPER_ALERT);
        EXPECT_EQ(Run(roll), IDOK) << "the sample status has no roll-paper alert";
    }
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"bDispAlert 0\n"));
    m_meter.SetOption(nullptr);
    CPhotoAlertDlg photo(IDD_ROLL_PAPER_ALERT);
    EXPECT_EQ(Run(photo), IDOK);
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"dialog end\n"));
    EXPECT_FALSE(rig::TraceLogText().Contains(L"dialog end(IDOK)"));

    standin::printer::SetStatus({});
    CRollPaperAlertDlg roll(IDD_ROLL_PAPER_ALERT);
    rig::Background call([&] { return Run(roll); });
    PostMessageW(NoticeWindow(photo.m_hWnd), WM_COMMAND, IDC_ROLL_PAPER_STOP, 0);
    EXPECT_EQ(call.Join(), IDCANCEL);
    ExpectDeleted(L"reason 0x50000");
    EXPECT_THAT(standin::printer::OpenChannels(), testing::IsEmpty());
}

// Ends as soon as its window is made, so that a case can tell whether DoModal made one.
class ProbeAlert : public CBaseWaitDlg
{
public:
    ProbeAlert() : CBaseWaitDlg(IDD_REEL_ALERT) {}
    static constexpr int kOpened = 77;

protected:
    bool OnInitDialog() override
    {
        EndDialog(kOpened);
        return false;
    }
    void OnResultQBStatus(int) override {}
};

TEST_F(WatchedAlerts, AnAlertWithoutMeterNameOrJobEndsBeforeItHasAWindow)
{
    const struct
    {
        const char* name;
        WaitingJob job;
        int expected;
    } rows[] = {
        {"all there",
         {QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Printer, m_driver.printerName, m_job.jobId},
         ProbeAlert::kOpened},
        {"no meter", {QOM_WAIT_ROLLPAPERPATH, nullptr, NameMode::Printer, m_driver.printerName, m_job.jobId}, IDOK},
        {"no name", {QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Printer, L"", m_job.jobId}, IDOK},
        {"no port name", {QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Port, L"", m_job.jobId}, IDOK},
        {"no job", {QOM_WAIT_ROLLPAPERPATH, &m_meter, NameMode::Printer, m_driver.printerName, 0}, IDOK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProbeAlert alert;
        EXPECT_EQ(alert.DoModal(row.job), row.expected);
    }
}

TEST_F(WatchedAlerts, PeriodsComeFromTheImageOrFromTheRegistry)
{
    using testing::FieldsAre;
    m_driver.RemoveDriverSetting(L"LocalMonitoringTimer");
    m_driver.SetDriverSetting(L"NetworkMonitoringTimer", L"soon");
    EXPECT_THAT(ReadAlertPeriods(L""), FieldsAre(12, 0));

    m_driver.SetProfileKey(L"RegistryBaseKELV", 1);
    GetApp().TIMERDEF = 7;
    EXPECT_THAT(ReadAlertPeriods(L""), FieldsAre(7, 30));
    CRegistry(HKEY_LOCAL_MACHINE, m_driver.driverKey, CRegistry::Mode::Create)
        .SetStringValue(L"NetworkMonitoringTimer", L"45");
    EXPECT_THAT(ReadAlertPeriods(L""), FieldsAre(12, 45));
}

TEST_F(WatchedAlerts, TheReaderGetsEachPeriodButZero)
{
    using namespace std::chrono_literals;
    const struct
    {
        AlertPeriods periods;
        std::chrono::seconds local;
        std::chrono::seconds network;
    } rows[] = {
        {{0, 0}, 5s, 30s},
        {{12, 45}, 12s, 45s},
        {{-5, -1}, -5s, -1s},
        {{0, -30}, 5s, -30s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.periods.local);
        CDetailQbStatus reader(NameMode::Printer, m_driver.printerName);
        GivePeriods(reader, row.periods);
        EXPECT_EQ(reader.LocalPeriod(), row.local);
        EXPECT_EQ(reader.NetworkPeriod(), row.network);
    }
}

TEST(CompositeDate, SilencesTheQuestionForTheStoredDayOnly)
{
    const auto driver = standin::InstallDriver();
    rig::SetPrinter(driver);
    EXPECT_TRUE(IsNeedSelCompositeMessage());
    SetSelectiveCompositeTime();
    EXPECT_FALSE(IsNeedSelCompositeMessage());

    CRegistry key(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\PRINTER\\" + driver.driverName + L"\\" + driver.printerName,
                  CRegistry::Mode::Create);
    const Bytes today = key.QueryBinaryValue(L"DisableNotifyComposite").value();
    Bytes otherDay = today;
    otherDay.at(offsetof(SYSTEMTIME, wDay)) ^= 1;
    Bytes tooLong = today;
    tooLong.resize(4096);
    for (const Bytes& stored : {otherDay, tooLong}) {
        key.SetBinaryValue(L"DisableNotifyComposite", stored);
        EXPECT_TRUE(IsNeedSelCompositeMessage());
    }
}

} // namespace
} // namespace kelv
