#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/sync.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/programs/browser.h"
#include "standins/programs/programs.h"
#include "standins/support/downloader.h"
#include "standins/support/portal.h"
#include "statuswindow/resource_ids.h"
#include "support/clock.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/resource_ids.h"
#include "support/rig.h"
#include "support/window.h"

#include <shlobj.h>

#include <atomic>

namespace {

namespace downloader = standin::downloader;
using rig::CString;
using standin::printer::Condition;
using standin::programs::Runs;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr wchar_t kStamp[] = L"ContentXML_LastServerAccess";
constexpr wchar_t kVersionCall[] = L"17 Jet 400 Content (97)";
constexpr wchar_t kContentCall[] = L"18 Jet 400 Content (97)";
constexpr wchar_t kGeneralPage[] = L"https://support.norvo.example/general";
constexpr GEOID kUnitedKingdom = 0xF2;
constexpr GEOID kUnitedStates = 0xF4;

class ProblemSolving : public testing::Test
{
protected:
    ProblemSolving()
    {
        standin::browser::Register();
        standin::SetSupportLink(driver, kGeneralPage);
        rig::SetDefaults(driver);
        downloader::PublishContent(downloader::SampleContent());
        SetUserGeoID(kUnitedStates);
    }

    static void Consent()
    {
        rig::SetUserNumber(rig::kTargetKey, L"SO_GetBanner", 1);
        rig::SetUserNumber(rig::kTargetKey, L"SO_ShowPromotionDlg", 1);
    }

    void Show(Condition condition, const CString& text)
    {
        driver.Report(condition);
        if (!window)
            window.emplace(driver);
        ASSERT_TRUE(window->Shows(text));
    }
    void ShowPaperOut() { Show(Condition::PaperOut, L"Out of paper"); }

    // The support wait stays at least this long, held here so that it cannot end before the test has seen it.
    static constexpr std::chrono::milliseconds kLeastWait{2000};

    static void EndTheLeastWait(const rig::HeldTimers& leastWait, HWND wait)
    {
        ASSERT_TRUE(rig::WaitUntil([&] { return !leastWait.Set().empty(); }));
        EXPECT_TRUE(IsWindowVisible(wait));
        rig::HeldTimers::Fire(leastWait.Set().front());
        EXPECT_TRUE(rig::WaitUntilClosed(wait));
    }

    HWND AskForHelp() const
    {
        rig::Press(window->Handle(), IDC_TROUBLE_BTN);
        return rig::WaitForWindowWithControl(IDC_INQUIRY_MESSAGE);
    }

    static CString AddressOpenedBy(HWND inquiry, int button)
    {
        const std::size_t before = standin::browser::OpenedAddresses().size();
        rig::Press(inquiry, button);
        const bool opened = rig::WaitUntil([&] { return standin::browser::OpenedAddresses().size() > before; });
        return opened ? standin::browser::OpenedAddresses().back() : CString();
    }

    CString ContentFile() const { return driver.utilityFolder + L"Content.xml"; }

    const rig::PlayedDesktopShell desktop{rig::LoadKelv(), rig::DesktopShellStep::None, true};
    rig::ReachablePrinter driver;
    std::optional<rig::StatusWindow> window;
};

TEST_F(ProblemSolving, NothingIsDownloadedWithoutConsent)
{
    ShowPaperOut();
    {
        const rig::HeldTimers leastWait(rig::LoadKelv(), kLeastWait);
        rig::Press(window->Handle(), IDC_TROUBLE_BTN);
        const HWND wait = rig::WaitForWindowWithControl(IDC_SUPPORT_WAIT_MESSAGE);
        rig::Review(wait, L"support_wait");
        rig::Close(wait);
        EndTheLeastWait(leastWait, wait);
    }

    const HWND inquiry = rig::WaitForWindowWithControl(IDC_INQUIRY_MESSAGE);
    rig::Review(inquiry, L"support_inquiry_page");
    EXPECT_FALSE(rig::IsShown(inquiry, IDC_INQUIRY_VIDEO));
    rig::Close(inquiry);
    EXPECT_EQ(AddressOpenedBy(inquiry, IDC_INQUIRY_OPEN), kGeneralPage);
    EXPECT_EQ(kelv::ReadFileBytes(ContentFile()), kelv::Bytes());

    // The placeholder is due for a refresh, which needs consent too.
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), kGeneralPage);
    EXPECT_THAT(downloader::Calls(), IsEmpty());
}

TEST_F(ProblemSolving, TheContentIsFetchedOnceAndMatchedToStatusAndUser)
{
    const struct
    {
        Condition condition;
        const wchar_t* shown;
        GEOID nation;
        int button;
        const wchar_t* address;
    } cases[] = {
        {Condition::CoverOpen, L"The cover is open", kUnitedStates, IDC_INQUIRY_OPEN,
         L"https://support.norvo.example/cover"},
        {Condition::PaperOut, L"Out of paper", kUnitedStates, IDC_INQUIRY_OPEN,
         L"https://support.norvo.example/en/paper"},
        {Condition::PaperOut, L"Out of paper", kUnitedKingdom, IDC_INQUIRY_OPEN,
         L"https://support.norvo.example/en-gb/paper"},
        {Condition::PaperOut, L"Out of paper", kUnitedStates, IDC_INQUIRY_VIDEO,
         L"https://video.norvo.example/en/load-paper"},
    };
    Consent();
    for (const auto& row : cases) {
        SetUserGeoID(row.nation);
        Show(row.condition, row.shown);
        const HWND inquiry = AskForHelp();
        EXPECT_EQ(rig::IsShown(inquiry, IDC_INQUIRY_VIDEO), row.condition == Condition::PaperOut);
        if (row.button == IDC_INQUIRY_VIDEO)
            rig::Review(inquiry, L"support_inquiry_video");
        EXPECT_EQ(AddressOpenedBy(inquiry, row.button), row.address);
    }
    EXPECT_THAT(downloader::Calls(), ElementsAre(kContentCall));
}

TEST_F(ProblemSolving, NewerContentIsFetchedWhenDueAndServesTheNextRun)
{
    const auto makeDue = [] {
        SYSTEMTIME lastYear;
        GetLocalTime(&lastYear);
        --lastYear.wYear;
        rig::SetUserBytes(rig::kTargetKey, kStamp, kelv::BytesOf(lastYear));
    };
    const CString oldPage = L"https://support.norvo.example/en/paper";
    Consent();
    driver.SetProfileKey(L"ContentExpiration", 2);
    kelv::WriteFileBytes(ContentFile(), kelv::AsBytes(downloader::SampleContent()));
    ShowPaperOut();

    // An elevated host does not ask for the version, which the module would write in the user's temporary folder:
    // it fetches the content whenever it is due.
    const bool asksVersion = !kelv::IsProcessElevated();
    makeDue();
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), oldPage);
    EXPECT_THAT(downloader::Calls(), ElementsAre(asksVersion ? kVersionCall : kContentCall));

    downloader::PublishContent("<C><KELV><Error><ER ErrorCode='06'><I Type='Support' LGW='ALL' CNW='ALL' "
                               "DriverRegion='ALL'>https://new.example/</I></ER></Error></KELV></C>",
                               L"2.0");
    makeDue();
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), oldPage);
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), L"https://new.example/");
    if (asksVersion)
        EXPECT_THAT(downloader::Calls(), ElementsAre(kVersionCall, kVersionCall, kContentCall));
    else
        EXPECT_THAT(downloader::Calls(), ElementsAre(kContentCall, kContentCall));
}

TEST_F(ProblemSolving, OnlyWebLinksOfTheContentAreOpenedAndTheModelsOwnPageComesFirst)
{
    driver.InstallFile(standin::programs::kRecorder, L"evil.exe");
    const std::string item = "' LGW='ALL' CNW='ALL' DriverRegion='ALL'>" + kelv::ToNarrow(driver.PathOf(L"evil.exe"));
    Consent();
    downloader::PublishContent("<C><KELV><Error><ER ErrorCode='06'><I Type='Video" + item + "</I><I Type='Support" +
                               item + "</I></ER></Error></KELV></C>");
    driver.SetProfileKey(L"SupportURL", L"https://model.example/");
    driver.ReplaceInXml(L"ErrorInfo.xml", "<Image>R</Image><iTroubleUtility>-1</iTroubleUtility>",
                        "<Image>R</Image><iTroubleUtility>21</iTroubleUtility>");
    ShowPaperOut();
    const HWND inquiry = AskForHelp();
    EXPECT_FALSE(rig::IsShown(inquiry, IDC_INQUIRY_VIDEO));
    EXPECT_EQ(AddressOpenedBy(inquiry, IDC_INQUIRY_OPEN), kGeneralPage);
    EXPECT_THAT(Runs(L"evil.exe"), IsEmpty());

    auto reply = standin::printer::SampleStatus(driver.model, Condition::PaperOut);
    reply.error = 0x01;
    standin::printer::SetStatus(reply.Binary());
    ASSERT_TRUE(window->Shows(L"The printer is busy"));
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), L"https://model.example/");
}

std::atomic<HWND> g_pageOwner = nullptr;
decltype(&ShellExecuteExW) g_shellExecute = nullptr;

BOOL WINAPI NotePageOwner(SHELLEXECUTEINFOW* request)
{
    if (request->lpFile && CString(request->lpFile).StartsWith(L"https:"))
        g_pageOwner = request->hwnd;
    return g_shellExecute(request);
}

// The page is opened for the status window, which started the help: the support wait has ended by then.
TEST_F(ProblemSolving, ThePageIsOpenedForTheStatusWindow)
{
    // The owner is the shell's own when an unelevated host opens the page; the desktop's shell takes none.
    const rig::PlayedElevation unelevated(rig::LoadKelv(), false);
    const rig::ScopedImportPatch shell(rig::LoadKelv(), "ShellExecuteExW", reinterpret_cast<void*>(NotePageOwner));
    g_shellExecute = reinterpret_cast<decltype(g_shellExecute)>(shell.Former());
    ASSERT_TRUE(g_shellExecute);
    ShowPaperOut();
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), kGeneralPage);
    EXPECT_EQ(g_pageOwner.load(), window->Handle());
}

TEST_F(ProblemSolving, TheManualIsOfferedAfterNo)
{
    const CString launcher = kelv::SpecialFolder(CSIDL_PROGRAM_FILESX86) + L"\\Norvo SoftWare\\Norvo Manual\\Launcher";
    kelv::CreateFolders(launcher);
    CopyFileW(kelv::JoinPath(standin::BinFolder(), standin::programs::kRecorder), launcher + L"\\VELDRAN.EXE", FALSE);
    standin::SetMachineText(L"SOFTWARE\\NORVO\\NORVO Manual Launcher\\" + driver.driverName, nullptr, {});
    driver.InstallFile(standin::programs::kRecorder, L"solver.exe");
    const CString solverKey = L"SOFTWARE\\NORVO\\" + driver.driverName + L" Ravimo\\E";
    standin::SetMachineText(solverKey, L"KeyFile", driver.PathOf(L"solver.exe"));
    standin::SetMachineText(solverKey, L"Option", L"1");
    ShowPaperOut();

    for (const wchar_t* program : {L"VELDRAN.EXE", L"solver.exe"}) {
        rig::Press(AskForHelp(), IDC_INQUIRY_NO);
        const HWND inquiry = rig::WaitForWindowShowing(L"printer's manual may help");
        rig::Review(inquiry, L"support_inquiry_manual");
        rig::Press(inquiry, IDC_INQUIRY_OPEN);
        ASSERT_TRUE(rig::WaitUntil([&] { return !Runs(program).empty(); }));
        EXPECT_EQ(Runs(program)[0].arguments, L"/DRV \"Norvo Jet 400 Series\" /FR \"KELV\"");
        driver.SetProfileKey(L"ManualSolver", 1);
    }
    EXPECT_THAT(standin::browser::OpenedAddresses(), IsEmpty());
}

TEST_F(ProblemSolving, TheSupportProgramComesFirst)
{
    Consent();
    standin::portal::Install(driver.driverName);
    standin::portal::AddContent(driver.driverName, 0x00, 0x06, 0xFF);
    const kelv::InstanceMarker working(standin::portal::kWorkingMutex);
    ShowPaperOut();
    {
        const rig::HeldTimers leastWait(rig::LoadKelv(), kLeastWait);
        rig::Press(window->Handle(), IDC_TROUBLE_BTN);
        EndTheLeastWait(leastWait, rig::WaitForWindowWithControl(IDC_SUPPORT_WAIT_MESSAGE));
    }
    ASSERT_TRUE(rig::WaitUntil([] { return !Runs(standin::portal::kProgram).empty(); }));
    EXPECT_EQ(Runs(standin::portal::kProgram)[0].arguments,
              L"/P \"Norvo Jet 400\" /C \"MyNorvoSupport,ST:00/ER:06/WR:FF\"");
    EXPECT_THAT(downloader::Calls(), IsEmpty());

    // It has nothing on this status. No question of the first run is left open.
    Show(Condition::CoverOpen, L"The cover is open");
    EXPECT_EQ(AddressOpenedBy(AskForHelp(), IDC_INQUIRY_OPEN), L"https://support.norvo.example/cover");
}

TEST_F(ProblemSolving, ADownloadThatHangsIsStopped)
{
    Consent();
    downloader::Abandon(true);
    downloader::Hold(true);
    ShowPaperOut();
    const HWND inquiry = AskForHelp();
    EXPECT_THAT(rig::VisibleText(inquiry), rig::HasText(L"manual"));
    rig::Press(inquiry, IDC_INQUIRY_NO);
    ASSERT_TRUE(rig::WaitUntil([] { return downloader::Calls().back() == L"DL_Cancel"; }));

    // The host ends the window in mid-download.
    downloader::Abandon(false);
    rig::Press(window->Handle(), IDC_TROUBLE_BTN);
    ASSERT_TRUE(rig::WaitUntil([] { return downloader::Calls().back() == kContentCall; }));
    window.reset();
    EXPECT_EQ(downloader::Calls().back(), L"DL_Cancel");
    EXPECT_FALSE(kelv::FileExists(ContentFile()));
}

} // namespace
