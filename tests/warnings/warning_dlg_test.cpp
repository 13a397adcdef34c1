/*
 * Opens the ink, box and part warnings one by one and checks their texts, buttons, fonts, colours,
 * help and answers as a user would meet them. Most tests install a driver, change its files, serve
 * it and then open a dialog on a background thread through OpenWarning, reading the window from
 * the test's own thread. Functions such as NoteWinHelp and FindNotedHtmlHelp take the place of
 * system calls and leave what they were asked in globals, which a test reads once the dialog has
 * handled the click. A dialog must be closed before its thread can be joined.
 */
#include "alerts/waiting_job.h"
#include "app/installed_printer.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "driverinfo/vif_file.h"
#include "platform/files.h"
#include "progress/progress_messages.h"
#include "progress/progress_meter.h"
#include "standins/driver/web_links.h"
#include "standins/programs/browser.h"
#include "support/background.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"
#include "warnings/box_warnings.h"
#include "warnings/ink_warnings.h"
#include "warnings/invalid_cartridges.h"
#include "warnings/part_warnings.h"

#include <string_view>
#include <vector>

namespace {

using namespace kelv;
using rig::HasText;
using rig::IsShown;
using rig::TextOf;
using standin::Model;
using testing::ElementsAre;

constexpr wchar_t kShop[] = L"https://shop.norvo.example/ink";

// A warning that is cancelled, if need be, at the end of the scope.
struct OpenWarning
{
    // The thread starts first and the wait for its window follows, an order set by the members'
    // declaration and not by this list. The request is copied into the lambda, since a temporary
    // one is gone after the constructor while the dialog still runs; the type is only referred to
    // and has to outlive it.
    explicit OpenWarning(const WarningType& type, const WarningRequest& request = {.flags = {true}})
        : run([&type, request] { return WarningDlg(type, request).DoModal(); }),
          window(rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE))
    {
    }
    // Runs before the members are destroyed, so the modal loop can end before its thread's object
    // goes.
    ~OpenWarning() { rig::Close(window); }

    rig::Background<INT_PTR> run;
    HWND window;
};

// Keeps the order of the given ids, so a caller can compare the result with ElementsAre.
std::vector<int> ShownAmong(HWND dialog, std::initializer_list<int> ids)
{
    std::vector<int> shown;
    std::ranges::copy_if(ids, std::back_inserter(shown), [&](int id) { return IsShown(dialog, id); });
    return shown;
}

std::vector<int> Buttons(HWND dialog)
{
    return ShownAmong(dialog, {IDC_WARNING_DETAILS, IDC_WARNING_HOWTOBUY, IDC_WARNING_CONTINUE, IDCANCEL});
}

LOGFONTW FontOf(HWND dialog, int id)
{
    // Zeroed first: a control without a font of its own answers WM_GETFONT with null, and the
    // structure then stays empty.
    LOGFONTW font{};
    const LRESULT handle = SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0);
    GetObjectW(reinterpret_cast<HFONT>(handle), sizeof font, &font);
    return font;
}

// GetFocus would see only the calling thread, but the dialog lives on another one, so the focus is
// asked of the dialog's thread. The size must be filled in for the call to succeed; with no focus
// the result is 0.
int FocusedControl(HWND dialog)
{
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    return GetDlgCtrlID(thread.hwndFocus);
}

void Review(HWND dialog, const CString& name)
{
    // There is a name line for each slot but names only for flagged cartridges, so the lines left
    // over may be blank without failing the layout review.
    rig::LayoutExceptions exceptions;
    for (int slot = 0; slot < ChipSlotCount(); ++slot)
        exceptions.mayBeEmpty.push_back(IDC_WARNING_NAME + slot);
    rig::Review(dialog, L"warning_" + name, exceptions);
}

class Warnings : public testing::Test
{
protected:
    void Install(Model model) { m_driver = standin::InstallDriver({.model = model}); }

    // Apart from Install, so that a test can change the driver's files and settings in between.
    void Serve()
    {
        rig::ServePrinter(m_driver);
        m_scope.emplace(CNestLog(L"test"));
        ASSERT_TRUE(*m_scope);
    }

    void SetText(const wchar_t* key, const CString& text) const { m_driver.SetText(key, text.GetString()); }

    standin::DriverPackage m_driver;
    std::optional<WindowScope> m_scope;
};

TEST_F(Warnings, EachInkTypeNamesTheFlaggedCartridgesWithoutGaps)
{
    Install(Model::Desktop);
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", kShop);
    m_driver.SetFile(L"Supplies6.chm", "help");
    Serve();

    const struct
    {
        const WarningType& type;
        const wchar_t* heading;
        // The message that leads into the names sits one control further down in type 3 than in
        // the others.
        int listIntroduction;
    } cases[] = {
        {kCsicFY06WrDlg, L"Some of the installed", IDC_WARNING_MESSAGE3},
        {kCsicFY06WrDlg2, L"Some of the installed", IDC_WARNING_MESSAGE3},
        {kCsicFY06WrDlg3, L"Please check your printer's", IDC_WARNING_MESSAGE4},
        {kCsicFY06WrDlg4, L"Some of the installed", IDC_WARNING_MESSAGE3},
        {kCsicFY06WrDlg6, L"Printing has stopped", IDC_WARNING_MESSAGE3},
        {kCsicFY12WrDlg6, L"Printing has stopped", IDC_WARNING_MESSAGE3},
    };
    for (const auto& [type, heading, listIntroduction] : cases) {
        SCOPED_TRACE(CString(type.name));
        const OpenWarning warning(type, {.flags = {false, true, false, true}, .offersHelp = true});
        const HWND dialog = warning.window;
        Review(dialog, type.name);
        EXPECT_EQ(TextOf(dialog), L"Ink Cartridge Check");
        EXPECT_THAT(TextOf(dialog, IDC_WARNING_MESSAGE1), HasText(heading));
        EXPECT_THAT(TextOf(dialog, listIntroduction), HasText(L"the following cartridges"));
        EXPECT_FALSE(rig::VisibleText(dialog).Contains(L"%ink%"));
        EXPECT_EQ(TextOf(dialog, IDC_WARNING_NAME), L"Cyan N402");
        EXPECT_EQ(TextOf(dialog, IDC_WARNING_NAME + 1), L"Yellow N404");
        EXPECT_EQ(TextOf(dialog, IDC_WARNING_NAME + 2), L"");
        // Help is offered to every row, but the only help file installed serves the sixth
        // template, so the other types have no Details button.
        EXPECT_EQ(IsShown(dialog, IDC_WARNING_DETAILS), type.templateId == IDD_INK_WARNING6);
        // Cancel has the focus at the start, so pressing Enter without reading does not carry on.
        EXPECT_EQ(FocusedControl(dialog), IDCANCEL);
    }
}

TEST_F(Warnings, AMessageWithoutThePlaceholderGetsNoNames)
{
    Install(Model::Desktop);
    // Points the message at a string without %ink%. The names go with the placeholder, so the name
    // line stays blank although a cartridge is flagged.
    m_driver.ReplaceInXml(L"ErrorInfo.xml", "IDS_OTHER_INK_NOTE_MSG", "IDS_OTHER_INK_NOTE_TITLE");
    Serve();
    const OpenWarning warning(kCsicFY06WrDlg);
    EXPECT_EQ(TextOf(warning.window, IDC_WARNING_NAME), L"");
}

TEST_F(Warnings, AnOlderResourceModuleGetsTheLegacyTextsAndTheDefaultBoxWarning)
{
    Install(Model::Desktop);
    // Puts the older module in place of the driver's own under the same name, before the printer
    // is served.
    m_driver.InstallFile(L"resources_legacy_warnings.dll", FileNameOf(m_driver.resourceModule).GetString());
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", kShop);
    Serve();

    for (const WarningType* type :
         {&kCsicFY06WrDlg, &kCsicFY06WrDlg2, &kCsicFY06WrDlg3, &kCsicFY06WrDlg4, &kCsicFY06WrDlg5, &kCsicFY06WrDlg6}) {
        SCOPED_TRACE(CString(type->name));
        const OpenWarning warning(*type, {.flags = {false, false, true}});
        const HWND dialog = warning.window;
        Review(dialog, CString(type->name) + L"_legacy");
        // In these texts types 3 and 4 run to a sixth message; in the others the advice to choose
        // Continue is already the fifth.
        const bool hasSixMessages = type == &kCsicFY06WrDlg3 || type == &kCsicFY06WrDlg4;
        EXPECT_THAT(TextOf(dialog, hasSixMessages ? IDC_WARNING_MESSAGE6 : IDC_WARNING_MESSAGE5),
                    HasText(L"Choose Continue"));
        EXPECT_EQ(TextOf(dialog, IDC_WARNING_NAME), L"Magenta N403");
        // The shop's link is set for all six types, so the fifth lacks the button by its own rule.
        EXPECT_EQ(IsShown(dialog, IDC_WARNING_HOWTOBUY), type != &kCsicFY06WrDlg5);
    }

    // The older module has no form for box type 6, so the list made for that display type ends up
    // at the first box template. The pointer is read only after the window has appeared.
    std::unique_ptr<WarningDlg> running;
    rig::Background run(
        [&] { return RunFirstWarning(BoxWarningsFor(CSICDISPTYPE_6, false), {.flags = {true}}, running); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
    EXPECT_EQ(running->m_templateId, UINT{IDD_BOX_WARNING1});
    rig::Press(dialog, IDC_WARNING_CONTINUE);
    EXPECT_EQ(run.Join(), IDOK);
    // A list whose only type has no form in this module gives kDialogFailed. No window opens, so
    // the call can be made on the test's own thread.
    EXPECT_EQ(RunFirstWarning({&kMBFY06WrDlg3}, {}, running), kDialogFailed);
}

TEST_F(Warnings, EachBoxTypeGivesTheCodesOfTheFlaggedBoxes)
{
    Install(Model::LargeFormat);
    Serve();

    const struct
    {
        const WarningType& type;
        const wchar_t* heading;
        // Type 4 gives each box a control at the box's own slot, so the third one's code is at
        // IDC_WARNING_NAME + 2 even though the second box is not flagged. The other types add all
        // codes to the end of one message.
        int control;
        const wchar_t* codes;
    } cases[] = {
        {kMBFY06WrDlg, L"One or more", IDC_WARNING_MESSAGE3, L"\nModel number: MB91,MB93"},
        {kMBFY06WrDlg2, L"One or more", IDC_WARNING_MESSAGE3, L"\nModel number: MB91,MB93"},
        {kMBFY06WrDlg3, L"Please check", IDC_WARNING_MESSAGE4, L"\nModel number: MB91,MB93"},
        {kMBFY06WrDlg4, L"You are about", IDC_WARNING_NAME + 2, L"Model number: MB93"},
        {kMBFY06WrDlg6, L"Printing has stopped", IDC_WARNING_MESSAGE3, L"\nModel number: MB91,MB93"},
        {kMBFY12WrDlg6, L"Printing has stopped", IDC_WARNING_MESSAGE3, L"\nModel number: MB91,MB93"},
    };
    for (const auto& [type, heading, control, codes] : cases) {
        SCOPED_TRACE(CString(type.name));
        // Boxes 1 and 3 are flagged, which gives MB91 and MB93. The fourth flag has no box behind
        // it and must add no code.
        const OpenWarning warning(type, {.flags = {true, false, true, true}});
        const HWND dialog = warning.window;
        Review(dialog, type.name);
        EXPECT_EQ(TextOf(dialog), L"Maintenance Box Check");
        EXPECT_THAT(TextOf(dialog, IDC_WARNING_MESSAGE1), HasText(heading));
        EXPECT_TRUE(TextOf(dialog, control).EndsWith(codes)) << TextOf(dialog, control);
        EXPECT_FALSE(rig::VisibleText(dialog).Contains(L"%mnt%"));
        EXPECT_FALSE(rig::VisibleText(dialog).Contains(L"MB92"));
    }
}

constexpr wchar_t kTemplatesOwnText[] = L"The template's own text";

// Plays a driver's template with further message controls, each shown and with a text of its own: they are there
// before the warning's WM_INITDIALOG, as a template's controls are.
LRESULT CALLBACK AddFurtherMessages(int code, WPARAM wParam, LPARAM lParam)
{
    // A WH_CALLWNDPROC hook sees a sent message before the window's procedure does, so the
    // controls made here exist when the dialog starts to fill its own.
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call.message == WM_INITDIALOG) {
        for (const int id : {IDC_WARNING_MESSAGE4, IDC_WARNING_MESSAGE5, IDC_WARNING_MESSAGE6})
            CreateWindowW(L"Static", kTemplatesOwnText, WS_CHILD | WS_VISIBLE, 0, 0, 200, 12, call.hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // Passed on whatever the code, so that other hooks of the thread still get the call.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The box warnings of types 3, 4 and 6 leave a message control that they do not fill as their template has it; the
// ink warning of type 6 hides it.
TEST_F(Warnings, AMessageControlThatABoxWarningDoesNotFillKeepsTheTemplatesText)
{
    Install(Model::LargeFormat);
    Serve();
    constexpr int kFurther[] = {IDC_WARNING_MESSAGE4, IDC_WARNING_MESSAGE5, IDC_WARNING_MESSAGE6};
    const struct
    {
        const WarningType& type;
        // Controls that must still be shown with the template's text. One that is not listed has
        // to be hidden, unless it is message 4 and the row gives a text for it.
        std::vector<int> kept;
        // The text expected in message 4: the template's own by default, a model number where type
        // 3 fills it, and null where the control is hidden.
        const wchar_t* message4 = kTemplatesOwnText;
    } cases[] = {
        {kMBFY06WrDlg3, {IDC_WARNING_MESSAGE5, IDC_WARNING_MESSAGE6}, L"Model number: MB91"},
        {kMBFY06WrDlg4, {std::begin(kFurther), std::end(kFurther)}},
        {kMBFY06WrDlg6, {std::begin(kFurther), std::end(kFurther)}},
        {kMBFY12WrDlg6, {std::begin(kFurther), std::end(kFurther)}},
        {kCsicFY06WrDlg6, {}, nullptr},
    };
    for (const auto& [type, kept, message4] : cases) {
        SCOPED_TRACE(CString(type.name));
        rig::Background run([&type] {
            // The hook is tied to one thread, so it is set on the one that runs the dialog and
            // taken off again as soon as the dialog is done.
            const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, AddFurtherMessages, nullptr, GetCurrentThreadId());
            const INT_PTR result = WarningDlg(type, {.flags = {true}}).DoModal();
            UnhookWindowsHookEx(hook);
            return result;
        });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
        // Proves that the hook did its work. A control that does not exist counts as not shown, so
        // without this the ink row would pass with nothing to hide.
        ASSERT_TRUE(GetDlgItem(dialog, IDC_WARNING_MESSAGE6));
        for (const int id : kFurther) {
            const bool isKept = std::ranges::find(kept, id) != kept.end();
            const bool isFilled = id == IDC_WARNING_MESSAGE4 && message4 && !isKept;
            EXPECT_EQ(IsShown(dialog, id), isKept || isFilled) << id;
            if (isKept)
                EXPECT_EQ(TextOf(dialog, id), kTemplatesOwnText) << id;
        }
        if (message4)
            EXPECT_THAT(TextOf(dialog, IDC_WARNING_MESSAGE4), HasText(message4));
        rig::Press(dialog, IDC_WARNING_CONTINUE);
        EXPECT_EQ(run.Join(), IDOK);
    }
}

// Both forms of box type 6 write the earlier form's name in the line of their template.
TEST_F(Warnings, BothFormsOfBoxType6TraceTheirTemplateAlike)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    Install(Model::LargeFormat);
    Serve();
    for (const WarningType* type : {&kMBFY06WrDlg6, &kMBFY12WrDlg6}) {
        OpenWarning warning(*type);
        rig::Press(warning.window, IDC_WARNING_CONTINUE);
        EXPECT_EQ(warning.run.Join(), IDOK);
    }
    const CString trace = rig::TraceLogText();
    int lines = 0;
    // The line break in the search text ends the name, so only whole lines of this template count.
    // Each search starts one character after the last hit; two dialogs have to give two lines.
    for (int at = trace.Find(L"CMBFY06WrDlg6::IDD\n"); at >= 0; at = trace.Find(L"CMBFY06WrDlg6::IDD\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2) << trace;
    EXPECT_FALSE(trace.Contains(L"CMBFY12WrDlg6::IDD"));
    // Only the template's line borrows the earlier name; the later form traces its other methods
    // under its own.
    EXPECT_TRUE(trace.Contains(L"CMBFY12WrDlg6::OnOK"));
}

TEST_F(Warnings, ALargeFormatPrinterGetsAChoiceOnlyInTheLaterForm)
{
    Install(Model::LargeFormat);
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", kShop);
    Serve();
    ChipFlags all;
    all.fill(true);

    for (const WarningType* type : {&kCsicFY06WrDlg6, &kMBFY06WrDlg6}) {
        OpenWarning warning(*type, {.flags = all});
        Review(warning.window, CString(type->name) + L"_close_only");
        EXPECT_THAT(Buttons(warning.window), ElementsAre(IDC_WARNING_CONTINUE));
        EXPECT_EQ(TextOf(warning.window, IDC_WARNING_CONTINUE), L"Close");
        // The key is posted, not sent, so that it passes through the dialog's message loop, which
        // turns Enter into a press of the focused button. Here that can only be the Close button,
        // hence IDOK.
        PostMessageW(rig::Control(warning.window, FocusedControl(warning.window)), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(warning.run.Join(), IDOK);
    }
    for (const WarningType* type : {&kCsicFY12WrDlg6, &kMBFY12WrDlg6}) {
        OpenWarning warning(*type);
        // The later form keeps all three buttons on the same printer, and as Cancel has the focus,
        // the same key gives IDCANCEL.
        EXPECT_THAT(Buttons(warning.window), ElementsAre(IDC_WARNING_HOWTOBUY, IDC_WARNING_CONTINUE, IDCANCEL));
        PostMessageW(rig::Control(warning.window, FocusedControl(warning.window)), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(warning.run.Join(), IDCANCEL);
    }
}

TEST_F(Warnings, TheProfileForcesHowToBuyOnlyOnTheEarlierInkWarnings)
{
    Install(Model::Desktop);
    Serve();
    // The temporary dialog lives until the end of the return expression: open while the button is
    // looked for, closed before the next call.
    const auto offers = [](const WarningType& type) { return IsShown(OpenWarning(type).window, IDC_WARNING_HOWTOBUY); };
    EXPECT_FALSE(offers(kCsicFY06WrDlg6));

    // No ordering link is set in this test, so the button that now appears comes from the profile
    // key alone. The later form and the box warning take no notice of the key.
    m_driver.SetProfileKey(L"ShowBuyInkInNonGenuineDlg", 1);
    EXPECT_TRUE(offers(kCsicFY06WrDlg6));
    EXPECT_FALSE(offers(kCsicFY12WrDlg6));
    EXPECT_FALSE(offers(kMBFY06WrDlg));
}

TEST_F(Warnings, HowToBuyOpensTheShopOnceTheUserAgrees)
{
    Install(Model::Desktop);
    // With this link the button first asks a question instead of going straight to the shop.
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", standin::kAskUrlService);
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(GetModuleHandleW(nullptr), rig::DesktopShellStep::None, true);
    Serve();

    OpenWarning warning(kCsicFY06WrDlg);
    // Cancel comes first and must open nothing; the single address at the end is then the one that
    // OK opened.
    for (const int answer : {IDCANCEL, IDOK}) {
        rig::Press(warning.window, IDC_WARNING_HOWTOBUY);
        const HWND question =
            rig::WaitForWindow([&](HWND window) { return GetWindow(window, GW_OWNER) == warning.window; });
        rig::Press(question, answer);
        // The first question must be gone before the button is pressed again, or the next wait
        // could find the old window.
        ASSERT_TRUE(rig::WaitUntilClosed(question));
    }
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    rig::Press(warning.window, IDC_WARNING_CONTINUE);
    EXPECT_EQ(warning.run.Join(), IDOK);
    EXPECT_THAT(standin::browser::OpenedAddresses(), ElementsAre(HasText(L"CLK")));
}

// Set after the file's name, so a thread that sees the expected command can also read g_helpFile,
// which is not atomic itself.
std::atomic<UINT> g_helpCommand;
CString g_helpFile;

BOOL WINAPI NoteWinHelp(HWND, LPCWSTR file, UINT command, ULONG_PTR)
{
    g_helpFile = file;
    g_helpCommand = command;
    return TRUE;
}

TEST_F(Warnings, DetailsOpensTheHelpWhereTheCountryHasIt)
{
    Install(Model::Desktop);
    m_driver.SetFile(L"Inks.hlp", "help");
    SetText(L"IDS_CSIC_DETAILS_2", L"Inks.hlp");
    Serve();
    // Redirects the call in this program's import table, so the help viewer is never started and
    // the arguments can be looked at.
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), "WinHelpW", reinterpret_cast<void*>(NoteWinHelp)));
    // The file exists, but the request does not offer help, and that alone keeps the button away.
    EXPECT_FALSE(IsShown(OpenWarning(kCsicFY06WrDlg2).window, IDC_WARNING_DETAILS));

    const OpenWarning warning(kCsicFY06WrDlg2, {.offersHelp = true});
    rig::Press(warning.window, IDC_WARNING_DETAILS);
    ASSERT_TRUE(rig::WaitUntil([] { return g_helpCommand == HELP_FORCEFILE; }));
    // The string gives a bare name, yet the viewer has to receive the full path in the driver's
    // folder.
    EXPECT_EQ(g_helpFile, CString(m_driver.PathOf(L"Inks.hlp")));
    EXPECT_TRUE(IsWindowVisible(warning.window));
}

// Filled on the dialog's thread. The tests click with SendMessageW, which returns only after the
// click was handled, so they can read the list without a wait or a lock.
std::vector<CString> g_htmlHelpFiles;
decltype(&GetProcAddress) g_findEntry = nullptr;

HWND WINAPI NoteHtmlHelp(HWND, LPCWSTR file, UINT, DWORD_PTR)
{
    g_htmlHelpFiles.emplace_back(file ? file : L"(none)");
    return nullptr;
}

// Stands in for GetProcAddress and gives out NoteHtmlHelp for HtmlHelpW; every other request goes
// on to the former entry. A name may also be an ordinal in the low word and no pointer at all, so
// that is ruled out before it is read as text.
FARPROC WINAPI FindNotedHtmlHelp(HMODULE module, LPCSTR name)
{
    if (!IS_INTRESOURCE(name) && std::string_view(name) == "HtmlHelpW")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&NoteHtmlHelp));
    return g_findEntry(module, name);
}

// HTML Help looks a bare name up for itself, in the host's current folder among others, and shows the file inside the
// host's process, which in an elevated host runs with the administrators' rights.
TEST_F(Warnings, WithoutTheDriversInstallPathAnElevatedHostOpensNoHelp)
{
    Install(Model::Desktop);
    SetText(L"IDS_CSIC_DETAILS_2", L"Inks.chm");
    const CString current = rig::ScratchPath(L"current");
    // A file of that name lies in the current folder, so a lookup by the bare name would find one.
    ASSERT_TRUE(CreateFolders(current) && WriteFileBytes(JoinPath(current, L"Inks.chm"), AsBytes("help")));
    ASSERT_TRUE(SetCurrentDirectoryW(current));
    rig::EnableTraceLog();
    ReadTraceSwitch();
    Serve();
    // Removed only now, with the printer already served, so that just the help's path is affected
    // and the name stays bare.
    m_driver.RemoveDriverSetting(L"InstallPath");
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch entries(self, "GetProcAddress", reinterpret_cast<void*>(&FindNotedHtmlHelp));
    // The former entry has to be known before a warning opens, since all lookups but one are
    // handed on to it.
    g_findEntry = reinterpret_cast<decltype(g_findEntry)>(entries.Former());
    const rig::PlayedElevation played(self, true);
    ASSERT_TRUE(g_findEntry && played.IsPlayed());
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated);
        rig::PlayedElevation::Set(isElevated);
        g_htmlHelpFiles.clear();
        const OpenWarning warning(kCsicFY06WrDlg2, {.offersHelp = true});
        EXPECT_EQ(IsShown(warning.window, IDC_WARNING_DETAILS), !isElevated);
        // As the button would, shown or not.
        SendMessageW(warning.window, WM_COMMAND, MAKEWPARAM(IDC_WARNING_DETAILS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(rig::Control(warning.window, IDC_WARNING_DETAILS)));
        // The click is sent even where the button is hidden, so the elevated case shows that the
        // handler itself refuses as well. Without elevation the bare name still reaches HTML Help.
        EXPECT_EQ(g_htmlHelpFiles, isElevated ? std::vector<CString>() : std::vector<CString>{L"Inks.chm"});
    }
    EXPECT_THAT(rig::TraceLogText(),
                HasText(L"Without the driver's install path an elevated host opens no help file [Inks.chm]\n"));
}

// The driver's chip help, which a warning prefers, comes from its data file's name joined to the install folder:
// without that folder the name is bare too, and HTML Help looks it up for itself, the host's current folder among its
// places.
TEST_F(Warnings, WithoutTheDriversInstallPathAnElevatedHostOpensNoChipHelpByItsBareNameEither)
{
    Install(Model::Desktop);
    // Two steps lead to the file: the profile names the key Chips, and that key in the data file's
    // common section names CHIPS.CHM.
    m_driver.SetProfileKey(L"English", L"VifCsicHelp", L"Chips");
    m_driver.SetVifKey(kVifCommonSection, L"Chips", L"CHIPS.CHM");
    const CString current = rig::ScratchPath(L"current");
    ASSERT_TRUE(CreateFolders(current) && WriteFileBytes(JoinPath(current, L"CHIPS.CHM"), AsBytes("help")));
    ASSERT_TRUE(SetCurrentDirectoryW(current));
    Serve();
    m_driver.RemoveDriverSetting(L"InstallPath");
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch entries(self, "GetProcAddress", reinterpret_cast<void*>(&FindNotedHtmlHelp));
    g_findEntry = reinterpret_cast<decltype(g_findEntry)>(entries.Former());
    const rig::PlayedElevation played(self, true);
    ASSERT_TRUE(g_findEntry && played.IsPlayed());
    g_htmlHelpFiles.clear();
    const OpenWarning warning(kCsicFY06WrDlg2, {.offersHelp = true});
    SendMessageW(warning.window, WM_COMMAND, MAKEWPARAM(IDC_WARNING_DETAILS, BN_CLICKED),
                 reinterpret_cast<LPARAM>(rig::Control(warning.window, IDC_WARNING_DETAILS)));
    EXPECT_FALSE(IsShown(warning.window, IDC_WARNING_DETAILS));
    // An empty list rules out the chip help and also any other file that the warning might have
    // turned to in its place.
    EXPECT_EQ(g_htmlHelpFiles, std::vector<CString>());
}

TEST_F(Warnings, TheLookComesFromTheStringsFile)
{
    constexpr COLORREF kIconYellow = RGB(0xF5, 0xB3, 0x16);
    Install(Model::Desktop);
    Serve();
    // Taken with the usual look, as the measure for the enlarged icon further down.
    const int usualIcon = rig::Capture(OpenWarning(kCsicFY06WrDlg).window).Count(kIconYellow);
    EXPECT_GT(usualIcon, 100);

    // The strings are read when a dialog opens, so changes made after the printer was served, and
    // after an earlier warning, still count. The digits run blue, green, red: 0000FF is red, and
    // FF0000 below makes the names blue.
    SetText(L"IDS_FY06CSIC_1_DLG_BKCOLOR", L"0000FF");
    SetText(L"IDS_FY06CSIC_1_ICONPOS", L"00020050");
    SetText(L"IDS_FY06CSIC_1_ICONSIZE", L"00300030");
    SetText(L"IDS_FY06CSIC_MSG1_2_TEXTCOLOR", L"FF0000");
    SetText(L"IDS_FY06CSIC_MSG1_3_FONTSIZE", L"");
    SetText(L"IDS_FY06CSIC_MSG1_3_FONTNAME", L"");
    const OpenWarning warning(kCsicFY06WrDlg);

    const rig::Picture picture = rig::Capture(warning.window);
    // More than two thirds of the whole window, caption and controls included, has to take the new
    // background.
    EXPECT_GT(picture.Count(RGB(255, 0, 0)), picture.width * picture.height * 2 / 3);
    EXPECT_GT(picture.Count(kIconYellow), 2 * usualIcon);
    EXPECT_GT(rig::Capture(rig::Control(warning.window, IDC_WARNING_NAME)).Count(RGB(0, 0, 255)), 0);

    const LOGFONTW font = FontOf(warning.window, IDC_WARNING_MESSAGE3);
    EXPECT_STREQ(font.lfFaceName, kDefaultFaceName);
    EXPECT_EQ(font.lfHeight, -11);
}

TEST_F(Warnings, TheDialogsBrushKeepsTheTopByteOfItsColourAndTheTextsDoNot)
{
    Install(Model::Desktop);
    Serve();
    // The low 24 bits are red. In a COLORREF a top byte of 1 marks an index into a palette, which
    // is what the dialog's brush makes of it, while the texts use the low bits alone.
    SetText(L"IDS_FY06CSIC_1_DLG_BKCOLOR", L"010000FF");
    const OpenWarning warning(kCsicFY06WrDlg);
    const rig::Picture message = rig::Capture(rig::Control(warning.window, IDC_WARNING_MESSAGE1));
    EXPECT_GT(message.Count(RGB(255, 0, 0)), message.width * message.height / 2);
    RECT client{};
    GetClientRect(warning.window, &client);
    // A point just inside the lower right corner, where the dialog's own brush is to be seen and
    // not a control's background.
    POINT corner{client.right - 2, client.bottom - 2};
    // The capture covers the whole window with its frame, so the point goes to screen coordinates
    // first and then has the frame's corner taken off.
    MapWindowPoints(warning.window, nullptr, &corner, 1);
    RECT frame{};
    GetWindowRect(warning.window, &frame);
    const COLORREF dialogColour = rig::Capture(warning.window).At(corner.x - frame.left, corner.y - frame.top);
    EXPECT_NE(dialogColour, RGB(255, 0, 0)) << "the brush is of a palette's entry";
}

// A colour whose top bit is set is still its low 24 bits, not a number clamped to white, for the texts and for the
// dialog. The host's dialog takes a palette reference as its colour too, where the warnings keep it whole
// (TheDialogsBrushKeepsTheTopByteOfItsColourAndTheTextsDoNot).
TEST_F(Warnings, AColourIsItsLowBitsWhateverItsTopByte)
{
    Install(Model::Desktop);
    Serve();
    const ChipFlags flags{true, true};
    // In 80ABCDEF the top byte 80 is dropped; of ABCDEF the last pair, EF, is red, CD green and AB
    // blue. A leading 0x is accepted too.
    const struct
    {
        const wchar_t* text;
        COLORREF colour;
    } cases[] = {
        {L"FF0000FF", RGB(0xFF, 0, 0)}, {L"80ABCDEF", RGB(0xEF, 0xCD, 0xAB)}, {L"0x7F00FFFF", RGB(0xFF, 0xFF, 0)},
        {L"FF0000", RGB(0, 0, 0xFF)},   {L"010000FF", RGB(0xFF, 0, 0)},
    };
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(CString(text));
        SetText(L"IDS_FY06CSIC_2_DLG_BKCOLOR", text);
        // Green once its top byte is dropped, and different from every background in the table, so
        // the name's text can be told from what lies behind it.
        SetText(L"IDS_FY06CSIC_MSG2_2_TEXTCOLOR", L"FF00FF00");
        rig::Background run([&] { return CPelkoInvalidIcDlg(flags).DoModal(); });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
        const rig::Picture message = rig::Capture(rig::Control(dialog, IDC_WARNING_MESSAGE1));
        EXPECT_GT(message.Count(colour), message.width * message.height / 2);
        const rig::Picture name = rig::Capture(rig::Control(dialog, IDC_WARNING_NAME));
        EXPECT_GT(name.Count(colour), name.width * name.height / 2) << "the name's background";
        EXPECT_GT(name.Count(RGB(0, 0xFF, 0)), 0) << "the name's text";
        RECT client{};
        GetClientRect(dialog, &client);
        POINT corner{client.right - 2, client.bottom - 2};
        MapWindowPoints(dialog, nullptr, &corner, 1);
        RECT frame{};
        GetWindowRect(dialog, &frame);
        const COLORREF dialogColour = rig::Capture(dialog).At(corner.x - frame.left, corner.y - frame.top);
        EXPECT_EQ(dialogColour, colour) << "the dialog's own background";
        rig::Press(dialog, IDCANCEL);
        EXPECT_EQ(run.Join(), IDCANCEL);
    }
}

TEST_F(Warnings, NumberedStringsOfTheResourceModuleStyleTheirTypes)
{
    // Font heights at 96 dots per inch: 9 * 96 / 72 is 12, and 11 * 96 / 72 is 14.67, rounded to
    // 15. The minus sign asks for the height of the characters and not of the cell.
    constexpr LONG kNinePoints = -12;
    constexpr LONG kElevenPoints = -15;
    Install(Model::Desktop);
    Serve();
    ChipFlags flags{true, true};

    const auto show = [&](const WarningType& type) { return WarningDlg(type, {.flags = flags}).DoModal(); };
    const struct
    {
        const char* name;
        // The invalid-cartridge dialog is a class of its own and not a WarningType, so each row
        // brings the call that opens its dialog.
        std::function<INT_PTR()> open;
        // The part warnings have their own Continue button. Its id also serves to recognise the
        // window, so a wrong one would leave the wait without a result.
        int proceed;
        int control;
        LONG height;
        LONG weight;
    } cases[] = {
        {"box type 2", [&] { return show(kMBFY06WrDlg2); }, IDC_WARNING_CONTINUE, IDC_WARNING_MESSAGE1, kElevenPoints,
         FW_NORMAL},
        {"box type 3", [&] { return show(kMBFY06WrDlg3); }, IDC_WARNING_CONTINUE, IDC_WARNING_MESSAGE4, kNinePoints,
         FW_NORMAL},
        {"box type 4", [&] { return show(kMBFY06WrDlg4); }, IDC_WARNING_CONTINUE, IDC_WARNING_NAME, kNinePoints,
         FW_BOLD},
        {"invalid cartridges", [&] { return CPelkoInvalidIcDlg(flags).DoModal(); }, IDC_WARNING_CONTINUE,
         IDC_WARNING_NAME, kNinePoints, FW_BOLD},
        {"part type 1", [&] { return show(kMainteFY06WrDlg); }, IDC_PART_CONTINUE, IDC_PART_MESSAGE1, kElevenPoints,
         FW_NORMAL},
        {"part type 2", [&] { return show(kMainteFY06WrDlg2); }, IDC_PART_CONTINUE, IDC_PART_MESSAGE1 + 1, kNinePoints,
         FW_BOLD},
        {"part type 3", [&] { return show(kMainteFY06WrDlg3); }, IDC_PART_CONTINUE, IDC_PART_MESSAGE1 + 5, kNinePoints,
         FW_NORMAL},
        {"part type 4", [&] { return show(kMainteFY06WrDlg4); }, IDC_PART_CONTINUE, IDC_PART_MESSAGE1, kElevenPoints,
         FW_NORMAL},
        {"part type 5", [&] { return show(kMainteFY06WrDlg5); }, IDC_PART_CONTINUE, IDC_PART_MESSAGE1 + 1, kNinePoints,
         FW_BOLD},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        rig::Background<INT_PTR> run(row.open);
        const HWND dialog = rig::WaitForWindowWithControl(row.proceed);
        const LOGFONTW font = FontOf(dialog, row.control);
        EXPECT_STREQ(font.lfFaceName, L"Segoe UI");
        EXPECT_EQ(font.lfHeight, row.height);
        EXPECT_EQ(font.lfWeight, row.weight);
        const rig::Picture picture = rig::Capture(dialog);
        // The background is styled by these strings as well: more than half of the window has to
        // be white.
        EXPECT_GT(picture.Count(RGB(255, 255, 255)), picture.width * picture.height / 2);
        rig::Press(dialog, row.proceed);
        EXPECT_EQ(run.Join(), IDOK);
    }
}

// The controls end with the twentieth slot, whatever the model's data say.
TEST_F(Warnings, CountsBeyondTheControlsAreCutToTwenty)
{
    Install(Model::LargeFormat);
    // Whatever the 300 claimed here, the data describe three boxes and eight inks, so the slots
    // after those are flagged but have nothing to name.
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<MTankNum>3</MTankNum>", "<MTankNum>300</MTankNum>");
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<CSIC_INK_NUM>8</CSIC_INK_NUM>", "<CSIC_INK_NUM>300</CSIC_INK_NUM>");
    Serve();
    EXPECT_EQ(MaintenanceBoxCount(), 20);
    EXPECT_EQ(ChipSlotCount(), 20);
    ChipFlags all;
    all.fill(true);

    for (const WarningType* type : {&kMBFY06WrDlg4, &kMBFY06WrDlg6, &kCsicFY06WrDlg6}) {
        SCOPED_TRACE(CString(type->name));
        OpenWarning warning(*type, {.flags = all});
        // Each type is checked at the last item that has data: the third box at its own slot, the
        // joined codes of all three boxes, and the eighth ink at index 7. Flagged slots without
        // data must not disturb them.
        if (type == &kMBFY06WrDlg4) {
            EXPECT_EQ(TextOf(warning.window, IDC_WARNING_NAME + 2), L"Model number: MB93");
        } else if (type == &kMBFY06WrDlg6) {
            EXPECT_THAT(TextOf(warning.window, IDC_WARNING_MESSAGE3), HasText(L"Model number: MB91,MB92,MB93"));
        } else {
            EXPECT_EQ(TextOf(warning.window, IDC_WARNING_NAME + 7), L"Matte Black N908");
        }
        rig::Press(warning.window, IDC_WARNING_CONTINUE);
        EXPECT_EQ(warning.run.Join(), IDOK);
    }
    // The invalid-cartridge dialog fills its name lines through a class of its own, so the cut is
    // checked there too.
    rig::Background run([&] { return CPelkoInvalidIcDlg(all).DoModal(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
    EXPECT_EQ(TextOf(dialog, IDC_WARNING_NAME + 7), L"Matte Black N908");
    rig::Press(dialog, IDC_WARNING_CONTINUE);
    EXPECT_EQ(run.Join(), IDOK);
}

TEST_F(Warnings, NothingButTheUserGivesAnAnswer)
{
    Install(Model::Desktop);
    Serve();

    CProgressMeter idleMeter;
    // The desktop window serves only as a mark that is easy to recognise: a warning that ends
    // because its meter has no wait must leave the meter's option as it was.
    idleMeter.SetOption(GetDesktopWindow());
    EXPECT_EQ(WarningDlg(kCsicFY06WrDlg, {.meter = &idleMeter}).DoModal(), IDOK_ABORT);
    EXPECT_EQ(idleMeter.GetOption(), GetDesktopWindow());

    OpenWarning warning(kCsicFY06WrDlg);
    // Ends the dialog's message loop from outside. The result must be IDOK_ABORT, so that it
    // cannot be taken for either of the user's answers.
    PostThreadMessageW(GetWindowThreadProcessId(warning.window, nullptr), WM_QUIT, 0, 0);
    EXPECT_EQ(warning.run.Join(), IDOK_ABORT);
}

TEST_F(Warnings, AWaitNoticeEndsTheWarningAndIsPassedOn)
{
    Install(Model::Desktop);
    Serve();
    // A message-only window of the test's own thread: a notice posted to it lands in this thread's
    // queue, where PeekMessageW can pick it up.
    const HWND opener = CreateWindowW(L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

    // Box type 4 too passes the notice on at once, with no box of its own first: a box would hold this call.
    OpenWarning warning(kMBFY06WrDlg4, {.forwardTarget = opener});
    // Returns only when the warning has handled the notice, so what it passed on is already in the
    // queue and one look is enough.
    SendMessageW(warning.window, WM_PROGRESSIF_WAIT, 0, 1001);
    MSG notice{};
    EXPECT_TRUE(PeekMessageW(&notice, opener, WM_PROGRESSIF_WAIT, WM_PROGRESSIF_WAIT, PM_REMOVE));
    // The value sent with the notice, 1001, has to arrive unchanged.
    EXPECT_EQ(notice.lParam, 1001);
    EXPECT_EQ(warning.run.Join(), IDOK_ABORT);

    // A status notice only ends the warning.
    OpenWarning another(kMBFY06WrDlg6, {.forwardTarget = opener});
    SendMessageW(another.window, WM_PROGRESSIF_STATUS, 0, 1002);
    EXPECT_EQ(another.run.Join(), IDOK_ABORT);
    // Looks for any message, not just a wait notice, and only after the join, when the dialog can
    // send nothing more.
    EXPECT_FALSE(PeekMessageW(&notice, opener, 0, 0, PM_REMOVE));
}

} // namespace
