/*
 * Tests the custom controls by what they paint: a Stage supplies the parent window, each control
 * object subclasses a plain window on it, and the tests count or read pixels of a capture. Timers
 * are mostly set far beyond a test's length and their messages sent by hand, so each frame is
 * reached exactly when the test wants it. Commands that controls send to their parent are
 * collected by the stage. The last tests check that repeated use leaks no GDI objects and that the
 * layout checker itself finds faults.
 */
#include "app/texts.h"
#include "stage.h"
#include "standins/resources/ui/sample_guide.h"
#include "support/installation.h"
#include "support/layout.h"
#include "support/resources.h"
#include "support/window.h"
#include "ui/gdi.h"
#include "ui/ink_meter/ink_meter.h"
#include "ui/link_label.h"
#include "ui/owner_draw_btn.h"
#include "ui/picture_ctrl.h"
#include "ui/remain_ctrl.h"
#include "ui/resource_ids.h"
#include "ui/window_subclass.h"

namespace kelv {
namespace {

using rig::Capture;
using testing::ElementsAre;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// This colour and the next two occur in the icons and not in the plain test pictures, so counting
// their pixels tells whether an icon is drawn.
constexpr COLORREF kAmber = RGB(0xF5, 0xB3, 0x16);
constexpr COLORREF kErrorRed = RGB(0xD9, 0x3A, 0x35);
constexpr COLORREF kActionBlue = RGB(0x14, 0x73, 0xC8);
constexpr DWORD kPictureStyle = SS_BITMAP | SS_REALSIZECONTROL;

// SendMessageW returns after the control has handled the message, so the new frame can be checked
// at once without waiting for a real timer.
void Tick(const CBaseWnd& control, UINT_PTR timer)
{
    SendMessageW(control.m_hWnd, WM_TIMER, timer, 0);
}

// Reads the font back from the window rather than from the control object, so it shows what the
// window really uses.
LOGFONTW FontShownBy(HWND control)
{
    LOGFONTW font{};
    GetObjectW(FontOf(control), sizeof font, &font);
    return font;
}

// Apply fails without a window. The first successful call makes the font; a size changed
// afterwards has no effect on it.
TEST(ControlFont, IsMadeOnce)
{
    Stage stage;
    CCtrlFont font;
    EXPECT_FALSE(font.Apply());
    font.m_hWnd = stage.Add(L"Static", Place(0, 0, 100, 20));
    font.m_pointSize = 12;
    font.m_underline = true;
    EXPECT_TRUE(font.Apply());
    font.m_pointSize = 30;
    font.Apply();
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, negative because Windows then
    // takes it as the height of the characters. A size of 30 would have given -40.
    EXPECT_EQ(FontShownBy(font.m_hWnd).lfHeight, -16);
    EXPECT_TRUE(FontShownBy(font.m_hWnd).lfUnderline);

    CSimpleCtrlFont simple;
    simple.m_hWnd = font.m_hWnd;
    simple.m_heavy = true;
    simple.Apply();
    EXPECT_EQ(FontShownBy(font.m_hWnd).lfWeight, FW_HEAVY);
    // A font that is handed in is used as it is: the window has to hold the very same handle.
    simple.Apply(font.Font());
    EXPECT_EQ(FontOf(font.m_hWnd), font.Font());
}

// The object may go before its control: the control then has its own procedure back, and no message reaches the
// object's memory.
TEST(WindowSubclass, ALaterControlGetsItsOwnProcedureBack)
{
    Stage stage;
    const HWND control = stage.Add(L"Static", Place(0, 0, 100, 20), 0, L"old");
    const LONG_PTR ownProcedure = GetWindowLongPtrW(control, GWLP_WNDPROC);
    int handled = 0;
    {
        WindowSubclass subclass;
        // The handler passes each message on, so the window still does its normal work, such as
        // storing the new text.
        subclass.Attach(control, [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            ++handled;
            return subclass.CallPrevious(window, message, wParam, lParam);
        });
        EXPECT_NE(GetWindowLongPtrW(control, GWLP_WNDPROC), ownProcedure);
        SetWindowTextW(control, L"new");
        EXPECT_GT(handled, 0);
    }
    // Leaving the block destroys the subclass while the window lives on. Its procedure has to be
    // the original and the user data empty, and the next text must be stored without the counter
    // moving.
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_WNDPROC), ownProcedure);
    EXPECT_EQ(GetWindowLongPtrW(control, GWLP_USERDATA), 0);
    const int handledBefore = handled;
    SetWindowTextW(control, L"newer");
    EXPECT_EQ(handled, handledBefore);
    EXPECT_EQ(rig::TextOf(control), L"newer");
}

// If not even the three dots fit, as at a width of 2, they are shown all the same, but an empty
// text stays empty. Each label starts with other text, so a call that did nothing would be
// noticed.
TEST(Ellipsis, ShortensOnlyWhatDoesNotFit)
{
    Stage stage;
    const auto shown = [&](int width, const wchar_t* text) {
        const CBaseWnd label(stage.Add(L"Static", Place(0, 0, width, 20), 0, L"old"));
        SetWindowTextEllipsis(label, text);
        return label.GetWindowText();
    };
    EXPECT_EQ(shown(300, L"Quarterly report.pdf"), L"Quarterly report.pdf");
    EXPECT_EQ(shown(62, L"Quarterly report.pdf"), L"Quarterly...");
    EXPECT_EQ(shown(2, L"Quarterly report.pdf"), L"...");
    EXPECT_EQ(shown(2, L""), L"");
}

// Gives each test a picture control on a window of 4 by 4 pixels and two one-coloured files of 40
// by 32. The control is declared after the stage and so is destroyed before it.
class Picture : public testing::Test
{
protected:
    Picture()
    {
        picture.Subclass(stage.Add(L"Static", Place(10, 10, 4, 4), kPictureStyle));
        picture.m_imageSize = {40, 32};
        picture.m_timerInterval = 60'000; // the tests tick for themselves
        for (const auto [name, color] : {std::pair{L"red.png", kRed}, {L"blue.png", kBlue}})
            rig::SavePng({40, 32, std::vector(40 * 32, color)}, rig::InstalledScratchPath(name));
    }

    // Not done in the constructor, because one test needs a control that has no folder yet.
    void UseScratchFolder() { picture.SetFolder(FolderOf(rig::InstalledScratchPath(L"red.png")) + L"\\"); }
    int Count(COLORREF color) const { return Capture(picture.m_hWnd).Count(color); }

    Stage stage;
    CPictureCtrl picture;
};

TEST_F(Picture, TakesTheSizeOfItsFileOrStretchesIt)
{
    // A bare file name cannot be resolved before the folder is set, so the call reports failure.
    EXPECT_FALSE(picture.SetImagePath(L"red.png"));
    UseScratchFolder();
    picture.SetImagePath(L"red.png");
    // The last pixel of a 40 by 32 picture: it exists only if the window has grown from its 4 by
    // 4.
    EXPECT_EQ(PixelOf(picture.m_hWnd, 39, 31), kRed);
    picture.SetImagePath(L"red.png");
    // Setting the same file again must not invalidate the window, which would make it repaint for
    // nothing.
    EXPECT_FALSE(GetUpdateRect(picture.m_hWnd, nullptr, FALSE));

    picture.m_stretchSize = {80, 64};
    EXPECT_EQ(Count(kRed), 80 * 64);
    // A file that cannot be found leaves the whole stretched area white instead of keeping the
    // former picture.
    picture.SetImagePath(L"missing.png");
    EXPECT_EQ(Count(kWhite), 80 * 64);
}

TEST_F(Picture, FilesGoOnCyclingAfterTheOverlayIsTakenAway)
{
    UseScratchFolder();
    CopyFileW(BuiltFile(L"images\\KELV.ico"), rig::InstalledScratchPath(L"overlay.ico"), FALSE);
    // The empty name ends the list, so blue.png is followed by red.png.
    const CString names[] = {L"red.png", L"blue.png", L""};
    picture.SetAnimation(names);
    picture.SetOverlayIcon({{4, 0}, {32, 32}, true, L"overlay.ico"});

    // Each entry holds the background's colour and whether the overlay is drawn. The blinking
    // overlay is hidden at first, shown after one tick and hidden after the next. At frame 3 it
    // would be shown again, but it is taken away before the capture, while the files keep
    // changing.
    std::vector<std::pair<COLORREF, bool>> seen;
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 3)
            picture.SetOverlayIcon();
        seen.emplace_back(PixelOf(picture.m_hWnd, 0, 0), Count(kActionBlue) > 0);
        Tick(picture, CPictureCtrl::kTimerId);
    }
    // The first tick shows the first file again.
    EXPECT_EQ(seen, (decltype(seen){{kRed, false}, {kRed, true}, {kBlue, false}, {kRed, false}, {kBlue, false}}));
}

TEST_F(Picture, ASteadyOverlayLeavesAFileAnimationRunning)
{
    UseScratchFolder();
    CopyFileW(BuiltFile(L"images\\KELV.ico"), rig::InstalledScratchPath(L"overlay.ico"), FALSE);
    // A real, short timer this time, as the test is about whether the timer keeps running when an
    // overlay that does not blink is set.
    picture.m_timerInterval = 20;
    const CString names[] = {L"red.png", L"blue.png"};
    picture.SetAnimation(names);
    picture.SetOverlayIcon({{4, 0}, {32, 32}, false, L"overlay.ico"});
    EXPECT_TRUE(rig::WaitUntil([&] { return PixelOf(picture.m_hWnd, 0, 0) == kBlue; }));
    picture.SetOverlayIcon();
    // Waiting for red and then blue proves that the picture still changes after the overlay has
    // gone; a single colour could be a frame that was left standing.
    EXPECT_TRUE(rig::WaitUntil([&] { return PixelOf(picture.m_hWnd, 0, 0) == kRed; }));
    EXPECT_TRUE(rig::WaitUntil([&] { return PixelOf(picture.m_hWnd, 0, 0) == kBlue; }));
}

// Tests the choice of the next name by itself, without a window. From B in the list A, B, C comes
// C, and from C comes A again. A current name that is not in the list leads to the first.
TEST(PictureFrames, ATickShowsTheNameAfterTheCurrentOneOrTheFirst)
{
    const CString ab[] = {L"A", L"B", L""};
    const CString abc[] = {L"A", L"B", L"C"};
    // The empty name in the middle ends the list, so after A comes A and C is not reached.
    const CString gap[] = {L"A", L"", L"C"};
    const CString same[] = {L"B", L"B", L"B"};
    const struct
    {
        std::span<const CString> names;
        const wchar_t* current;
        // False until a tick has chosen a frame; the first name is then chosen even if it is
        // already the current one.
        bool started;
        const wchar_t* next;
    } cases[] = {
        {ab, L"", true, L"A"},       {ab, L"A", true, L"B"},  {ab, L"B", true, L"A"},
        {ab, L"A", false, L"A"},     {abc, L"B", true, L"C"}, {abc, L"C", true, L"A"},
        {abc, L"other", true, L"A"}, {gap, L"A", true, L"A"}, {same, L"B", true, L"B"},
    };
    for (const auto& [names, current, started, next] : cases) {
        // Reads three names from each list, so every list here needs three entries.
        SCOPED_TRACE(CString(current) + L" of " + names[0] + names[1] + names[2]);
        EXPECT_EQ(CPictureCtrl::NextFrameName(names, current, started), next);
    }
}

// Setting an animation shows its first file but does not forget which name the last tick chose.
// After blue the next tick therefore chooses red, although red is already on show.
TEST_F(Picture, ANewAnimationGoesOnFromTheFrameLastChosen)
{
    UseScratchFolder();
    const CString names[] = {L"red.png", L"blue.png"};
    picture.SetAnimation(names);
    const auto tick = [&] {
        Tick(picture, CPictureCtrl::kTimerId);
        return PixelOf(picture.m_hWnd, 0, 0);
    };
    EXPECT_EQ(tick(), kRed);
    EXPECT_EQ(tick(), kBlue);
    picture.SetAnimation(names);
    EXPECT_EQ(PixelOf(picture.m_hWnd, 0, 0), kRed);
    EXPECT_EQ(tick(), kRed) << "blue was chosen last, so the first comes next";
    EXPECT_EQ(tick(), kBlue);
}

// After StopTimer a timer message that still arrives must not move on to another bitmap. Setting a
// status icon makes ticks count again: the icon is visible at once and hidden after one tick.
TEST_F(Picture, BitmapsCycleUntilStoppedAndTheStatusIconBlinks)
{
    const UINT frames[] = {IDB_GUIDE_OPEN_COVER, IDB_GUIDE_DONE};
    picture.SetFrames(frames);
    Tick(picture, CPictureCtrl::kTimerId);
    EXPECT_EQ(picture.BitmapId(), frames[1]);
    picture.StopTimer();
    Tick(picture, CPictureCtrl::kTimerId);
    EXPECT_EQ(picture.BitmapId(), frames[1]);

    picture.SetStatusIcon(IDI_REMAIN_EMPTY);
    EXPECT_GT(Count(kErrorRed), 0);
    Tick(picture, CPictureCtrl::kTimerId);
    EXPECT_EQ(Count(kErrorRed), 0);
}

TEST_F(Picture, AnOverlayOverABitmapComesFromTheImageFolder)
{
    UseScratchFolder();
    CopyFileW(BuiltFile(L"images\\KELV.ico"), rig::InstalledScratchPath(L"overlay.ico"), FALSE);
    picture.SetBitmap(IDB_SAMPLE_SHEET);
    // Shows that the bitmap itself has no pixel of this colour, so those found later belong to the
    // overlay.
    EXPECT_EQ(Count(kActionBlue), 0);
    picture.SetOverlayIcon({{4, 0}, {32, 32}, false, L"overlay.ico"});
    EXPECT_GT(Count(kActionBlue), 0);
}

TEST_F(Picture, MagentaShowsTheBackgroundBrush)
{
    const UniqueBrush brush(CreateSolidBrush(kBlue));
    picture.m_backgroundBrush = brush.Get();
    picture.SetBitmap(IDB_SAMPLE_SHEET);
    // Without the flag magenta is an ordinary colour and is painted as it is.
    EXPECT_EQ(Capture(picture.m_hWnd).At(31, 0), RGB(255, 0, 255));
    // A null window keeps the current one and only switches the transparency on. The magenta
    // corner then shows the brush, while the white pixel in the middle stays as it was.
    picture.Subclass(nullptr, true);
    EXPECT_EQ(Capture(picture.m_hWnd).At(31, 0), kBlue);
    EXPECT_EQ(Capture(picture.m_hWnd).At(16, 16), kWhite);
}

// A value of 30 out of 100 on 101 pixels fills 31 of them. From the left those are 0 to 30, so 31
// is the first empty one; from the right they are 100 down to 70, so 69 is.
TEST(RemainBar, FillsInEachDirection)
{
    Stage stage;
    const struct
    {
        BarDirection direction;
        POINT lastFilled, firstEmpty;
    } cases[] = {
        {BarDirection::LeftToRight, {30, 5}, {31, 5}},
        {BarDirection::TopToBottom, {5, 30}, {5, 31}},
        {BarDirection::RightToLeft, {70, 5}, {69, 5}},
        {BarDirection::BottomToTop, {5, 70}, {5, 69}},
    };
    for (const auto& [direction, lastFilled, firstEmpty] : cases) {
        SCOPED_TRACE(static_cast<int>(direction));
        CRemainCtrl bar(direction);
        bar.Subclass(stage.Add(L"Static", Place(0, 0, 101, 101), kPictureStyle));
        bar.m_barColor = kRed;
        bar.m_backColor = kBlue;
        const auto filledAt = [&](int value, int maximum = 100) {
            bar.m_value = value;
            bar.m_maximum = maximum;
            bar.UpdateBar(true);
            // Every line across the bar is 101 pixels long, so dividing the count by 101 gives the
            // number of filled lines.
            return Capture(bar.m_hWnd).Count(kRed) / 101;
        };
        EXPECT_EQ(filledAt(0), 0);
        // A value above the maximum fills the bar and no more, and a maximum of 0 leaves it empty
        // instead of dividing by zero.
        EXPECT_EQ(filledAt(500), 101);
        EXPECT_EQ(filledAt(5, 0), 0);
        // Half of the largest integer has to fill about half of the bar, which fails if the value
        // is multiplied by the length in 32 bits.
        EXPECT_EQ(filledAt(INT_MAX / 2 + 1, INT_MAX), 51);
        EXPECT_EQ(filledAt(30), 31);
        EXPECT_EQ(PixelOf(bar.m_hWnd, lastFilled.x, lastFilled.y), kRed);
        EXPECT_EQ(PixelOf(bar.m_hWnd, firstEmpty.x, firstEmpty.y), kBlue);
        // The four bars share one place on the stage, so each window is removed before the next is
        // added.
        DestroyWindow(bar.m_hWnd);
    }
}

// The lowest of the levels decides and is rounded up to the next ten: 21 becomes 30 and fills 31
// of 101 columns in green, 11 becomes 20 and fills 21 in yellow, with the threshold at 20.
TEST(RemainBar, WithIconRoundsTheLowestLevelUp)
{
    Stage stage;
    CRemainIconCtrl bar;
    bar.Subclass(stage.Add(L"Static", Place(0, 0, 101, 40), kPictureStyle));
    bar.m_threshold = 20;
    bar.SetLevels(std::array{70, 21});
    bar.Reset();
    EXPECT_EQ(Capture(bar.m_hWnd).Count(RGB(0, 255, 0)), 31 * 40);
    bar.SetLevels(std::array{11, 70});
    EXPECT_EQ(Capture(bar.m_hWnd).Count(RGB(255, 255, 0)), 21 * 40);
    bar.ShowEmptyIcon();
    EXPECT_GT(Capture(bar.m_hWnd).Count(kErrorRed), 100);
    // Showing the empty icon also sets the bar's value to 0.
    EXPECT_EQ(bar.m_value, 0);
}

// The window shrinks to a short text and grows with a long one only up to m_nMaxSize: from its
// left edge at 10 it reaches 10 + 120 = 130.
TEST(LinkLabel, FitsItsTextAndReportsClicks)
{
    Stage stage;
    const HWND window = stage.Add(L"Static", Place(10, 20, 300, 60));
    {
        CLinkLabel link;
        link.Subclass(window);
        link.m_nMaxSize = 120;
        link.m_commandId = 55;
        link.m_backColor = kRed;
        link.Apply();
        SetWindowTextW(window, L"Help");
        EXPECT_LT(Width(ClientRect(window)), 40);
        EXPECT_LT(Height(ClientRect(window)), 20);
        EXPECT_GT(Capture(window).Count(kRed), 100);
        SetWindowTextW(window, L"https://support.norvo.example/printers/manuals");
        EXPECT_EQ(RectInParent(window).left, 10);
        EXPECT_EQ(RectInParent(window).right, 130);

        // A plain static control reports itself as transparent to the mouse, so clicks would go to
        // the parent. The label has to answer otherwise to get them.
        EXPECT_NE(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(35, 45)), HTTRANSPARENT);
        SendMessageW(window, WM_SETCURSOR, 0, 0);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
        SendMessageW(window, WM_LBUTTONUP, 0, 0);
    }
    // The link object is gone by now, so this second click must send nothing: 55 is expected
    // exactly once.
    SendMessageW(window, WM_LBUTTONUP, 0, 0);
    EXPECT_THAT(stage.commands, ElementsAre(55));
}

// Windows sends the drawing request of an owner-drawn button to its parent, so the stage passes it
// on to the button object. That is set up before the button is added, as painting may start from
// then on.
class OwnerDrawButton : public testing::Test
{
protected:
    OwnerDrawButton()
    {
        stage.onDrawItem = [this](const DRAWITEMSTRUCT& item) { button.DrawItem(item); };
        button.Subclass(stage.Add(L"Button", Place(10, 10, 120, 28), BS_OWNERDRAW));
        SetStringsFilePath(BuiltFile(L"strings_en.txt"));
        button.LoadResString(L"IDS_CANCEL");
    }

    Stage stage{{140, 48}};
    COwnerDrawBtn button;
};

// The pixel at 119, 0 is the upper right corner of a button 120 pixels wide, which shows the
// border's colour in each state.
TEST_F(OwnerDrawButton, FlatLookFollowsMouseFocusAndEnabling)
{
    EXPECT_EQ(button.GetText(), L"Cancel");
    button.m_flat = button.m_shield = true;
    button.m_flatColor = RGB(204, 204, 204);
    rig::Review(stage.Window(), L"button_flat");

    SendMessageW(button.m_hWnd, WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(PixelOf(button.m_hWnd, 119, 0), RGB(16, 33, 139));
    SendMessageW(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(PixelOf(button.m_hWnd, 119, 0), button.m_flatColor);
    SetFocus(button.m_hWnd);
    EXPECT_EQ(PixelOf(button.m_hWnd, 119, 0), RGB(102, 102, 255));

    SendMessageW(button.m_hWnd, WM_KEYUP, VK_RETURN, 0);
    // The command may arrive after the key message has been handled, so it is awaited.
    EXPECT_TRUE(rig::WaitUntil([&] { return !stage.commands.empty(); }));
    // The focus is taken away first, so that the grey corner is due to the disabling alone.
    SetFocus(stage.Window());
    EnableWindow(button.m_hWnd, FALSE);
    EXPECT_EQ(PixelOf(button.m_hWnd, 119, 0), RGB(230, 230, 230));
}

// The two icons differ in colour: amber is on show at the start, red after one tick. Stopping has
// to remove the icon that is showing, not just hold it.
TEST_F(OwnerDrawButton, ClassicLookBlinksUntilStopped)
{
    button.SetBlinkIcons(IDI_REMAIN_LOW, IDI_REMAIN_EMPTY, 16, 16, 4, 60'000);
    button.StartBlink();
    EXPECT_GT(Capture(button.m_hWnd).Count(kAmber), 0);
    Tick(button, COwnerDrawBtn::kBlinkTimerId);
    EXPECT_GT(Capture(button.m_hWnd).Count(kErrorRed), 0);
    button.StopBlink();
    EXPECT_EQ(Capture(button.m_hWnd).Count(kErrorRed), 0);
    rig::Review(stage.Window(), L"button_classic");
}

// Makes each kind of control create its fonts, brushes, icons and bitmaps, then takes everything
// down again. A control that gains a GDI object of its own needs to be shown here, or its leaks go
// unnoticed.
void ShowEveryControl(Stage& stage)
{
    const RECT place = Place(0, 0, 60, 80);
    CPictureCtrl picture;
    picture.Subclass(stage.Add(L"Static", place, kPictureStyle), true);
    picture.m_imageSize = {32, 32};
    picture.SetBitmap(IDB_SAMPLE_SHEET);
    picture.SetStatusIcon(IDI_REMAIN_LOW);
    CLinkLabel link;
    link.Subclass(stage.Add(L"Static", place));
    link.m_nMaxSize = 50;
    link.Apply();
    link.SetBkColor(1, 2, 3);
    SetWindowTextW(link.m_hWnd, L"Link");
    COwnerDrawBtn button;
    stage.onDrawItem = [&](const DRAWITEMSTRUCT& item) { button.DrawItem(item); };
    button.Subclass(stage.Add(L"Button", place, BS_OWNERDRAW));
    button.ApplyFont();
    button.EnsureFaceBrush();
    button.SetIcon(IDI_REMAIN_LOW, 16, 16, 2);
    CRemainIconCtrl bar;
    bar.Subclass(stage.Add(L"Static", place, kPictureStyle));
    bar.ShowLowIcon();

    const InkMeterTankData data{.head = 2, .levels = {10}, .module = stage.Module(), .slotNumber = 1, .option = 1};
    const HWND meter = stage.Add(kInkMeterClassName, place);
    // Only invalid areas are painted, and at once, so each command's drawing is done before the
    // next command replaces it. The data passed by address lives until the function ends.
    const auto paint = [&](HWND control, std::uint32_t command, LPARAM parameter) {
        SendMeterCommand(control, command, parameter);
        RedrawWindow(stage.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    for (const std::uint32_t command :
         {QOINK_SIZED_TANK_SETUP, QOINK_SIZED_TANK_LOW, QOINK_SIZED_TANK_HATCHED, QOINK_BOTTLE_SETUP, QOINK_BOTTLE_LOW,
          QOINK_BOTTLE_HATCHED, QOINK_WELL_SETUP, QOINK_WELL_HATCHED, QOINK_WELL_GREYED})
        paint(meter, command, reinterpret_cast<LPARAM>(&data));

    // The cartridges' segments and the bars have hatch brushes and well ramps of their own.
    const InkMeterKindData cartridge{6, stage.Module()};
    const InkMeterKindData tank{2, stage.Module()};
    const std::pair<std::uint32_t, const void*> upright[] = {
        {QOINK_CARTRIDGE_SETUP, &cartridge},
        {QOINK_CARTRIDGE_LOW, &data},
        {QOINK_CARTRIDGE_HATCHED, &data},
        {QOINK_NARROW_CARTRIDGE_SETUP, &cartridge},
        {QOINK_NARROW_CARTRIDGE_HATCHED, &data},
        {QOINK_TANK_SETUP, &tank},
        {QOINK_TANK_LOW, &data},
    };
    for (const auto& [command, parameter] : upright)
        paint(meter, command, reinterpret_cast<LPARAM>(parameter));
    const InkMeterPackData inks{3, {2, 3, 4}, stage.Module()};
    const InkMeterPackData levels{3, {10, 40, 60}};
    // The existing meter gets the first set of bar commands and a newly added one the second set.
    for (const HWND bars : {meter, stage.Add(kInkMeterClassName, place)}) {
        const bool second = bars != meter;
        paint(bars, second ? QOINK_BARS2_SETUP : QOINK_BARS_SETUP, reinterpret_cast<LPARAM>(&inks));
        paint(bars, second ? QOINK_BARS2_LOW : QOINK_BARS_LOW, reinterpret_cast<LPARAM>(&levels));
        paint(bars, second ? QOINK_BARS2_GRAYOUT : QOINK_GRAYOUT, kGrayMarkEnd);
    }
    // The windows go while the control objects still exist: the stage's drawing callback refers to
    // the local button and must not be called after this function returns.
    while (const HWND child = GetWindow(stage.Window(), GW_CHILD))
        DestroyWindow(child);
}

TEST(Controls, LeaveNoGdiObjectsBehind)
{
    Stage stage;
    // Two rounds before counting let whatever is created once and then kept come into being, so
    // that it is not taken for a leak.
    ShowEveryControl(stage);
    ShowEveryControl(stage);
    const int before = rig::CountGdiObjects();
    // A leak of a single object per round would raise the count by 30.
    for (int round = 0; round < 30; ++round)
        ShowEveryControl(stage);
    EXPECT_EQ(rig::CountGdiObjects(), before);
}

// Controls are numbered from 1 in the order they are added. The first two are correct: a group box
// may surround other controls without counting as an overlap.
TEST(LayoutCheck, FindsEachKindOfFault)
{
    Stage stage;
    stage.Add(L"Button", Place(0, 0, 200, 100), BS_GROUPBOX, L"Group");
    stage.Add(L"Static", Place(10, 20, 100, 20), 0, L"Fine");
    EXPECT_THAT(rig::LayoutFaults(stage.Window()), testing::IsEmpty());

    // Covers x from 50 to 150 and y from 30 to 50, while control 2 covers 10 to 110 and 20 to 40,
    // so they share an area.
    stage.Add(L"Static", Place(50, 30, 100, 20), 0, L"Over it");
    stage.Add(L"Static", Place(0, 110, 60, 20), 0, L"Too many words for one line");
    stage.Add(L"Button", Place(0, 140, 60, 20));
    stage.Add(L"Button", Place(380, 140, 60, 20), 0, L"OK");
    stage.Add(L"Static", Place(0, 170, 100, 20), 0, L"IDS_OK");
    EXPECT_THAT(rig::LayoutFaults(stage.Window()),
                ElementsAre(rig::HasText(L"2 overlaps control 3"), rig::HasText(L"4 is clipped"),
                            rig::HasText(L"5 is empty"), rig::HasText(L"6 is outside"),
                            rig::HasText(L"7 shows a text key")));
    // Allowing control 5 to be empty and control 3 to overlap removes two of the five faults; the
    // clipped text, the control outside and the text key remain.
    EXPECT_EQ(rig::LayoutFaults(stage.Window(), {.mayBeEmpty = {5}, .mayOverlap = {3}}).size(), 3u);
}

} // namespace
} // namespace kelv
