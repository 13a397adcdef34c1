#include "app/texts.h"
#include "support/library.h"
#include "support/rig.h"
#include "ui/font_fitting.h"
#include "ui/foreground.h"
#include "ui/monitor_position.h"

using namespace kelv;

namespace {

HWND NewLabel(const CString& title = {})
{
    const HWND label = CreateWindowW(L"STATIC", title, WS_POPUP, 0, 0, 200, 24, nullptr, nullptr, nullptr, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return label;
}

void Patch(const char* name, auto* replacement)
{
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), name, reinterpret_cast<void*>(replacement)));
}

int g_fullScreenHeight = 0;

int WINAPI ScreenWithCaption20(int index)
{
    switch (index) {
    case SM_CYSCREEN:
        return 600;
    case SM_CYFULLSCREEN:
        return g_fullScreenHeight;
    case SM_CYCAPTION:
        return 20;
    default:
        return 800;
    }
}

TEST(PrimaryWorkArea, EndsAtTheScreensBottomEvenWithoutATaskbar)
{
    Patch("GetSystemMetrics", &ScreenWithCaption20);
    const std::pair<int, int> cases[] = {{540, 560}, {580, 600}, {590, 600}};
    for (const auto& [fullScreen, height] : cases) {
        g_fullScreenHeight = fullScreen;
        EXPECT_EQ(PrimaryWorkArea().cy, height) << fullScreen;
    }
}

TEST(FontFitting, ShrinksOnlyAsFarAsNeeded)
{
    const HWND label = NewLabel();
    UniqueFont font;
    const auto pixelsFor = [&](const CString& text) {
        EXPECT_TRUE(AdjustFontSizeInLine(label, text, font));
        LOGFONTW description{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof description, &description);
        return -description.lfHeight;
    };
    const CString sentence = L"The printer is ready to print now. ";
    EXPECT_THAT(pixelsFor(sentence), testing::AllOf(testing::Gt(11), testing::Lt(16)));
    EXPECT_EQ(pixelsFor(sentence + sentence + sentence + sentence), 11);
    EXPECT_EQ(pixelsFor(L"Ready"), 16);
    EXPECT_FALSE(AdjustFontSizeInLine(label, {}, font));
}

TEST(Foreground, MinimisesOnlyAsTheLastResort)
{
    static std::vector<int> shown;
    const HWND window = NewLabel();
    Patch("ShowWindow", +[](HWND, int command) { return shown.push_back(command), TRUE; });
    Patch("SetForegroundWindow", +[](HWND) { return FALSE; });
    Patch("AllowSetForegroundWindow", +[](DWORD) { return SetLastError(ERROR_ACCESS_DENIED), FALSE; });
    EXPECT_TRUE(MinimizeToShowForeground(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_THAT(shown, testing::IsEmpty());

    Patch("SetWindowPos", +[](HWND, HWND, int, int, int, int, UINT) { return FALSE; });
    EXPECT_TRUE(MinimizeToShowForeground(NewLabel()));
    EXPECT_THAT(shown, testing::ElementsAre(SW_MINIMIZE, SW_RESTORE));
    EXPECT_FALSE(MinimizeToShowForeground(nullptr));
}

TEST(Foreground, FindsThePromotionOfThatPrinterOnly)
{
    static HWND raised = nullptr;
    Patch("SetForegroundWindow", +[](HWND window) { return raised = window, TRUE; });
    const HWND dialog = NewLabel(LoadResModuleString(17677) + L" : Jet");
    SetPropW(dialog, L"QOSO_PROMODLG_WW", dialog);
    FindPromoDialogWindow(L"Studio");
    EXPECT_EQ(raised, nullptr);
    FindPromoDialogWindow(L"Jet");
    EXPECT_EQ(raised, dialog);
}

} // namespace
