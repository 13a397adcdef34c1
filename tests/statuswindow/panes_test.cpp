// The status, progress, support and tip panes, and the button row.
#include "pane_host.h"

#include "common/trace_log.h"
#include "statuswindow/resource_ids.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"
#include "ui/gdi.h"

namespace kelv {
namespace {

using rig::IsShown;
using rig::TextOf;
using standin::printer::Condition;
using standin::printer::SampleStatus;

// Pictures are told apart by counting pixels of these two colours in a capture of the control.
constexpr COLORREF kErrorRed = RGB(0xD9, 0x3A, 0x35);
constexpr COLORREF kWarningAmber = RGB(0xF5, 0xB3, 0x16);

// Members are initialised in the order of their declaration, so the driver has to stand before the
// host, and the host before the window and view taken from it. A test that changes the driver's
// profile first cannot use this fixture, because the host is built before the test body runs.
class Panes : public testing::Test
{
protected:
    int Pixels(int id, COLORREF color) const { return rig::Capture(GetDlgItem(window, id)).Count(color); }
    bool IsEnabled(int id) const { return IsWindowEnabled(GetDlgItem(window, id)); }

    standin::DriverPackage driver = standin::InstallDriver();
    PaneHost host{driver};
    HWND window = host.Window();
    CDialogView& view = host.View();
};

TEST_F(Panes, StatusTextAndPictureFollowThePrinter)
{
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.Show(SampleStatus(driver.model, Condition::PaperJam));
    EXPECT_EQ(TextOf(window, IDC_STATUS_OUTLINE), L"Paper jam");
    EXPECT_GT(Pixels(IDC_STATUS_PICTURE, kErrorRed), 0);
    host.Show(SampleStatus(driver.model, Condition::InkLow));
    EXPECT_TRUE(TextOf(window, IDC_STATUS_MESSAGE).Contains(L"Magenta"));
    EXPECT_GT(Pixels(IDC_STATUS_PICTURE, kWarningAmber), 0);

    // No new status is sent: changing the type shows the low ink again, now in the simple layout's
    // icon.
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    EXPECT_GT(Pixels(IDC_SIMPLE_ICON, kWarningAmber), 0);
    host.Show(SampleStatus(driver.model));
    EXPECT_EQ(TextOf(window, IDC_SIMPLE_MESSAGE), L"Ready to print");
    EXPECT_EQ(Pixels(IDC_SIMPLE_ICON, kWarningAmber), 0);
}

TEST_F(Panes, DocumentLineIsThePopupsAndEndsWithTheJob)
{
    host.ChangeType(KELV_DLGTYPE_POPUP);
    // Measured in the pop-up, where the document line takes up room above the message.
    const RECT underTheLine = RectInParent(GetDlgItem(window, IDC_STATUS_MESSAGE));
    // 63 wide letters do not fit the line, so the name has to end in an ellipsis.
    host.Show(ProgressJobInfo{.dwJobId = 1, .szDocument = CString(L'W', 63)});
    EXPECT_TRUE(TextOf(window, IDC_STATUS_DOCUMENT).EndsWith(L"W..."));
    // Without a job id the job counts as gone, and the line is emptied even though a name is
    // given.
    host.Show(ProgressJobInfo{.szDocument = L"Gone"});
    EXPECT_EQ(TextOf(window, IDC_STATUS_DOCUMENT), L"");

    host.ChangeType(KELV_DLGTYPE_DETAIL);
    // In the detail type the document line is hidden and the message grows into its place: the top
    // moves up while the bottom stays.
    const RECT tall = RectInParent(GetDlgItem(window, IDC_STATUS_MESSAGE));
    EXPECT_FALSE(IsShown(window, IDC_STATUS_DOCUMENT));
    EXPECT_LT(tall.top, underTheLine.top);
    EXPECT_EQ(tall.bottom, underTheLine.bottom);
    // A view type without a layout is refused.
    EXPECT_FALSE(view.m_StatusView.SetLayoutMode(ViewType{7}));
}

// The outline's font may fill its control to the last row, which a message a pixel higher would paint over.
TEST(PictureDesign, TheTallMessageStartsRightUnderTheOutline)
{
    const auto driver = standin::InstallDriver();
    // Must be set before the host is built, since that is when the printer is served with its
    // profile.
    driver.SetProfileKey(L"KELV_MODE", 2);
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_POPUP);
    const RECT underTheLine = RectInParent(GetDlgItem(host.Window(), IDC_STATUS_MESSAGE));
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    const RECT tall = RectInParent(GetDlgItem(host.Window(), IDC_STATUS_MESSAGE));
    EXPECT_EQ(tall.top, RectInParent(GetDlgItem(host.Window(), IDC_STATUS_OUTLINE)).bottom);
    EXPECT_EQ(tall.bottom, underTheLine.bottom);
}

TEST_F(Panes, ProgressShowsTheJob)
{
    EXPECT_EQ(RemainingTimeText({}), L"");
    // Seconds are named up to 59, and from 60 on whole minutes, rounded down: 3599 / 60 gives 59,
    // not 60.
    EXPECT_EQ(RemainingTimeText(59), L"About 59 s left");
    EXPECT_EQ(RemainingTimeText(60), L"About 1 min left");
    EXPECT_EQ(RemainingTimeText(3599), L"About 59 min left");

    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    // dwParam is still 0 here, which keeps the job out of the progress pane although its document,
    // sheets and progress are filled in.
    ProgressJobInfo job{.dwJobId = 1, .szDocument = L"Letter", .sheets = {2, 5}, .progress = {1, 2}};
    host.Show(job);
    EXPECT_EQ(TextOf(window, IDC_PROGRESS_DOCUMENT), L"") << "its progress is not to be shown";
    job.dwParam = 1;
    host.Show(job);
    EXPECT_EQ(TextOf(window, IDC_PROGRESS_DOCUMENT), L"Letter");
    EXPECT_EQ(TextOf(window, IDC_PROGRESS_SHEETS), L"Sheet 2 of 5");

    // Shows the same job with another progress and returns how much of the bar is filled, as
    // pixels in the caption colour.
    const auto filled = [&](JobProgress progress) {
        job.progress = progress;
        host.Show(job);
        return Pixels(IDC_PROGRESS_BAR, GetSysColor(COLOR_ACTIVECAPTION));
    };
    const int half = filled({1, 2});
    EXPECT_GT(half, 0);
    // A negative progress leaves the bar as it was. This only proves something right after the
    // half-filled call, whose result it must repeat.
    EXPECT_EQ(filled({-1, 2}), half);
    // Twice the half, with 5 percent of it allowed for the bar's edges.
    EXPECT_NEAR(filled({2, 2}), 2 * half, half / 20);
    // A total of zero must give an empty bar and not a division by zero.
    EXPECT_EQ(filled({5, 0}), 0);
}

TEST_F(Panes, PauseButtonComesBackWhenTheJobHasFollowedUnlessItIsBeingStopped)
{
    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    const ProgressJobInfo running{.dwJobId = 1, .dwParam = 1};
    // The button waits for the job to react. Showing the job as still running brings no change, so
    // it stays disabled; the paused status is the reaction, and the button returns as Resume.
    view.DisablePauseButton();
    host.Show(running);
    EXPECT_FALSE(IsEnabled(IDC_PRNPAUSE_BTN));
    host.Show(ProgressJobInfo{.dwJobId = 1, .dwParam = 1, .dwJobStatus = kJobStatusPaused});
    EXPECT_EQ(TextOf(window, IDC_PRNPAUSE_BTN), L"Resume");
    EXPECT_TRUE(IsEnabled(IDC_PRNPAUSE_BTN));

    view.DisablePauseButton();
    // With the stop button disabled the job is on its way out. The step from paused to running
    // would otherwise enable the pause button again.
    view.EnableStopButton(false);
    host.Show(running);
    EXPECT_EQ(view.m_ProgressView.IsItemAvailable(IDC_PRNPAUSE_BTN), (ItemState{.enabled = false, .shown = true}));
    // The document line is not an item of the progress pane, so the call reports false.
    EXPECT_FALSE(view.m_ProgressView.SetItemState(IDC_STATUS_DOCUMENT, {}));
}

TEST_F(Panes, SupportButtonFitsTheStatus)
{
    using enum TroubleDialogKind;
    const struct
    {
        TroubleDialogKind kind;
        bool supportAvailable;
        const wchar_t* caption; // null: hidden
    } cases[] = {
        {GoOnline, false, L"Use printer online"}, {Resume, false, L"Resume"}, {UnclogTool, false, L"Clear the queue"},
        {DiscSetting, false, L"Show me how"},     {Support, false, nullptr},  {Support, true, L"Troubleshoot"},
    };
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    // The Support kind needs supportAvailable, and without it both the button and its icon are
    // hidden. The other kinds get their button even when support is not available.
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // Set before the status is shown, because Show is what fits the button to it.
        view.m_SupportView.supportAvailable = row.supportAvailable;
        StatusClassInfo info;
        info.dialog.kind = row.kind;
        host.Show(CPrinterStatus(info));
        EXPECT_EQ(IsShown(window, IDC_TROUBLE_BTN), row.caption != nullptr);
        EXPECT_EQ(IsShown(window, IDC_TROUBLE_ICON), row.caption != nullptr);
        if (row.caption)
            EXPECT_EQ(TextOf(window, IDC_TROUBLE_BTN), row.caption);
    }
    EXPECT_EQ(view.m_SupportView.LinkKind(), None);

    // Showing the pane keeps the button hidden while the last status offers nothing.
    view.m_SupportView.supportAvailable = false;
    // The last row left a Support status behind, which offers nothing once support is unavailable.
    view.m_SupportView.ShowWindow(true);
    EXPECT_FALSE(IsShown(window, IDC_TROUBLE_BTN) || IsShown(window, IDC_TROUBLE_ICON));
}

TEST_F(Panes, ConsumablesSwitch)
{
    view.SetInkTankViewCtrlButton(true, true, KELV_DLGTYPE_PROGRESS);
    host.ChangeType(KELV_DLGTYPE_PROGRESS);
    EXPECT_EQ(TextOf(window, IDC_INKTANKVIEW_CTRL_BTN), L"Show");
    // The caption names what the next click does, so it turns to Hide once the supplies are in
    // view.
    EXPECT_TRUE(view.ToggleInkTankViewState());
    EXPECT_EQ(TextOf(window, IDC_INKTANKVIEW_CTRL_BTN), L"Hide");
    // Has an effect in the pop-up type alone; the state must survive the call here.
    view.SetInkTankViewOffForPopup();
    EXPECT_TRUE(view.m_SupportView.GetInkTankViewState()) << "the progress type is no pop-up";

    // Without the switch the upper line stays as a divider, while the lower line goes together
    // with the button.
    view.ChangeInkTankViewCtrlButton(false);
    EXPECT_TRUE(IsShown(window, IDC_CONSUMABLES_UPPER_LINE));
    EXPECT_FALSE(IsShown(window, IDC_CONSUMABLES_LOWER_LINE) || IsShown(window, IDC_INKTANKVIEW_CTRL_BTN));

    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    // The simple type has no room for the switch, so asking for it must not bring it up.
    view.ChangeInkTankViewCtrlButton(true);
    EXPECT_FALSE(IsShown(window, IDC_INKTANKVIEW_CTRL_BTN) || IsShown(window, IDC_CONSUMABLES_LOWER_LINE));
}

// The label is measured in the font that it is drawn with, not in the system's font of its device context.
TEST_F(Panes, TheConsumablesLabelFitsItsTextInItsOwnFont)
{
    const HWND label = GetDlgItem(window, IDC_CONSUMABLES_LABEL);
    ASSERT_TRUE(label);
    const CString text = TextOf(window, IDC_CONSUMABLES_LABEL);
    ASSERT_FALSE(text.IsEmpty());
    // A fresh device context holds the system font, so the wanted font is selected for the
    // measurement. The former one is put back before the context is released.
    const auto extentIn = [&](HGDIOBJ font) {
        const HDC dc = GetDC(label);
        const HGDIOBJ former = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        SelectObject(dc, former);
        ReleaseDC(label, dc);
        return extent;
    };
    const SIZE own = extentIn(reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    // If both fonts gave the same width, the comparison below would pass whichever one the label
    // was measured in.
    ASSERT_NE(own.cx, extentIn(GetStockObject(SYSTEM_FONT)).cx);
    RECT place{};
    GetWindowRect(label, &place);
    EXPECT_EQ(place.right - place.left, own.cx);
    EXPECT_EQ(place.bottom - place.top, own.cy);
}

TEST_F(Panes, TipsRotateAndFollowConditions)
{
    CTipView& tips = view.m_TipView;
    view.ChangeDialogType(KELV_DLGTYPE_PROGRESS);
    // Sends the timer message straight to the tip control, so no real time passes. A count of 0
    // just reads the current tip.
    const auto tick = [&](int count) {
        while (count-- > 0)
            SendDlgItemMessageW(window, IDC_TIP_TEXT, WM_TIMER, CTipView::kTimerId, 0);
        return tips.GetCurrentTipNumber();
    };
    // A tip stays for five ticks: the fourth still shows 101 and the fifth moves on to 102.
    EXPECT_EQ(tick(4), 101);
    EXPECT_EQ(tick(1), 102);
    EXPECT_TRUE(TextOf(window, IDC_TIP_TEXT).Contains(L"nozzle check"));
    // Fifteen ticks are three steps, 103, 104 and back to 101, so four tips are in turn without
    // any condition.
    EXPECT_EQ(tick(15), 101);

    // A tip for a new condition comes up at once, without waiting for a tick.
    tips.UpdateConditionTips(kTipInkLow | kTipNonGenuine);
    EXPECT_EQ(tick(0), 106);
    // Five steps through what are now six tips lead from 106 to 105, the last in the list.
    EXPECT_EQ(tick(25), 105);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    tips.UpdateConditionTips(0);
    // The ink-low tip was the last and the current one: with both tips gone the position lies two past the end.
    EXPECT_EQ(tick(0), 104);
    CString log = rig::TraceLogText();
    // Replace returns how many it found. The position is 5 and the last valid one is 3, so 5 and 4
    // fail with one message each before tip 104 is reached.
    EXPECT_EQ(log.Replace(L"CList<TYPE>::GetAt Failed  because index is too big", L""), 2);
}

TEST_F(Panes, WithoutMarkersOfTheirOwnTheButtonsLieOverThePaneAbove)
{
    // With the markers gone the panes have to work out their places from the other controls.
    DestroyWindow(GetDlgItem(window, IDC_BUTTONS_TOP));
    DestroyWindow(GetDlgItem(window, IDC_TIP_TOP));
    CCtrlBtnView& row = view.m_CtrlBtnView;
    row.m_nViewType = KELV_VIEWTYPE_DETAIL;
    // Places a pane at a height of 200 and returns where one of its controls ends up.
    const auto topOf = [&](CViewBase& pane, int id) {
        pane.SetViewPos(0, 200);
        return RectInParent(GetDlgItem(window, id)).top;
    };
    // Heights and tops are taken before the toggle, as both heights are zero after it.
    const int rowHeight = row.GetViewSize().cy;
    const int rowTop = topOf(row, IDOK);
    const int stopHeight = view.m_TipView.GetViewSize().cy;
    const int stopTop = topOf(view.m_TipView, IDC_PRNSTOP_BTN);
    const int tipTop = topOf(view.m_TipView, IDC_TIP_TEXT);

    view.ToggleInkTankViewState();
    EXPECT_EQ(row.GetViewSize().cy + view.m_TipView.GetViewSize().cy, 0);
    // The second round lays out the same state again. The buttons must not climb by another height
    // each time.
    for (int layout = 0; layout < 2; ++layout) {
        EXPECT_EQ(topOf(row, IDOK), rowTop - rowHeight);
        EXPECT_EQ(topOf(view.m_TipView, IDC_PRNSTOP_BTN), stopTop - stopHeight);
        // The tip text keeps its place; just the buttons move up over the pane above.
        EXPECT_EQ(topOf(view.m_TipView, IDC_TIP_TEXT), tipTop);
    }
}

// Which of the two steps that measure the question icon fails. Wine's never do, so the test's imports fail them.
enum class FailedStep { None, WindowRect, Mapping };
FailedStep g_failedStep = FailedStep::None;
// MapWindowPoints is not told which control a rectangle belongs to, so the measuring step leaves a
// note here for the mapping that follows it.
bool g_mappingOfTheIcon = false;
decltype(&GetWindowRect) g_windowRect = nullptr;
decltype(&MapWindowPoints) g_mapPoints = nullptr;

BOOL WINAPI WindowRectOfIcon(HWND window, RECT* rect)
{
    const bool isIcon = GetDlgCtrlID(window) == IDC_TROUBLE_ICON;
    if (isIcon && g_failedStep == FailedStep::WindowRect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Assigned on every call that gets this far, so measuring another window clears a note that no
    // mapping has used up.
    g_mappingOfTheIcon = isIcon && g_failedStep == FailedStep::Mapping;
    return g_windowRect(window, rect);
}

int WINAPI MappingOfIcon(HWND from, HWND to, POINT* points, UINT count)
{
    // Reading the note also clears it, so a single mapping fails and later ones work.
    if (std::exchange(g_mappingOfTheIcon, false)) {
        // A result of 0 may also mean that the points did not move, so the error code is what
        // marks the failure.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return g_mapPoints(from, to, points, count);
}

TEST(SupportPane, TracesAPictureThatCannotBeMeasuredAndStillStarts)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const auto driver = standin::InstallDriver();
    // Patches the imports of the test program itself, which contains the code under test.
    const HMODULE program = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch windowRect(program, "GetWindowRect", reinterpret_cast<void*>(&WindowRectOfIcon));
    const rig::ScopedImportPatch mapping(program, "MapWindowPoints", reinterpret_cast<void*>(&MappingOfIcon));
    ASSERT_TRUE(windowRect.Former() && mapping.Former());
    // The replacements forward to these pointers, so they have to be filled in before a window is
    // built.
    g_windowRect = reinterpret_cast<decltype(g_windowRect)>(windowRect.Former());
    g_mapPoints = reinterpret_cast<decltype(g_mapPoints)>(mapping.Former());

    const struct
    {
        FailedStep step;
        bool windowRectErr;
        bool mappingErr;
    } rows[] = {
        {FailedStep::None, false, false}, {FailedStep::WindowRect, true, false}, {FailedStep::Mapping, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.step));
        g_failedStep = row.step;
        // The log grows from row to row; this offset limits the check to the lines that the new
        // host adds.
        const int before = rig::TraceLogText().GetLength();
        PaneHost host(driver);
        // The step fails during construction alone, so the checks and the host's destructor use
        // the real functions.
        g_failedStep = FailedStep::None;
        const CString trace = rig::TraceLogText().Mid(before);
        EXPECT_EQ(trace.Contains(L"GetWindowRect() Err"), row.windowRectErr);
        EXPECT_EQ(trace.Contains(L"ScreenToClient() Err"), row.mappingErr);
        // The label belongs to the same pane, so its text shows that setup went on after the
        // failure.
        EXPECT_EQ(rig::TextOf(host.Window(), IDC_CONSUMABLES_LABEL), L"Supplies") << "the rest of the pane";
    }
}

TEST(HelpNumber, IsDecimalOrWellFormedHexadecimal)
{
    // 0x1A is 16 + 10 = 26. A bad digit voids the whole text: 0x1G gives 0 and not the 1 in front
    // of the G.
    const std::pair<const wchar_t*, int> cases[] = {{L"0x1A", 26}, {L"0X1a", 26}, {L"0x1G", 0}, {L"0x", 0},
                                                    {L"42", 42},   {L"-3", -3},   {L"none", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CTipView::ParseHelpNumber(text), number) << CString(text);
}

// Buying takes both the printer's offer and the ordering switch, and a subscription overrules
// them. The logo appears for a subscriber; without a subscription it changes nothing.
TEST(InkOffer, ASubscriberIsNeverAskedToBuy)
{
    EXPECT_EQ(ChooseOffer({.buyNowOffered = true, .orderingOn = true, .hasLogo = true}), Offer::BuyNow);
    EXPECT_EQ(ChooseOffer({.buyNowOffered = true}), Offer::Nothing);
    EXPECT_EQ(ChooseOffer({.orderingOn = true}), Offer::Nothing);
    EXPECT_EQ(ChooseOffer({.buyNowOffered = true, .orderingOn = true, .subscribed = true}), Offer::Nothing);
    EXPECT_EQ(ChooseOffer({.subscribed = true, .hasLogo = true}), Offer::SubscriptionLogo);
}

} // namespace
} // namespace kelv
