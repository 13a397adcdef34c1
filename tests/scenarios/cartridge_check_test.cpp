// The check of the cartridges that a host asks for, and the invalid cartridges of a printing job, through the built
// DLL.
#include "platform/encoding.h"
#include "platform/files.h"
#include "progress/progress_messages.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/driver/utility_module.h"
#include "standins/driver/web_links.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/answers.h"
#include "standins/printer/chips.h"
#include "standins/programs/browser.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/window.h"
#include "warnings/resource_ids.h"

namespace {

using namespace kelv;
using rig::TextOf;
using standin::Model;
using standin::printer::Chip;
using standin::printer::Condition;
using testing::ElementsAre;
using testing::IsEmpty;
namespace printer = standin::printer;

constexpr wchar_t kDebugKey[] = L"Software\\Norvo\\KELV3\\Debug";
constexpr wchar_t kLastCheck[] = L"CsicLastCheck";
constexpr wchar_t kToday[] = L"2024,0003,0007";
constexpr GEOID kNoNation = -1;
constexpr GEOID kGermany = 94;

constexpr std::uint8_t kRcField = 0x0E;
constexpr std::uint8_t kInvalidField = 0x39;
// Functions of the "ex" command.
constexpr int kAcceptReplaced = 25;
constexpr int kAcceptInvalid = 58;

void SetUserText(const wchar_t* key, const wchar_t* name, const CString& text)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.GetString(), 2 * text.GetLength() + 2), 0);
}

CString LastCheck()
{
    return FromUtf16Bytes(rig::UserBytes(rig::kTargetKey, kLastCheck));
}

std::vector<int> ExCommands()
{
    std::vector<int> functions;
    for (const std::string& command : printer::ReceivedCommands()) {
        if (command.starts_with("ex") && command.size() > 8)
            functions.push_back(command[8]);
    }
    return functions;
}

HWND OtherMakerWarning()
{
    return rig::WaitForWindowShowing(L"Ink Cartridge Check");
}

HWND InvalidWarning()
{
    return rig::WaitForWindowShowing(L"cannot use some of the installed");
}

void Review(HWND warning, const CString& name)
{
    rig::LayoutExceptions exceptions;
    for (int slot = 1; slot < 8; ++slot)
        exceptions.mayBeEmpty.push_back(IDC_WARNING_NAME + slot);
    rig::Review(warning, name, exceptions);
}

enum class Form { A, W, SecondA, SecondW };

class CartridgeCheck : public testing::Test
{
protected:
    void Install(Model model = Model::Desktop, GEOID nation = kGermany)
    {
        m_driver = standin::InstallDriver({.model = model});
        m_driver.SetProfileKey(L"CSIC", L"MKIWT", 1);
        SetUserText(kDebugKey, L"Debug_Nation", FormatText(L"%d", nation));
        standin::SetMachineText(kDebugKey, L"DebugSysTimeStr", L"2024,3,7");
    }

    printer::StatusReply Fit(const std::map<int, Chip>& cartridges, Condition condition = Condition::Ready) const
    {
        return printer::FitChips(m_driver.model, {.cartridges = cartridges}, condition);
    }

    int Check(Form form = Form::SecondW)
    {
        m_result = {7, 7};
        std::memset(&m_detail, 7, sizeof m_detail);
        DWORD size = sizeof m_detail;
        if (form == Form::W || form == Form::SecondW) {
            const auto check = form == Form::W ? KELV(PrCheckGenuineCartridgeW) : KELV(PrCheckGenuineCartridge2W);
            return check(m_driver.printerName.c_str(), &m_result, &m_detail, &size);
        }
        const auto check = form == Form::A ? KELV(PrCheckGenuineCartridgeA) : KELV(PrCheckGenuineCartridge2A);
        return check(ToNarrow(m_driver.printerName).c_str(), &m_result, &m_detail, &size);
    }

    // Runs a check while `play` plays the user.
    int Check(Form form, const std::function<void()>& play)
    {
        rig::LoadKelv();
        rig::Background<int> call([&] { return Check(form); });
        play();
        return call.Join();
    }

    std::pair<int, int> Outcome() const { return {m_result.bLogoError, m_result.nCmd}; }

    std::vector<int> FlaggedSlots() const
    {
        std::vector<int> slots;
        for (int slot = 0; slot < KELV_CHECK_MAX_SLOTS; ++slot) {
            if (m_detail.entries[slot].bLogoError != 0)
                slots.push_back(slot);
        }
        return slots;
    }

    standin::DriverPackage m_driver;
    GenuineCheckResult m_result{};
    GenuineCheckDetail m_detail{};
};

constexpr std::pair kAllWell{0, IDOK};
constexpr std::pair kAccepted{1, IDOK};
constexpr std::pair kCancelled{1, IDCANCEL};
constexpr std::pair kUntouched{7, 7};

TEST_F(CartridgeCheck, ArgumentsAreCheckedInOrder)
{
    Install();
    const wchar_t* const name = m_driver.printerName.c_str();
    const auto check = KELV(PrCheckGenuineCartridgeW);
    DWORD size = 171;
    EXPECT_EQ(check(nullptr, nullptr, nullptr, nullptr), KELV_CHECK_E_NO_PRINTER_NAME);
    EXPECT_EQ(KELV(PrCheckGenuineCartridgeA)(nullptr, &m_result, &m_detail, &size), KELV_CHECK_E_NO_PRINTER_NAME);
    EXPECT_EQ(KELV(PrCheckGenuineCartridge2A)("", &m_result, &m_detail, &size), KELV_CHECK_E_NO_PRINTER_NAME);
    EXPECT_EQ(check(name, &m_result, &m_detail, nullptr), KELV_CHECK_E_NO_SIZE);
    EXPECT_EQ(check(L"No such printer", &m_result, &m_detail, &size), KELV_CHECK_E_REFUSED);
    EXPECT_EQ(size, 171u);

    EXPECT_EQ(check(name, &m_result, &m_detail, &size), CSIC_ERR_BUFFSIZE);
    EXPECT_EQ(size, 172u);
    EXPECT_EQ(check(name, nullptr, &m_detail, &size), CSIC_ERR_BUFFSIZE);
    size = 500;
    EXPECT_EQ(check(name, &m_result, nullptr, &size), CSIC_ERR_BUFFSIZE);
    EXPECT_EQ(size, 172u);
}

TEST_F(CartridgeCheck, AFailureLeavesTheRecordsAloneAndNoModuleLoaded)
{
    Install();
    const auto expectFailure = [&](int code) {
        EXPECT_EQ(Check(), code);
        EXPECT_EQ(Outcome(), kUntouched);
        EXPECT_FALSE(GetModuleHandleW(m_driver.resourceModule.c_str()));
        EXPECT_FALSE(GetModuleHandleW(standin::utility::kModule));
    };
    printer::SetStatus({});
    expectFailure(KELV_CHECK_E_NO_STATUS);
    m_driver.RemoveFile(standin::utility::kModule);
    expectFailure(KELV_CHECK_E_NO_MODULE);
    ASSERT_TRUE(DeleteFileW(m_driver.stringsFile.c_str()));
    expectFailure(KELV_CHECK_E_FAILED);
    ASSERT_TRUE(DeleteFileW(m_driver.resourceModule.c_str()));
    expectFailure(KELV_CHECK_E_NO_MODULE);
    m_driver.SetDriverSetting(L"ModelID", L"Jet 999");
    expectFailure(KELV_CHECK_E_REFUSED);
    m_driver.RemoveDriverSetting(L"ModelID");
    expectFailure(KELV_CHECK_E_NO_MODEL_ID);
}

TEST_F(CartridgeCheck, GenuineCartridgesAreListedAndOnlyTheSecondFormsSendTheCommand)
{
    Install();
    printer::StatusReply reply = Fit({});
    for (const Form form : {Form::A, Form::W, Form::SecondA, Form::SecondW}) {
        const std::size_t sentBefore = ExCommands().size();
        ASSERT_EQ(Check(form), 0);
        EXPECT_EQ(ExCommands().size() - sentBefore, form == Form::SecondA || form == Form::SecondW ? 1u : 0u);
        EXPECT_EQ(Outcome(), kAllWell);
        EXPECT_THAT(FlaggedSlots(), IsEmpty());
    }
    EXPECT_EQ(m_detail.dwSlotCount, 4u);
    EXPECT_TRUE(m_detail.lpEntries == m_detail.entries);
    for (std::size_t slot = 0; slot < KELV_CHECK_MAX_SLOTS; ++slot) {
        const auto ink = slot < reply.inks.size() ? reply.inks[slot] : printer::StatusReply::Ink{};
        EXPECT_EQ(m_detail.entries[slot].m1, ink.cartridgeCode);
        EXPECT_EQ(m_detail.entries[slot].m2, ink.colorCode);
    }
    EXPECT_EQ(LastCheck(), L"");

    reply.fields.erase(kInvalidField);
    printer::SetStatus(reply.Binary());
    EXPECT_EQ(Check(), 0);
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptReplaced, kAcceptReplaced));
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
}

TEST_F(CartridgeCheck, CountryDateAndRcCodeChooseTheWarning)
{
    rig::EnableTraceLog();
    Install();
    ASSERT_EQ(Check(Form::W), 0);

    // Today is 7 March 2024.
    const struct
    {
        GEOID nation;
        const wchar_t* lastCheck = L"";
        std::optional<std::uint8_t> rcCode{};
        int mkiwt = 1;
        int version = 0;
        const wchar_t* warning = nullptr;
    } cases[] = {
        {.nation = kGermany, .warning = L"CCsicFY06WrDlg6"},
        {.nation = kGermany, .lastCheck = L"2024,0001,0007"},
        {.nation = kGermany, .lastCheck = L"2024,0001,0006", .warning = L"CCsicFY06WrDlg6"},
        {.nation = kGermany, .version = 2},
        {.nation = 32, .lastCheck = L"2024,0003,0001"},
        {.nation = 32, .lastCheck = L"2023,0003,0005", .warning = L"CCsicFY06WrDlg3"},
        {.nation = 244},
        {.nation = 244, .rcCode = 0x10},
        {.nation = 244, .rcCode = 0x04, .warning = L"CCsicFY06WrDlg2"},
        {.nation = 45, .rcCode = 0, .warning = L"CCsicFY06WrDlg4"},
        {.nation = kNoNation},
        {.nation = kNoNation, .rcCode = 0x10, .warning = L"CCsicFY06WrDlg"},
        {.nation = 237, .mkiwt = 0},
        {.nation = 237, .rcCode = 0x04, .mkiwt = 0, .warning = L"CCsicFY06WrDlg"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        SetUserText(kDebugKey, L"Debug_Nation", FormatText(L"%d", row.nation));
        SetUserText(rig::kTargetKey, kLastCheck, row.lastCheck);
        m_driver.SetProfileKey(L"CSIC", L"MKIWT", row.mkiwt);
        m_driver.SetProfileKey(L"NonGenuineAlertVer", row.version);
        printer::StatusReply reply = Fit({{2, Chip::OtherMaker}});
        if (row.rcCode)
            reply.fields[kRcField] = {*row.rcCode};
        printer::SetStatus(reply.Binary());

        const int traced = rig::TraceLogText().GetLength();
        EXPECT_EQ(Check(Form::W,
                        [&] {
                            if (row.warning)
                                rig::Press(OtherMakerWarning(), IDC_WARNING_CONTINUE);
                        }),
                  0);
        EXPECT_EQ(Outcome(), row.warning ? kAccepted : kAllWell);
        EXPECT_EQ(FlaggedSlots(), row.warning ? std::vector{2} : std::vector<int>());
        EXPECT_EQ(LastCheck(), row.warning ? kToday : row.lastCheck);
        if (row.warning)
            EXPECT_TRUE(rig::TraceLogText().Mid(traced).Contains(CString(row.warning) + L"::OnInitDialog"));
    }
}

TEST_F(CartridgeCheck, AnA3LargeFormatModelKeepsTheFirstCountryTable)
{
    Install(Model::LargeFormat);
    m_driver.ReplaceInXml(L"CommonInfo.xml", ">LFP<", ">LFPA3<");
    m_driver.SetProfileKey(L"NonGenuineAlertVer", 2);
    Fit({{2, Chip::Refilled}});
    EXPECT_EQ(Check(Form::A, [] { rig::Press(OtherMakerWarning(), IDC_WARNING_CONTINUE); }), 0);
    EXPECT_EQ(Outcome(), kAccepted);
}

TEST_F(CartridgeCheck, CancellingTheFirstWarningStoresSendsAndShowsNothingMore)
{
    Install();
    Fit({{1, Chip::Invalid}, {2, Chip::OtherMaker}});
    EXPECT_EQ(Check(Form::SecondW, [] { rig::Press(OtherMakerWarning(), IDCANCEL); }), 0);
    EXPECT_EQ(Outcome(), kCancelled);
    EXPECT_THAT(FlaggedSlots(), ElementsAre(2));
    EXPECT_EQ(LastCheck(), L"");
    EXPECT_THAT(ExCommands(), IsEmpty());

    EXPECT_EQ(Check(Form::SecondW,
                    [] {
                        rig::Press(OtherMakerWarning(), IDC_WARNING_CONTINUE);
                        rig::Press(InvalidWarning(), IDC_WARNING_CONTINUE);
                    }),
              0);
    EXPECT_EQ(Outcome(), kAccepted);
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptReplaced, kAcceptInvalid));
}

// Only the second wide form looks up the folder of the warning's icon, and only for the printer that an earlier call
// left in the process.
TEST_F(CartridgeCheck, InvalidCartridgesAreNamedAndAcceptedOnlyByContinue)
{
    Install();
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", standin::kAskUrlService);
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    Fit({{1, Chip::Invalid}, {3, Chip::Invalid}});
    const auto iconPixels = [](HWND warning) { return rig::Capture(warning).Count(RGB(0xF5, 0xB3, 0x16)); };

    for (const Form form : {Form::A, Form::W}) {
        SCOPED_TRACE(form == Form::A ? "A" : "W");
        EXPECT_EQ(Check(form,
                        [&] {
                            const HWND warning = InvalidWarning();
                            EXPECT_EQ(iconPixels(warning), 0) << "no icon";
                            rig::Press(warning, IDC_WARNING_CONTINUE);
                        }),
                  0);
        EXPECT_EQ(Outcome(), kAccepted);
        EXPECT_THAT(FlaggedSlots(), IsEmpty());
    }
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptInvalid, kAcceptInvalid));

    EXPECT_EQ(Check(Form::SecondW,
                    [&] {
                        const HWND warning = InvalidWarning();
                        Review(warning, L"invalid_cartridges_for_host");
                        EXPECT_EQ(TextOf(warning, IDC_WARNING_MESSAGE3), L"Please replace the following cartridges.");
                        EXPECT_EQ(TextOf(warning, IDC_WARNING_NAME), L"Cyan N402");
                        EXPECT_EQ(TextOf(warning, IDC_WARNING_NAME + 1), L"Yellow N404");
                        EXPECT_FALSE(rig::IsShown(warning, IDC_WARNING_DETAILS));
                        EXPECT_GT(iconPixels(warning), 100) << "the icon";

                        rig::Press(warning, IDC_WARNING_HOWTOBUY);
                        rig::Press(
                            rig::WaitForWindow([&](HWND window) { return GetWindow(window, GW_OWNER) == warning; }),
                            IDOK);
                        EXPECT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
                        rig::Close(warning);
                    }),
              0);
    EXPECT_EQ(Outcome(), kCancelled);
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptInvalid, kAcceptInvalid, kAcceptReplaced)) << "none for the invalid";
}

// The shop's link may carry a serial ID that the process never read from the printer, and so cannot know to mask.
TEST_F(CartridgeCheck, HowToBuyTracesItsLinkWithTheSerialIdMasked)
{
    rig::EnableTraceLog();
    Install();
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", L"https://shop.norvo.example/ink?PSN=ZZ99998888");
    Fit({{1, Chip::Invalid}});
    EXPECT_EQ(Check(Form::SecondW,
                    [] {
                        const HWND warning = InvalidWarning();
                        rig::Press(warning, IDC_WARNING_HOWTOBUY);
                        rig::Press(
                            rig::WaitForWindow([&](HWND window) { return GetWindow(window, GW_OWNER) == warning; }),
                            IDCANCEL);
                        rig::Close(warning);
                    }),
              0);
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"URL(GoNorvo) = https://shop.norvo.example/ink?PSN=******8888"));
    rig::ExpectNoSerialId(trace, "ZZ99998888");
}

TEST_F(CartridgeCheck, OnlyTheWideFormsLoadTheModelsDataBeforeTheCheck)
{
    Install();
    const auto isUnpacked = [&] { return FileExists((m_driver.utilityFolder + L"CommonInfo.xml").c_str()); };
    const std::string name = ToNarrow(m_driver.printerName);
    DWORD size = 0;
    for (const auto check : {KELV(PrCheckGenuineCartridgeA), KELV(PrCheckGenuineCartridge2A)}) {
        size = 171;
        EXPECT_EQ(check(name.c_str(), &m_result, &m_detail, &size), CSIC_ERR_BUFFSIZE);
    }
    EXPECT_FALSE(isUnpacked());
    size = 171;
    EXPECT_EQ(KELV(PrCheckGenuineCartridgeW)(m_driver.printerName.c_str(), &m_result, &m_detail, &size),
              CSIC_ERR_BUFFSIZE);
    EXPECT_TRUE(isUnpacked());
}

TEST_F(CartridgeCheck, AFailedChipCheckCommandIsReportedAfterTheInvalidCartridgesAreRefused)
{
    Install();
    Fit({{1, Chip::Invalid}});
    printer::Inject(printer::Call::Send, {.result = kelv::QBER_FAILED});
    const int result = Check(Form::SecondW, [] { rig::Close(InvalidWarning()); });
    EXPECT_LT(result, 0) << "not the success of a command that failed";
    EXPECT_EQ(Outcome(), kCancelled);
}

TEST_F(CartridgeCheck, ALargeFormatPrinterInErrorGetsNoCommand)
{
    Install(Model::LargeFormat);
    const auto goOn = [] {
        const HWND warning = InvalidWarning();
        EXPECT_TRUE(rig::IsShown(warning, IDCANCEL));
        rig::Press(warning, IDC_WARNING_CONTINUE);
    };
    Fit({{7, Chip::Invalid}}, Condition::PaperOut);
    EXPECT_EQ(Check(Form::SecondW, goOn), 0);
    EXPECT_THAT(ExCommands(), IsEmpty());

    Fit({{7, Chip::Invalid}});
    EXPECT_EQ(Check(Form::SecondW, goOn), 0);
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptReplaced, kAcceptInvalid));
}

TEST_F(CartridgeCheck, AnOlderModelHasItsChipsReadAndFailsOnlyWhenThePrinterAsked)
{
    Install();
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<ModelYear>22", "<ModelYear>11");
    const auto fit = [](Chip chip) {
        auto reply = printer::FitChips(Model::Desktop,
                                       {.cartridges = {{0, chip}}, .generation = printer::ChipGeneration::Second});
        reply.fields[kRcField] = {0x01};
        printer::SetStatus(reply.Binary());
    };
    fit(Chip::Refilled);
    EXPECT_EQ(Check(Form::W, [] { rig::Press(OtherMakerWarning(), IDC_WARNING_CONTINUE); }), 0);
    EXPECT_THAT(FlaggedSlots(), ElementsAre(0));

    fit(Chip::Silent);
    EXPECT_EQ(Check(Form::W), 0);
    EXPECT_EQ(Outcome(), kAllWell);
    m_driver.SetProfileKey(L"CSIC", L"MKIWT", 0);
    EXPECT_EQ(Check(Form::W), KELV_CHECK_E_CHIPS_UNREADABLE);
}

TEST_F(CartridgeCheck, WithoutTemplatesTheCartridgesAreJudgedInSilence)
{
    Install();
    m_driver.InstallFile(L"utility_module.dll", FileNameOf(m_driver.resourceModule).GetString());
    Fit({{1, Chip::Invalid}, {2, Chip::OtherMaker}});
    EXPECT_EQ(Check(Form::W), 0);
    EXPECT_EQ(Outcome(), kAccepted);
    EXPECT_THAT(FlaggedSlots(), ElementsAre(2));
    EXPECT_EQ(LastCheck(), L"");
}

class InvalidCartridgeOfAJob : public CartridgeCheck
{
protected:
    HWND Print(Model model = Model::Desktop)
    {
        Install(model);
        m_driver.UnpackXml();
        standin::SetOrderingLink(m_driver, L"INK_OrderURL", L"https://shop.norvo.example/ink");
        Fit({{2, Chip::Invalid}});
        m_job = standin::print_monitor::StartJob(m_driver.printerName, {.waitReasons = QOM_WAIT_INVALIDIC});
        m_window.emplace(m_driver, rig::HostJob{m_job.jobId, m_job.spoolerId});
        return InvalidWarning();
    }

    void ExpectTheJobToGoOn()
    {
        EXPECT_TRUE(rig::WaitUntil([&] { return m_job.PendingWaits() == 0 && !ExCommands().empty(); }));
        EXPECT_THAT(ExCommands(), ElementsAre(kAcceptInvalid));
        EXPECT_FALSE(m_job.HasEnded());
        // Only a window that has the meter's notices back hears of this.
        m_job.Finish();
        m_window->Join();
    }

    // A new status while the warning is open has the window look at the job's wait again, which reads the printer in a
    // loop of its own. The user's answer, queued behind that notice, comes while the reading still waits for its reply,
    // and ends it midway.
    void AnswerDuringASecondLook(HWND warning, const std::function<void()>& answer)
    {
        // The window hides while a job follows, so it is looked for, not awaited.
        const HWND window = m_window->Find();
        ASSERT_TRUE(window);
        ASSERT_TRUE(PostMessageW(window, WM_PROGRESSIF_WAIT, 0, m_job.jobId));
        answer();
        ASSERT_TRUE(rig::WaitUntilClosed(warning));
    }

    standin::print_monitor::Job m_job;
    std::optional<rig::StatusWindow> m_window;
};

TEST_F(InvalidCartridgeOfAJob, CancelStopsTheJob)
{
    const HWND warning = Print();
    Review(warning, L"invalid_cartridges_for_job");
    EXPECT_EQ(TextOf(warning, IDC_WARNING_NAME), L"Magenta N403");
    rig::Press(warning, IDCANCEL);
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
    EXPECT_THAT(ExCommands(), IsEmpty());
}

TEST_F(InvalidCartridgeOfAJob, ALargeFormatPrinterOffersOnlyClose)
{
    const HWND warning = Print(Model::LargeFormat);
    Review(warning, L"invalid_cartridges_close_only");
    EXPECT_EQ(TextOf(warning, IDC_WARNING_CONTINUE), L"Close");
    EXPECT_FALSE(rig::IsShown(warning, IDCANCEL) || rig::IsShown(warning, IDC_WARNING_HOWTOBUY));
    rig::Press(warning, IDC_WARNING_CONTINUE);
    ExpectTheJobToGoOn();
}

TEST_F(InvalidCartridgeOfAJob, TheWarningGivesWayToAnErrorAndComesBack)
{
    const HWND warning = Print();
    Fit({{2, Chip::Invalid}}, Condition::PaperOut);
    ASSERT_TRUE(rig::WaitUntilClosed(warning));
    EXPECT_EQ(m_job.PendingWaits(), QOM_WAIT_INVALIDIC);

    Fit({{2, Chip::Invalid}});
    rig::Press(InvalidWarning(), IDC_WARNING_CONTINUE);
    ExpectTheJobToGoOn();
}

TEST_F(InvalidCartridgeOfAJob, AnAnswerThatCutsASecondLookShortIsObeyed)
{
    const HWND warning = Print();
    AnswerDuringASecondLook(warning, [&] { rig::Press(warning, IDC_WARNING_CONTINUE); });
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.PendingWaits() == 0 && !ExCommands().empty(); }));
    // The window still watches the printer.
    Fit({{2, Chip::Invalid}}, Condition::PaperOut);
    EXPECT_TRUE(m_window->Shows(L"Out of paper"));
    EXPECT_THAT(ExCommands(), ElementsAre(kAcceptInvalid));
    EXPECT_FALSE(m_job.HasEnded());
}

// In these two the window ends with the job, mostly before a wrong command could go out, so they seldom fail without
// the mend; they guard what each end of the warning does.
TEST_F(InvalidCartridgeOfAJob, ACancelThatCutsASecondLookShortAcceptsNothing)
{
    const HWND warning = Print();
    AnswerDuringASecondLook(warning, [&] { rig::Press(warning, IDCANCEL); });
    EXPECT_TRUE(rig::WaitUntil([&] { return m_job.HasEnded(); }));
    m_window->Join();
    EXPECT_THAT(ExCommands(), IsEmpty());
}

TEST_F(InvalidCartridgeOfAJob, AJobThatEndsDuringASecondLookAcceptsNothing)
{
    AnswerDuringASecondLook(Print(), [&] { m_job.Finish(); });
    m_window->Join();
    EXPECT_THAT(ExCommands(), IsEmpty());
}

TEST_F(InvalidCartridgeOfAJob, TheWarningEndsWithTheJob)
{
    const HWND warning = Print();
    m_job.Finish();
    EXPECT_TRUE(rig::WaitUntilClosed(warning));
    m_window->Join();
    EXPECT_THAT(ExCommands(), IsEmpty());
}

} // namespace
