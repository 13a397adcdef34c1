#include "platform/files.h"
#include "platform/format.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/utility_module.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/programs/browser.h"
#include "standins/programs/programs.h"
#include "standins/resources/ui/sample_guide.h"
#include "standins/spooler/spooler.h"
#include "statuswindow/resource_ids.h"
#include "support/resource_ids.h"
#include "support/rig.h"
#include "support/window.h"

namespace {

namespace utility = standin::utility;
using rig::CString;
using standin::programs::Runs;

constexpr std::uint8_t kFirstAddedError = 0x90;

// The message of an added error, by turns, so that the window's text tells each from the one shown before.
struct ErrorText
{
    const wchar_t* key;
    const wchar_t* statusNo;
    const wchar_t* shown;
};
constexpr ErrorText kErrorTexts[] = {
    {L"IDS_INK_COVER_OPEN_MSG", L"INKCOVEROPEN", L"Close the ink cartridge cover."},
    {L"IDS_COVER_OPEN_MSG", L"COVEROPEN", L"Close the printer cover."},
};

const ErrorText& ErrorTextOf(std::uint8_t error)
{
    return kErrorTexts[error % std::size(kErrorTexts)];
}

class TroubleButton : public testing::Test
{
protected:
    TroubleButton()
    {
        standin::browser::Register();
        standin::SetSupportLink(driver, L"https://support.norvo.example/");
    }

    // Gives the model a further error with this help. Its text differs from that of the one added before.
    std::uint8_t AddError(int troubleUtility, const wchar_t* statusNo = nullptr)
    {
        const ErrorText& text = ErrorTextOf(nextError);
        const CString entry = kelv::FormatText(
            L"<Error><Entry ErrorCode='%02X'><Default><TextAKey>%s</TextAKey><TextBKey>%s</TextBKey><Win>"
            L"<StatusNo>%s</StatusNo><SimpleStatus>OTHERERROR</SimpleStatus><MonitorNum>STOPPRINT</MonitorNum>"
            L"<Image>R</Image><iTroubleUtility>%d</iTroubleUtility></Win></Default></Entry>",
            nextError, L"IDS_COVER_OPEN_TITLE", text.key, statusNo ? statusNo : text.statusNo, troubleUtility);
        driver.ReplaceInXml(L"ErrorInfo.xml", "<Error>", kelv::ToNarrow(entry));
        return nextError++;
    }

    // Until the window shows the error's own message, a press may still meet the status before it: the window's first
    // reading of the ready printer can come after the error is set, and the help of a ready printer is problem solving.
    HWND ShowError(std::uint8_t error)
    {
        if (!window) {
            window.emplace(driver);
            EXPECT_TRUE(window->Shows(L"N401"));
        }
        const HWND handle = window->Handle();
        const CString shown = ErrorTextOf(error).shown;
        EXPECT_NE(rig::TextOf(handle, IDC_STATUS_MESSAGE), shown) << "the error before had the same text";
        auto reply = standin::printer::SampleStatus(driver.model, standin::printer::Condition::CoverOpen);
        reply.error = error;
        standin::printer::SetStatus(reply.Binary());
        EXPECT_TRUE(rig::WaitUntil([&] { return rig::TextOf(handle, IDC_STATUS_MESSAGE) == shown; }));
        return handle;
    }

    void AddStepGuide() const
    {
        constexpr WORD kHelpResource = 11010;
        const kelv::Bytes module = kelv::ReadFileBytes(driver.resourceModule).value();
        driver.SetFile(kelv::FileNameOf(driver.resourceModule).GetString(), kelv::AsText(module));
        const kelv::UniqueModule built(LoadLibraryW(L"resources_en.dll"));
        const HRSRC guide = FindResourceW(built.Get(), MAKEINTRESOURCEW(IDR_SAMPLE_GUIDE), RT_RCDATA);
        const HANDLE update = BeginUpdateResourceW(driver.resourceModule.c_str(), FALSE);
        UpdateResourceW(update, RT_RCDATA, MAKEINTRESOURCEW(kHelpResource), 0,
                        LockResource(LoadResource(built.Get(), guide)), SizeofResource(built.Get(), guide));
        ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    }

    standin::DriverPackage driver = standin::InstallDriver();
    std::uint8_t nextError = kFirstAddedError;
    std::optional<rig::StatusWindow> window;
};

TEST_F(TroubleButton, RunsTheUtilityModulesGuides)
{
    driver.SetProfileKey(L"SetupUtility", 1);
    const struct
    {
        std::uint8_t error;
        const wchar_t* function;
        const wchar_t* more = L"";
    } cases[] = {
        {AddError(0), L"UtInkReplacementW"},
        {AddError(0, L"INKNOTSET"), L"UtSetupfromKelvW"},
        {AddError(0, L"PAPERJAM"), L"WndMethodPaperJamW"},
        {AddError(0, L"GENERALERR1"), L"WndMethodRescueFatalW"},
        {AddError(6), L"WndMaintenanceTankReplacementW"},
        {AddError(10), L"WndDiscSettingRecognizedW"},
        {AddError(11), L"WndIDCardSettingRecognizedW"},
        {AddError(12), L"WndDiscSettingW"},
        {AddError(13), L"WndIDCardSettingW"},
        {AddError(20), L"WndUnlockTransportationLockW"},
        {AddError(2), L"WndInkReplacementW", L", 2"},
    };
    for (const auto& row : cases) {
        const std::size_t before = utility::Calls().size();
        rig::Press(ShowError(row.error), IDC_TROUBLE_BTN);
        ASSERT_TRUE(rig::WaitUntil([&] { return utility::Calls().size() > before; })) << CString(row.function);
        EXPECT_EQ(utility::Calls().back(), kelv::FormatText(L"%s(Norvo Jet 400, Norvo Jet 400 Series, %s, Jet 400%s)",
                                                            row.function, driver.portName, row.more));
        utility::SetSupported(utility::Guide::InkReplacement, false);
    }
}

TEST_F(TroubleButton, StartsTheInkChangeProgramAndTheStepGuide)
{
    constexpr wchar_t kProgram[] = L"inkchange.exe";
    driver.InstallFile(standin::programs::kRecorder, kProgram);
    driver.SetVifKey(L"InkChg", L"INKCHGEXE", kProgram);
    AddStepGuide();
    utility::SetSupported(utility::Guide::PaperJam, false);
    const std::uint8_t onRequest = AddError(7);
    const std::uint8_t unasked = AddError(8);
    const std::uint8_t guided = AddError(0, L"PAPERJAM");

    rig::Press(ShowError(onRequest), IDC_TROUBLE_BTN);
    ASSERT_TRUE(rig::WaitUntil([&] { return Runs(kProgram).size() == 1; }));
    EXPECT_EQ(Runs(kProgram)[0].arguments, L"/P \"Norvo Jet 400\" /M 2");
    ShowError(unasked);
    ASSERT_TRUE(rig::WaitUntil([&] { return Runs(kProgram).size() == 2; }));

    const HWND handle = ShowError(guided);
    rig::Press(handle, IDC_TROUBLE_BTN);
    rig::Close(rig::WaitForWindow([&](HWND other) { return GetWindow(other, GW_OWNER) == handle; }));
    EXPECT_TRUE(rig::WaitUntil(
        [&] { return IsWindowEnabled(handle) && IsWindowEnabled(GetDlgItem(handle, IDC_TROUBLE_BTN)); }));
    EXPECT_EQ(Runs(kProgram).size(), 2u);
}

TEST_F(TroubleButton, PutsThePrinterOnlineAndResumesItsQueue)
{
    namespace spooler = standin::spooler;
    spooler::SetOffline(driver.printerName, true);
    standin::printer::Unplug();
    window.emplace(driver);
    ASSERT_TRUE(window->Shows(L"The printer is offline"));
    rig::Press(window->Handle(), IDC_TROUBLE_BTN);
    ASSERT_TRUE(rig::WaitUntil(
        [&] { return !(spooler::FindPrinter(driver.printerName)->attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE); }));

    spooler::SetPaused(driver.printerName, true);
    standin::printer::PlugIn();
    ASSERT_TRUE(window->Shows(L"Printing is paused"));
    rig::Press(window->Handle(), IDC_TROUBLE_BTN);
    EXPECT_TRUE(
        rig::WaitUntil([&] { return !(spooler::FindPrinter(driver.printerName)->status & PRINTER_STATUS_PAUSED); }));
}

TEST_F(TroubleButton, OrdersTheWastePadUnaskedButSolvesTheProblemOnAClick)
{
    rig::EnableTraceLog();
    const HWND handle = ShowError(AddError(5));
    ASSERT_TRUE(rig::WaitForTraceText(L"CMainteOrder::CallMainteOrder"));
    EXPECT_FALSE(rig::TraceLogText().Contains(L"CProblemSolve"));
    rig::Press(handle, IDC_TROUBLE_BTN);
    rig::Press(rig::WaitForWindowWithControl(IDC_INQUIRY_MESSAGE), IDC_INQUIRY_NO);
}

} // namespace
