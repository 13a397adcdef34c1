#include "kelv/support.h"
#include "platform/files.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "standins/support/downloader.h"
#include "standins/support/unclog_tool.h"
#include "statuswindow/resource_ids.h"
#include "support/downloaded_installer.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/resource_ids.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"

namespace {

namespace downloader = standin::downloader;
namespace tool = standin::unclog_tool;
using standin::programs::Runs;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr wchar_t kDownloadCall[] = L"9 Cobrith (61)";

// Whether the library's token is to say that the host runs as an administrator. Hosts usually do not, and the
// library's process under Wine does.
bool g_isElevated = true;
decltype(&GetTokenInformation) g_tokenInformation = nullptr;

BOOL WINAPI HostTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* data, DWORD size, DWORD* needed)
{
    if (kind != TokenElevation || !data || size < sizeof(TOKEN_ELEVATION))
        return g_tokenInformation(token, kind, data, size, needed);
    static_cast<TOKEN_ELEVATION*>(data)->TokenIsElevated = g_isElevated ? 1 : 0;
    *needed = sizeof(TOKEN_ELEVATION);
    return TRUE;
}

// Both kinds of host, for the rest of the scope.
class EitherHost
{
public:
    EitherHost()
    {
        g_tokenInformation = reinterpret_cast<decltype(g_tokenInformation)>(m_patch.Former());
        EXPECT_TRUE(g_tokenInformation);
    }

    static constexpr bool kElevations[] = {true, false};
    static void Elevate(bool isElevated) { g_isElevated = isElevated; }

private:
    const rig::ScopedImportPatch m_patch{rig::LoadKelv(), "GetTokenInformation",
                                         reinterpret_cast<void*>(HostTokenInformation)};
};

class UnclogTool : public testing::Test
{
protected:
    UnclogTool()
    {
        tool::TrustPublisher();
        rig::LoadKelv();
    }

    int Download() const
    {
        return KELV(PrUnclogToolDownloadDlg)(driver.printerName.c_str(), driver.driverName.c_str(),
                                             driver.portName.c_str(), driver.modelId.c_str());
    }

    void ExpectFailureMessage() const
    {
        rig::Background call([&] { return Download(); });
        rig::Close(rig::WaitForWindowShowing(L"could not be installed"));
        EXPECT_EQ(call.Join(), 0);
    }

    void ClogTheQueue() const
    {
        rig::SetDefaults(driver);
        rig::SetUserNumber(rig::kNotifyKey, L"018", 1);
        standin::spooler::QueueJob(driver.printerName, {.status = JOB_STATUS_ERROR | JOB_STATUS_PRINTING});
        standin::printer::Unplug();
    }

    static void ExpectToolStarted()
    {
        ASSERT_TRUE(rig::WaitUntil([] { return !Runs(tool::kTool).empty(); }));
        EXPECT_EQ(Runs(tool::kTool)[0].arguments, L"/P \"Bob's\" /KELV");
    }

    // A private copy of the driver's resource module, without any resources.
    void EmptyTheResourceModule() const
    {
        const kelv::Bytes module = kelv::ReadFileBytes(driver.resourceModule).value();
        driver.SetFile(kelv::FileNameOf(driver.resourceModule).GetString(), kelv::AsText(module));
        const HANDLE update = BeginUpdateResourceW(driver.resourceModule.c_str(), TRUE);
        ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    }

    standin::DriverPackage driver = standin::InstallDriver({.printerName = L"Bob's"});
};

TEST_F(UnclogTool, IsDownloadedVerifiedInstalledAndStarted)
{
    tool::Publish();
    downloader::Hold(true);
    rig::Background call([&] { return Download(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_UNCLOG_MESSAGE);
    EXPECT_TRUE(rig::WaitUntil([&] {
        const rig::Picture bar = rig::Capture(rig::Control(dialog, IDC_UNCLOG_PROGRESS));
        return bar.At(bar.width * 2 / 5, bar.height / 2) == GetSysColor(COLOR_ACTIVECAPTION) &&
               bar.At(bar.width * 3 / 5, bar.height / 2) == RGB(255, 255, 255);
    }));
    EXPECT_EQ(rig::TextOf(dialog), L"Norvo Status Monitor : Bob's");
    rig::Review(dialog, L"unclog_download");

    downloader::Hold(false);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).at(0).arguments,
              L"/S /Q \"Bob's\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\" /END");
    ExpectToolStarted();
}

TEST_F(UnclogTool, RunsAloneFromAFolderOfItsOwn)
{
    tool::Publish({.plantsModule = true});
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        const std::size_t runs = Runs(tool::kInstaller).size();
        const std::size_t tools = Runs(tool::kTool).size();
        EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
        ExpectToolStarted();
        EXPECT_TRUE(rig::WaitUntil([&] { return Runs(tool::kTool).size() == tools + 1; }));
        EXPECT_THAT(tool::PlantedModuleLoads(), IsEmpty());
        ASSERT_EQ(Runs(tool::kInstaller).size(), runs + 1);
        EXPECT_EQ(Runs(tool::kInstaller).back().arguments,
                  L"/S /Q \"Bob's\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\" /END");

        const tool::InstallerPlace place = tool::LastInstallerPlace();
        EXPECT_FALSE(place.folder.StartsWith(kelv::TempFolder() + L"NORVO")) << place.folder;
        EXPECT_EQ(place.currentFolder, place.folder);
        EXPECT_THAT(place.besides, IsEmpty());
        EXPECT_FALSE(kelv::PathIsListed(place.folder)) << "removed once the installer has ended";
    }
}

// What another program of the user's adds to the folder before it is closed to them, such as a module that the
// installer would load. This one is loaded by nothing, so that the installer would run beside it.
TEST_F(UnclogTool, AnInstallerIsNotRunBesideWhatOthersPutInItsFolder)
{
    tool::Publish();
    static decltype(&WriteFile) write = nullptr;
    static int plants = 0;
    const decltype(&WriteFile) writeAndPlant = [](HANDLE file, const void* data, DWORD size, DWORD* written,
                                                  OVERLAPPED* overlapped) -> BOOL {
        const BOOL isWritten = write(file, data, size, written, overlapped);
        const kelv::CString path = kelv::RealPath(file);
        if (kelv::FileNameOf(path).EqualsNoCase(tool::kInstaller) &&
            kelv::FileNameOf(kelv::FolderOf(path)).StartsWith(L"KelvRun-"))
            plants += kelv::WriteFileBytes(kelv::JoinPath(kelv::FolderOf(path), L"planted.dll"), kelv::AsBytes("x"));
        return isWritten;
    };
    const rig::ScopedImportPatch patch(rig::LoadKelv(), "WriteFile", reinterpret_cast<void*>(writeAndPlant));
    write = reinterpret_cast<decltype(write)>(patch.Former());
    ASSERT_TRUE(write);
    const EitherHost host;
    for (const bool isElevated : EitherHost::kElevations) {
        SCOPED_TRACE(isElevated ? "an elevated host" : "a host that is not elevated");
        EitherHost::Elevate(isElevated);
        ExpectFailureMessage();
        EXPECT_EQ(plants, isElevated ? 1 : 2);
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
    }
}

// Another program of the user's may have mapped the downloaded installer to write to it before it was checked, and
// change it while it is copied.
TEST_F(UnclogTool, TheInstallerThatRunsIsTheOneThatWasChecked)
{
    tool::Publish();
    static decltype(&ReadFile) read = nullptr;
    static int changes = 0;
    const decltype(&ReadFile) readChanged = [](HANDLE file, void* data, DWORD size, DWORD* done,
                                               OVERLAPPED* overlapped) -> BOOL {
        // In the message for MS-DOS: the program runs all the same.
        constexpr DWORD kHarmlessByte = 0x50;
        LARGE_INTEGER at{};
        const bool isFromStart = SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) && at.QuadPart == 0;
        const BOOL isRead = read(file, data, size, done, overlapped);
        if (isRead && isFromStart && done && *done > kHarmlessByte &&
            kelv::FileNameOf(kelv::RealPath(file)).EqualsNoCase(tool::kInstaller)) {
            static_cast<BYTE*>(data)[kHarmlessByte] ^= 1;
            ++changes;
        }
        return isRead;
    };
    const rig::ScopedImportPatch patch(rig::LoadKelv(), "ReadFile", reinterpret_cast<void*>(readChanged));
    read = reinterpret_cast<decltype(read)>(patch.Former());
    ASSERT_TRUE(read);
    ExpectFailureMessage();
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
}

TEST_F(UnclogTool, OneDownloadRunsAtATimeAndCanBeCancelled)
{
    tool::Publish();
    downloader::Hold(true);
    rig::Background first([&] { return Download(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_UNCLOG_MESSAGE);
    ASSERT_TRUE(rig::WaitUntil([] { return !downloader::Calls().empty(); }));

    rig::Background second([&] { return Download(); });
    const HWND message = rig::WaitForWindow([&](HWND window) { return window != dialog; });
    EXPECT_THAT(rig::VisibleText(message), rig::HasText(L"being downloaded"));
    rig::Close(message);
    EXPECT_EQ(second.Join(), -1);

    rig::Press(dialog, IDC_UNCLOG_CANCEL);
    EXPECT_EQ(first.Join(), 0);
    EXPECT_THAT(downloader::Calls(), ElementsAre(kDownloadCall, L"DL_Cancel"));

    // The module's giving up is a cancel too: no message waits for an answer.
    downloader::Abandon(true);
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
}

TEST_F(UnclogTool, AnInstallerThatCannotBeTrustedIsNotRun)
{
    tool::CopyInstallerTo(kelv::TempFolder() + L"NORVO2\\Outside.exe");
    const tool::Package packages[] = {
        {.signature = tool::Signature::None},
        {.signature = tool::Signature::Altered},
        {.signature = tool::Signature::Stranger},
        {.installer = L"..\\..\\NORVO2\\Outside.exe"},
        {.parameters = L""},
    };
    for (const tool::Package& package : packages) {
        tool::Publish(package);
        ExpectFailureMessage();
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty()) << &package - packages;
    }
}

TEST_F(UnclogTool, OnlyAProgramOfTheToolsPublisherIsRun)
{
    tool::TrustStranger();
    const tool::Package packages[] = {
        {.signature = tool::Signature::Stranger},
        {.fileName = L"CobrithSetup.com", .installer = L"CobrithSetup.com"},
    };
    for (const tool::Package& package : packages) {
        tool::Publish(package);
        ExpectFailureMessage();
        EXPECT_THAT(Runs(tool::kInstaller), IsEmpty()) << &package - packages;
    }

    standin::SetMachineText(kelv::kPublisherKey, kelv::kPublisherValue, L"CN=Kelv test stranger");
    tool::Publish({.signature = tool::Signature::Stranger});
    EXPECT_EQ(rig::Background([&] { return Download(); }).Join(), 0);
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);
}

TEST_F(UnclogTool, OtherFailuresAreReported)
{
    EXPECT_EQ(KELV(PrUnclogToolDownloadDlg)(driver.printerName.c_str(), driver.driverName.c_str(), nullptr,
                                            driver.modelId.c_str()),
              -1);
    ExpectFailureMessage();

    tool::Publish({.hasTool = false});
    ExpectFailureMessage();
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u);

    tool::Publish();
    downloader::FailWith(downloader::kNoConnection);
    ExpectFailureMessage();
    EXPECT_EQ(Runs(tool::kInstaller).size(), 1u) << "nothing was fetched";
    downloader::FailWith(0);

    DeleteFileW(driver.stringsFile.c_str());
    EXPECT_EQ(Download(), 1);
    EmptyTheResourceModule();
    EXPECT_EQ(Download(), -1);
    EXPECT_EQ(GetModuleHandleW(driver.resourceModule.c_str()), nullptr);
    DeleteFileW(driver.resourceModule.c_str());
    EXPECT_EQ(Download(), -1);
}

TEST_F(UnclogTool, ADownloaderWithoutItsExportHidesTheDialogBeforeTheInstallFails)
{
    tool::Publish();
    driver.InstallFile(L"resources_en.dll", L"NO_DOWNLOAD.DLL");
    driver.SetVifKey(L"DownLoad", L"FRESKADLL", L"NO_DOWNLOAD.DLL");
    rig::Background call([&] { return Download(); });
    const HWND failure = rig::WaitForWindowShowing(L"could not be installed");
    const HWND dialog = GetWindow(failure, GW_OWNER);
    ASSERT_TRUE(GetDlgItem(dialog, IDC_UNCLOG_PROGRESS));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the empty download counts as done";
    rig::Close(failure);
    EXPECT_EQ(call.Join(), 0);
    EXPECT_THAT(Runs(tool::kInstaller), IsEmpty());
    EXPECT_THAT(downloader::Calls(), IsEmpty());
}

TEST_F(UnclogTool, TheStatusWindowOffersToFetchIt)
{
    tool::Publish();
    ClogTheQueue();
    rig::StatusWindow window(driver);
    const HWND offer = rig::WaitForWindowWithControl(IDC_UNCLOG_OFFER_MESSAGE);
    rig::Review(offer, L"unclog_offer_download");
    rig::Press(offer, IDC_UNCLOG_OFFER_NEVER);
    rig::Press(offer, IDC_UNCLOG_OFFER_CANCEL);
    ASSERT_TRUE(rig::WaitUntilClosed(offer));
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"SuppAutoPopupNeverOff"), 1u);

    rig::Press(window.Handle(), IDC_TROUBLE_BTN);
    const HWND question = rig::WaitForWindowShowing(L"download and install it now");
    EXPECT_THAT(downloader::Calls(), IsEmpty());
    rig::Press(question, IDYES);
    ExpectToolStarted();
    EXPECT_EQ(Runs(standin::programs::kMonitorProgram).back().arguments, L"/UCDL /P \"Bob's\"");
}

TEST_F(UnclogTool, TheStatusWindowAsksBeforeItStartsItUnasked)
{
    tool::Install();
    ClogTheQueue();
    rig::StatusWindow window(driver);
    const HWND offer = rig::WaitForWindowWithControl(IDC_UNCLOG_OFFER_MESSAGE);
    rig::Review(offer, L"unclog_offer_start");
    EXPECT_FALSE(rig::IsShown(offer, IDC_UNCLOG_OFFER_NEVER));
    rig::Close(offer);
    EXPECT_THAT(Runs(tool::kTool), IsEmpty());
    rig::Press(offer, IDC_UNCLOG_OFFER_START);
    ExpectToolStarted();

    rig::Press(window.Handle(), IDC_TROUBLE_BTN);
    EXPECT_TRUE(rig::WaitUntil([] { return Runs(tool::kTool).size() == 2; }));
}

} // namespace
