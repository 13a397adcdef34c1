/*
 * Tests the status window at two levels. The choice of main button, the owner of a job and the
 * pane layout are checked as plain calls with no window; the Container tests then build a PaneHost
 * on an installed test driver, feed it dialog types, jobs and statuses, and read back titles,
 * button texts, visibility and positions. The order of those calls matters, because the view keeps
 * the last job and status and applies them again when the type changes.
 */
#include "pane_host.h"

#include "app/application.h"
#include "common/registry.h"
#include "statuswindow/pane_layout.h"
#include "statuswindow/resource_ids.h"
#include "support/rig.h"
#include "support/wait.h"
#include "support/window.h"
#include "ui/gdi.h"

namespace kelv {
namespace {

using rig::IsShown;
using rig::TextOf;

// Gives screen coordinates, so the bottom edge can be compared directly with the screen height.
RECT PlaceOf(HWND window)
{
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// The info points to a record that lives only in this function, while callers use the returned
// status after it is gone. The host is stored as exactly the bytes given, with no terminator
// added, so embedded zeros count.
CPrinterStatus StatusOfJob(std::uint32_t jobId, std::string_view host, ButtonId main = ButtonId::Stop,
                           ButtonId sub = ButtonId::None, StatusNumber number = StatusNumber::PaperOut)
{
    QO_PRINTER_STATUS record;
    record.jobId = jobId;
    record.jobData.assign(host.begin(), host.end());
    StatusClassInfo info;
    info.record = &record;
    info.trouble.statusNo = number;
    info.trouble.mainButton.id = main;
    info.trouble.subButton.id = sub;
    return CPrinterStatus(info);
}

// Job 7 from host "pc", at 3 of 12, which is the 25% expected in the title. Statuses built with
// the same id and host count as this computer's.
ProgressJobInfo OwnJob()
{
    return {.dwJobId = 7, .dwParam = 1, .progress = {3, 12}, .hostInfo = JobHostInfo{.length = 2, .data = {'p', 'c'}}};
}

TEST(MainButton, StopsOnlyThisComputersJobAndOnlyFromAPopup)
{
    using enum ButtonId;
    constexpr DialogType popup = KELV_DLGTYPE_POPUP;
    constexpr DialogType detail = KELV_DLGTYPE_DETAIL;
    const struct
    {
        ButtonId asked;
        MainButtonFacts facts;
        MainButtonChoice expected;
    } cases[] = {
        {Stop, {.type = popup, .ownJob = true}, {Stop}},
        {Stop, {.type = popup}, {Close, true}},
        {Stop, {.type = detail}, {Close, true}},
        {StopRemoteJob, {.type = KELV_DLGTYPE_SIMPLE, .ownJob = true}, {Close}},
        {StopAndReset, {.type = detail, .status = StatusNumber::PaperLowWaitCentimetres}, {StopAndReset}},
        {Cancel, {.type = detail, .ownJob = true}, {Cancel}},
        {Cancel, {.type = detail, .network = true, .ownJob = true}, {Close}},
        {CancelOffline, {.type = detail, .offlineIsStatus = true}, {Close}},
        {CancelOffline, {.type = popup, .offlineIsStatus = true}, {CancelOffline}},
        {Continue, {.type = detail}, {Continue}},
    };
    // The row has to be bound by reference: its address minus the start of the array gives the
    // index printed on failure, and a copy would lie outside the array.
    for (const auto& row : cases)
        EXPECT_EQ(ChooseMainButton(row.asked, row.facts), row.expected) << "row " << &row - cases;
}

TEST(JobOwner, FollowsTheIdAndAtMost32BytesOfTheHost)
{
    CProgressInfo progress;
    // Asked before any progress data is set, which is what yields NoJob even though the status
    // names a job.
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(7, "pc"), progress), JobOwner::NoJob);
    progress.SetProgressData(OwnJob());
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(7, "pc"), progress), JobOwner::ThisComputer);
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(8, "pc"), progress), JobOwner::Other);
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(7, "px"), progress), JobOwner::Other);
    // The host "unknown" is told apart from a plain mismatch, even when the id differs too.
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(8, "unknown"), progress), JobOwner::UnknownHost);
    EXPECT_EQ(CDialogView::CompareJobID(CPrinterStatus(StatusClassInfo{}), progress), JobOwner::Other);
    // The host is 2 + 30 + 1 = 33 bytes long. The "x" is the 33rd, just past the 32 compared, and
    // the zeros before it match the unused rest of the own host's data.
    EXPECT_EQ(CDialogView::CompareJobID(StatusOfJob(7, "pc" + std::string(30, '\0') + "x"), progress),
              JobOwner::ThisComputer);
}

TEST(PaneLayout, SuppliesFollowTheSwitchAndTheProfile)
{
    EXPECT_TRUE(LayoutFor(KELV_DLGTYPE_DETAIL, false, {}).inkTank.shown);
    EXPECT_FALSE(LayoutFor(KELV_DLGTYPE_DETAIL, false, {.ConsumablesViewCtrl = 1}).inkTank.shown);
    EXPECT_FALSE(LayoutFor(KELV_DLGTYPE_PROGRESS, false, {}).inkTank.shown);
    // In the progress type a maintenance tank alone isn't enough; the profile must also set
    // ProgressShowMBStatus, as the next check does.
    EXPECT_FALSE(LayoutFor(KELV_DLGTYPE_PROGRESS, true, {.MaintenanceTankNum = 1}).maintenanceBox.shown);
    EXPECT_TRUE(LayoutFor(KELV_DLGTYPE_PROGRESS, true, {.MaintenanceTankNum = 1, .ProgressShowMBStatus = 1})
                    .maintenanceBox.shown);
    EXPECT_FALSE(LayoutFor(KELV_DLGTYPE_ZMODE, true, {}).maintenanceBox.shown);
    EXPECT_TRUE(LayoutFor(KELV_DLGTYPE_ZMODE, true, {.KELV_MODE = 2}).maintenanceBox.shown);
    EXPECT_EQ(LayoutFor(DialogType{5}, true, {}).buttons.viewType, KELV_VIEWTYPE_DETAIL);
}

TEST(Container, ComesBackToTheSameLayoutAndStaysOnTheScreen)
{
    PaneHost host(standin::InstallDriver());
    // Records the window height, then the left and top of each visible control relative to its
    // parent. Moving the window changes nothing here, but a control that appears, vanishes or
    // shifts does.
    const auto places = [&] {
        std::vector<LONG> edges{Height(PlaceOf(host.Window()))};
        for (const HWND control : rig::Descendants(host.Window())) {
            if (IsWindowVisible(control))
                edges.insert(edges.end(), {RectInParent(control).left, RectInParent(control).top});
        }
        return edges;
    };
    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    const auto first = places();
    // The hiding type comes last, so the window is invisible when the loop ends.
    for (const DialogType type :
         {KELV_DLGTYPE_SIMPLE, KELV_DLGTYPE_ZMODE, KELV_DLGTYPE_POPUP, KELV_DLGTYPE_HIDEPROGRESS})
        host.ChangeType(type);
    EXPECT_FALSE(IsWindowVisible(host.Window()));
    // ChangeDialogType returns the type being left. The call also brings the window back, which
    // the next comparison needs, since controls in a hidden window don't count as visible.
    EXPECT_EQ(host.View().ChangeDialogType(KELV_DLGTYPE_PROGRESS), KELV_DLGTYPE_HIDEPROGRESS);
    EXPECT_EQ(places(), first);

    const int limit = GetSystemMetrics(SM_CYSCREEN);
    // Puts the top edge 50 pixels above the bottom of the screen so that the window hangs over it.
    // SWP_NOSIZE makes the two zero sizes ignored.
    SetWindowPos(host.Window(), nullptr, 0, limit - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    host.View().PositionAutoAdjust();
    EXPECT_EQ(PlaceOf(host.Window()).bottom, limit);
}

TEST(Container, TitleFollowsTheTypeTheStatusAndTheMinimisedJob)
{
    const auto driver = standin::InstallDriver();
    const CString withPort = driver.printerName + L" - " + driver.portName;
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    EXPECT_EQ(TextOf(host.Window()), L"Norvo Status Monitor : Norvo Jet 400");
    host.Show(StatusNumber::PrinterOffline);
    EXPECT_EQ(TextOf(host.Window()), withPort);

    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    ShowWindow(host.Window(), SW_MINIMIZE);
    ProgressJobInfo job = OwnJob();
    host.Show(job);
    EXPECT_EQ(TextOf(host.Window()), L"(25%) " + withPort);
    // Multiplying this count by 100 gives 100,000,000,000, far beyond 32 bits, so the percentage
    // needs wider arithmetic to come out as 50.
    job.progress = {1'000'000'000, 2'000'000'000};
    host.Show(job);
    EXPECT_EQ(TextOf(host.Window()), L"(50%) " + withPort);
    // Nothing has restored the window in between; the size passed in is what drops the percentage.
    host.View().UpdateTitle(SIZE_RESTORED);
    EXPECT_EQ(TextOf(host.Window()), withPort);
}

TEST(Container, ButtonsFollowTheStatusAndTheJobsOwner)
{
    PaneHost host(standin::InstallDriver());
    const HWND window = host.Window();
    host.ChangeType(KELV_DLGTYPE_POPUP);
    // The job must be known before the status arrives, or job 7 would not count as this computer's
    // and Stop would turn into Close.
    host.Show(OwnJob());
    host.Show(StatusOfJob(7, "pc", ButtonId::Stop, ButtonId::DischargePaper));
    EXPECT_EQ(TextOf(window, IDOK), L"Stop");
    EXPECT_EQ(TextOf(window, IDC_SUB_BTN), L"Eject paper");
    EXPECT_FALSE(host.View().m_bEndProc);

    host.View().EnableControlButtons(false);
    // Disabling leaves the button on display: enabled and shown are separate states.
    EXPECT_EQ(host.View().m_CtrlBtnView.IsItemAvailable(IDC_SUB_BTN), (ItemState{.enabled = false, .shown = true}));
    // No new status is sent. The type change alone turns the stored Stop into Close, since Stop is
    // offered only from a popup.
    host.View().ChangeDialogType(KELV_DLGTYPE_DETAIL);
    EXPECT_EQ(TextOf(window, IDOK), L"Close");

    host.Show(StatusOfJob(8, "pc"));
    EXPECT_TRUE(host.View().m_bEndProc);
    EXPECT_FALSE(IsShown(window, IDC_SUB_BTN));

    // The simple types have a button of their own; the row's must not turn up beside it.
    host.ChangeType(KELV_DLGTYPE_SIMPLEPOPUP);
    host.Show(StatusOfJob(7, "pc", ButtonId::Cancel, ButtonId::Continue));
    EXPECT_EQ(TextOf(window, IDC_SIMPLE_ACTION_BTN), L"Cancel job");
    EXPECT_FALSE(IsShown(window, IDOK) || IsShown(window, IDC_SUB_BTN));
}

TEST(Container, WithdrawsWhatThePrinterCannotDoNow)
{
    const auto driver = standin::InstallDriver();
    // Both driver settings are changed before the host is built, so it starts with them.
    driver.ReplaceInXml(L"CommonInfo.xml", "<m_CLINKSTATUS>0", "<m_CLINKSTATUS>1");
    driver.SetProfileKey(L"NOT_D4", 1);
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_POPUP);
    host.Show(StatusOfJob(7, "pc", ButtonId::Print, ButtonId::Continue, StatusNumber::InkCharging));
    EXPECT_EQ(host.View().ShownButtons(), StatusButtons{});
    // Print is back under the same settings, so its absence above came from the InkCharging
    // status; here only ReturnInk is withdrawn.
    host.Show(StatusOfJob(7, "pc", ButtonId::Print, ButtonId::ReturnInk));
    EXPECT_EQ(host.View().ShownButtons(), StatusButtons{.main = ButtonId::Print});
}

TEST(Container, TipsChangeTheHeightAndAreRemembered)
{
    const auto driver = standin::InstallDriver();
    {
        PaneHost host(driver);
        host.ChangeType(KELV_DLGTYPE_PROGRESS);
        const int without = Height(PlaceOf(host.Window()));
        EXPECT_FALSE(IsShown(host.Window(), IDC_TIP_TEXT));
        host.View().SetDisplayTips(true);
        EXPECT_TRUE(IsShown(host.Window(), IDC_TIP_TEXT));
        EXPECT_GT(Height(PlaceOf(host.Window())), without);
    }
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey).QueryDWORDValue(L"DisplayTips"), 1u);
    // A new host shows the tip without any call to SetDisplayTips, so the setting was read back.
    EXPECT_TRUE(PaneHost(driver).View().m_TipView.IsTipShown());
}

} // namespace
} // namespace kelv
