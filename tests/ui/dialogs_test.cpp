/*
 * Tests the two dialog base classes, the font replacement for controls and the step guide against
 * real windows. The dialog bases are driven from inside: a small template derives from either base
 * and runs a script once messages are dispatched, and the script ends a dialog so that DoModal can
 * return. The step guide is driven from outside: it runs on a background thread while the test
 * thread finds its window, sends it commands and finally joins the thread for the dialog's result.
 */
#include "stage.h"
#include "standins/resources/ui/sample_guide.h"
#include "support/background.h"
#include "support/layout.h"
#include "support/window.h"
#include "ui/ctrl_font.h"
#include "ui/gdi.h"
#include "ui/resource_ids.h"
#include "ui/resources.h"
#include "ui/step_guide_dlg.h"

namespace kelv {
namespace {

using testing::ElementsAre;

// Runs a script once its message loop is turning.
template <typename Base>
class Scripted : public Base
{
public:
    // An empty script will do only where no dialog is created, because calling an empty
    // std::function throws.
    Scripted(HWND owner, std::function<void(Scripted&)> script, UINT templateId = IDD_STEP_GUIDE)
        : Base(templateId, owner), m_script(std::move(script))
    {
    }

private:
    // Sends the script's message at a moment when it must not reach WindowProc. If the base let it
    // through, the script would run here and again from the posted message, so a run count would
    // come to 2 instead of 1.
    void InitControls(HWND dialog) override { SendMessageW(dialog, WM_APP, 0, 0); }

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM, LPARAM) override
    {
        // Posted, not sent: the script has to start from the message loop, after WM_INITDIALOG has
        // been dealt with.
        if (message == WM_INITDIALOG)
            PostMessageW(dialog, WM_APP, 0, 0);
        if (message == WM_APP)
            m_script(*this);
        return FALSE;
    }

    std::function<void(Scripted&)> m_script;
};

using Modal = Scripted<CBaseDlg>;
using Loop = Scripted<CBaseLoopDlg>;

TEST(DialogBases, FailWithoutATemplateAndLeaveTheOwnerEnabled)
{
    const Stage stage;
    // A dialog that disabled its owner first and then failed to open would leave the owner locked,
    // so the owner is checked after both kinds have failed.
    for (const UINT templateId : {0, 59999}) {
        EXPECT_EQ(Modal(stage.Window(), {}, templateId).DoModal(), kDialogFailed);
        EXPECT_EQ(Loop(stage.Window(), {}, templateId).DoModal(), kDialogFailed);
        EXPECT_TRUE(IsWindowEnabled(stage.Window()));
    }
}

TEST(DialogBases, LoopDialogIsCentredAndRestoresItsOwner)
{
    const Stage stage;
    // The owner must get back the state it had, so one that was already disabled has to stay
    // disabled afterwards.
    for (const bool enabled : {true, false}) {
        EnableWindow(stage.Window(), enabled);
        int runs = 0;
        Loop dialog(stage.Window(), [&](Loop& self) {
            ++runs;
            RECT place{};
            GetWindowRect(self.m_hWnd, &place);
            EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - Width(place)) / 2);
            EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - Height(place)) / 2);
            EXPECT_FALSE(IsWindowEnabled(stage.Window()));
            self.EndDialog(-7);
        });
        EXPECT_EQ(dialog.DoModal(), -7);
        EXPECT_EQ(runs, 1) << "the message sent from InitControls must not arrive";
        EXPECT_FALSE(IsWindow(dialog.m_hWnd));
        EXPECT_EQ(IsWindowEnabled(stage.Window()) != FALSE, enabled);
    }
    // A quit message posted by someone else also ends the loop, and its exit code becomes the
    // result of DoModal.
    EXPECT_EQ(Loop(nullptr, [](Loop&) { PostQuitMessage(9); }).DoModal(), 9);
}

TEST(DialogBases, NestedDialogsEndInnermostFirst)
{
    const Stage stage;
    std::vector<INT_PTR> results;
    // A result is stored only when its DoModal returns. The innermost dialog therefore stores 3
    // first, then the middle one 2, and the outer one 1 last.
    Loop outer(stage.Window(), [&](Loop& first) {
        results.push_back(Modal(first.m_hWnd, [&](Modal& second) {
                              results.push_back(Loop(second.m_hWnd, [](Loop& third) { third.EndDialog(3); }).DoModal());
                              EndDialog(second.m_hWnd, 2);
                          }).DoModal());
        first.EndDialog(1);
    });
    results.push_back(outer.DoModal());
    EXPECT_THAT(results, ElementsAre(3, 2, 1));
}

TEST(DialogBases, EndingTheOuterLoopEndsWhatIsNestedInIt)
{
    const Stage stage;
    // The nested dialog never ends itself. The outer DoModal can return 5 only if ending the outer
    // dialog also makes the nested DoModal return.
    EXPECT_EQ(
        Loop(nullptr, [](Loop& outer) { Loop(outer.m_hWnd, [&](Loop&) { outer.EndDialog(5); }).DoModal(); }).DoModal(),
        5);
    EXPECT_EQ(Loop(nullptr, [](Loop& outer) { Modal(outer.m_hWnd, [&](Modal&) { outer.EndDialog(6); }).DoModal(); })
                  .DoModal(),
              6);
    // Empties the thread's queue, where a WM_QUIT used to end the nested loops would still be
    // waiting if nobody had taken it out.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        EXPECT_NE(message.message, UINT{WM_QUIT}) << "it would end the host's loop";
}

TEST(DialogBases, LoopsEndAtOnceThoughPostedMessagesKeepComing)
{
    // Each message posts the next, so that the queue always holds one, as a busy status window's does: the system
    // hands out a WM_QUIT only once no posted message is left.
    constexpr int kEndAt = 3;
    // Bounds the chain of messages, so that a loop which fails to stop runs dry after 500 pings
    // and fails the count instead of hanging the test.
    constexpr int kLastPing = 500;
    const Stage stage;
    int pings = 0;
    const auto pinging = [&](const std::function<void()>& end) {
        // The end function is captured by copy because the argument is a temporary that is gone
        // before the script runs, while the counter is shared by reference with the test.
        return [&pings, end](Loop& self) {
            if (++pings == kEndAt)
                end();
            // Still reached on the ping that ends the loop: at 3 another message is posted after
            // the end, and that one must not be handled.
            if (pings < kLastPing)
                PostMessageW(self.m_hWnd, WM_APP, 0, 0);
        };
    };

    Loop alone(nullptr, pinging([&] { alone.EndDialog(4); }));
    EXPECT_EQ(alone.DoModal(), 4);
    EXPECT_EQ(pings, kEndAt) << "messages were handled after the end";

    pings = 0;
    Loop outer(nullptr, [&](Loop& self) { Loop(self.m_hWnd, pinging([&] { self.EndDialog(5); })).DoModal(); });
    EXPECT_EQ(outer.DoModal(), 5);
    EXPECT_EQ(pings, kEndAt) << "the nested loop went on after the end of the one around it";

    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        EXPECT_NE(message.message, UINT{WM_QUIT}) << "it would end the host's loop";
}

TEST(DialogBases, OnlyLegacyFontsAreReplaced)
{
    Stage stage;
    const HWND window = stage.Add(L"Static", Place(0, 0, 50, 20));
    // Returns the height of the replacement font, or 0 if there is none: GetObjectW then fails and
    // leaves the zeroed structure as it was.
    const auto replacementHeight = [&](const wchar_t* face, int points) {
        const UniqueFont font = CreateControlFont(window, face, points, FW_NORMAL);
        SetControlFont(window, font.Get());
        LOGFONTW replacement{};
        GetObjectW(ReplaceDbcsDialogFont(window).Get(), sizeof replacement, &replacement);
        return replacement.lfHeight;
    };
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    EXPECT_EQ(replacementHeight(L"MS Shell Dlg", 12), 0);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, negative because the height is
    // that of the characters and not of the cell.
    EXPECT_EQ(replacementHeight(L"Helv", 12), -16);
    EXPECT_EQ(replacementHeight(L"MS Sans Serif", 8), stock.lfHeight);
}

// The table handle points into the loaded module, so the module must stay loaded until the guide
// has been joined.
rig::Background<INT_PTR> OpenGuide(const ScopedResourceModule& resources)
{
    const HRSRC table = FindResourceW(resources.Get(), MAKEINTRESOURCEW(IDR_SAMPLE_GUIDE), RT_RCDATA);
    return rig::Background<INT_PTR>([table] { return CStepGuideDlg(nullptr).DoModal(table); });
}

// Sent, so that the page has turned when it returns.
void Command(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, id, 0);
}

TEST(StepGuide, WalksThroughItsPages)
{
    const ScopedResourceModule resources(BuiltFile(L"resources_en.dll"));
    auto guide = OpenGuide(resources);
    const HWND dialog = rig::WaitForWindowShowing(L"lift the cover");
    const HWND picture = rig::Control(dialog, IDC_STEP_PICTURE);
    EXPECT_EQ(rig::TextOf(dialog), L"Clearing a Paper Jam");
    EXPECT_FALSE(IsWindowEnabled(rig::Control(dialog, IDC_STEP_BACK)));
    rig::Review(dialog, L"step_guide_1");
    const rig::Picture firstPicture = rig::Capture(picture);

    // The Back button is disabled on the first page, but a command sent straight to the dialog
    // does not pass through the button. The dialog itself has to ignore it, so that Next then
    // leads to the second page.
    Command(dialog, IDC_STEP_BACK);
    Command(dialog, IDC_STEP_NEXT);
    rig::Review(dialog, L"step_guide_2");
    // Collects the distinct pictures seen while polling, and is done once there are at least three
    // and the first one shows again.
    std::vector<rig::Picture> frames;
    EXPECT_TRUE(rig::WaitUntil([&] {
        if (const rig::Picture now = rig::Capture(picture); std::ranges::find(frames, now) == frames.end())
            frames.push_back(now);
        return frames.size() >= 3 && rig::Capture(picture) == frames.front();
    })) << "three frames, and round again";

    Command(dialog, IDC_STEP_BACK);
    EXPECT_THAT(rig::TextOf(dialog, IDC_STEP_TEXT), rig::HasText(L"lift the cover"));
    EXPECT_TRUE(rig::Capture(picture) == firstPicture);

    Command(dialog, IDC_STEP_NEXT);
    Command(dialog, IDC_STEP_NEXT);
    EXPECT_FALSE(IsWindowVisible(picture));
    // The screenshot below calls the last page the fourth, so the second of these commands finds
    // no page left and must change nothing.
    Command(dialog, IDC_STEP_NEXT);
    Command(dialog, IDC_STEP_NEXT);
    EXPECT_THAT(rig::TextOf(dialog, IDC_STEP_TEXT), rig::HasText(L"ready to print"));
    EXPECT_FALSE(rig::IsShown(dialog, IDC_STEP_NEXT) || rig::IsShown(dialog, IDC_STEP_CLOSE));
    // The reply holds the id of the default button in its low word and a flag in its high word.
    EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
    rig::Review(dialog, L"step_guide_4");
    rig::Press(dialog, IDOK);
    EXPECT_EQ(guide.Join(), IDOK);
}

TEST(StepGuide, IsMirroredInTheRightToLeftModule)
{
    const ScopedResourceModule resources(BuiltFile(L"resources_rtl.dll"));
    auto guide = OpenGuide(resources);
    const HWND dialog = rig::WaitForWindowShowing(L"lift the cover");
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_RTLREADING);
    rig::Review(dialog, L"step_guide_right_to_left");
    EXPECT_GT(rig::Capture(dialog).Count(RGB(0xD6, 0xE9, 0xFA)), 5000);
    rig::Close(dialog);
    EXPECT_EQ(guide.Join(), IDOK);
}

TEST(StepGuide, RefusesABadTable)
{
    const ScopedResourceModule resources(BuiltFile(L"resources_en.dll"));
    EXPECT_EQ(CStepGuideDlg(nullptr).DoModal(nullptr), IDOK);
    EXPECT_FALSE(ParseStepTable(Bytes{0, 0, 'A', 0, 0, 0}));
    // Starts with the word 2 but holds only the four words that follow the 1 in the next, accepted
    // table. That table's title lacks a terminator and is followed by a lone byte, which is
    // ignored.
    EXPECT_FALSE(ParseStepTable(Bytes{2, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(ParseStepTable(Bytes{1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 'A', 0, 'B'})->title, L"A");
    const CString longest(std::wstring(510, L'a').c_str());
    EXPECT_EQ(TextThatFitsRoom(longest), longest);
    EXPECT_EQ(TextThatFitsRoom(longest + L"a"), L"") << "a text that fills the room is not shown cut off";
}

} // namespace
} // namespace kelv
