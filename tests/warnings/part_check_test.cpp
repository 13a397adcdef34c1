#include "alerts/waiting_job.h"
#include "app/application.h"
#include "app/installed_printer.h"
#include "app/window_scope.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/format.h"
#include "progress/progress_messages.h"
#include "progress/progress_meter.h"
#include "standins/driver/language_module.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/programs/browser.h"
#include "support/background.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/rig.h"
#include "support/wait.h"
#include "support/window.h"
#include "warnings/part_check.h"
#include "warnings/part_warnings.h"

namespace {

using namespace kelv;
using rig::HasText;
using rig::IsShown;
using rig::TextOf;

constexpr std::uint32_t kAbsent = FlagField::kAbsent;
// The control after the first message lists the flagged parts, one to a line, and the last name
// too ends with a line break.
constexpr int kPartNames = IDC_PART_MESSAGE1 + 1;

// Judges words that no printer sends yet.
class CheckOfWords : public CMainteWaitDlg
{
public:
    CheckOfWords(std::uint32_t replaceWord, std::uint32_t genuineResult) : m_status{replaceWord, genuineResult} {}

private:
    // Ignores the status check it is handed and passes the row's two words to JudgeParts, so
    // DoModal runs its usual course and only the printer's answer is replaced.
    std::optional<Finding> Judge(const CsicStatusCheck&, const CNestLog&) override { return JudgeParts(m_status); }

    PartStatus m_status;
};

class MaintenanceParts : public testing::Test
{
protected:
    // The scope comes last because it is opened on the printer that was just served; if it fails
    // to open, the test stops here.
    void SetUp() override
    {
        m_driver = standin::InstallDriver();
        rig::ServePrinter(m_driver);
        m_scope.emplace(CNestLog(L"test"));
        ASSERT_TRUE(*m_scope);
    }

    standin::DriverPackage m_driver;
    // Optional, so that it can be made in SetUp after the driver; declared after the driver, it is
    // also destroyed before it.
    std::optional<WindowScope> m_scope;
};

// In the first argument 0x0100 has bit 0 of the high byte set and 0x0007 that of the low byte, so
// either flags the first part. 0x0404 sets only other bits and flags nothing. The last line has
// the bit, but its second argument, 4, has bit 0 clear, and that alone is enough to drop the flag.
TEST(MaintenancePartFlags, OnlyBitZeroOfEitherByteCounts)
{
    EXPECT_EQ(CMainteWaitDlg::CheckMainteGenuineErr(0x0100, 5), ChipFlags{true});
    EXPECT_EQ(CMainteWaitDlg::CheckMainteGenuineErr(0x0007, 7), ChipFlags{true});
    EXPECT_EQ(CMainteWaitDlg::CheckMainteGenuineErr(0x0404, 5), ChipFlags{});
    EXPECT_EQ(CMainteWaitDlg::CheckMainteGenuineErr(0x0001, 4), ChipFlags{});
}

TEST_F(MaintenanceParts, EachTypeHasItsOwnTextsAndHelp)
{
    // The log must be on, and the switch read again, before a dialog opens, as the last lines look
    // for what the dialogs traced.
    rig::EnableTraceLog();
    ReadTraceSwitch();
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(GetModuleHandleW(nullptr), rig::DesktopShellStep::None, true);
    const struct
    {
        // A reference, not a copy: the loop tells type 4 by its address.
        const WarningType& type;
        const wchar_t* heading;
        const wchar_t* helpFile;
        // Also locates the last message: a count of 6 leads to IDC_PART_MESSAGE1 + 5, which has to
        // hold the advice to choose Continue.
        int messageCount;
    } cases[] = {
        {kMainteFY06WrDlg, L"The following", L"Parts1.chm", 5},
        {kMainteFY06WrDlg2, L"Some of the", L"Parts2.chm", 5},
        {kMainteFY06WrDlg3, L"Please check", L"Parts3.chm", 6},
        {kMainteFY06WrDlg4, L"You are about", L"Parts4.chm", 6},
        {kMainteFY06WrDlg5, L"The printer has", L"Parts5.chm", 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(CString(row.type.name));
        // Only this row's help file exists while its dialog is open, so a visible help button
        // shows that the type looks for its own file. It is removed again after the join.
        m_driver.SetFile(row.helpFile, "help");
        rig::Background<INT_PTR> run(
            [&] { return WarningDlg(row.type, {.flags = {true, true, true}, .offersHelp = true}).DoModal(); });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_PART_CONTINUE);
        rig::Review(dialog, CString(L"warning_") + row.type.name);
        EXPECT_THAT(TextOf(dialog, IDC_PART_MESSAGE1), HasText(row.heading));
        EXPECT_EQ(TextOf(dialog, kPartNames), L"Maintenance cartridge\r\nBorderless printing pad\r\n");
        EXPECT_THAT(TextOf(dialog, IDC_PART_MESSAGE1 + row.messageCount - 1), HasText(L"Choose Continue"));
        EXPECT_TRUE(IsShown(dialog, IDC_PART_HELP));

        // Opening the shop leaves the warning open, so Continue can still be pressed afterwards.
        // The address arrives from elsewhere and has to be waited for.
        if (&row.type == &kMainteFY06WrDlg4) {
            rig::Press(dialog, IDC_PART_HOWTOBUY);
            EXPECT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
        }
        rig::Press(dialog, IDC_PART_CONTINUE);
        EXPECT_EQ(run.Join(), IDOK);
        m_driver.RemoveFile(row.helpFile);
    }
    // Each also matches an empty list; the wait in the row of type 4 is what shows that an address
    // was opened.
    EXPECT_THAT(standin::browser::OpenedAddresses(), testing::Each(HasText(L"/maintenance-parts")));
    const CString log = rig::TraceLogText();
    for (const wchar_t* scope : {L"CMainteFY06WrDlg3::MakeMsgString", L"CMainteFY06WrDlg5::SetControlAttributes",
                                 L"CMainteFY06WrDlg4::OnHowToBuyBtn"})
        EXPECT_THAT(log, HasText(scope));
}

TEST(MaintenancePartWarnings, ATaiwaneseInstallationWithoutItsFormGetsTheSecondType)
{
    const standin::DriverPackage driver = standin::InstallDriver();
    // Takes the place of the driver's resource module under the same file name, which has to
    // happen before the printer is served.
    driver.InstallFile(L"resources_legacy_warnings.dll", FileNameOf(driver.resourceModule).GetString());
    rig::ServePrinter(driver);
    const WindowScope scope(CNestLog(L"test"));
    ASSERT_TRUE(scope);
    standin::language::SetLanguageId(1028);

    // Filled by RunFirstWarning on the background thread and read here only once the window is up.
    // It is declared before the thread's object so that it outlives it.
    std::unique_ptr<WarningDlg> running;
    rig::Background run([&] { return RunFirstWarning(PartWarningsFor(CSICDISPTYPE_2, 237), {}, running); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_PART_CONTINUE);
    EXPECT_EQ(running->m_templateId, UINT{IDD_PART_WARNING2});
    rig::Press(dialog, IDC_PART_CONTINUE);
    EXPECT_EQ(run.Join(), IDOK);
}

TEST_F(MaintenanceParts, TheCheckGoesByCountryDateAndThePrintersWords)
{
    const auto job = standin::print_monitor::StartJob(m_driver.printerName, {.waitReasons = QOM_WAIT_CSIC});
    CProgressMeter meter;
    meter.Initialize(m_driver.printerName, m_driver.portName);
    meter.AddPMJob(job.jobId, 0, job.spoolerId);
    // The meter learns of the wait with some delay; the rows must not start before it has a reason
    // to report.
    ASSERT_TRUE(rig::WaitUntil([&] { return meter.GetWaitReason() != 0; }));

    constexpr CheckDate kLongAgo{2001, 2, 3};
    const CheckDate today = GetCurrentDate();
    // A row names only what departs from the defaults, and a row without a warning expects no
    // dialog at all. Nation 237 gets type 5 with language 1028 but type 2 with 1033. A
    // genuineResult of 4 has bit 0 clear and ends in IDOK without a dialog, while a replaceWord of
    // 1 brings type 1 whether MKIWT is 1 or 0.
    const struct
    {
        GEOID nation;
        int mkiwt = 1;
        LANGID language = 0;
        bool acceptedToday = false;
        std::uint32_t replaceWord = kAbsent;
        std::uint32_t genuineResult = 1;
        const WarningType* warning = nullptr;
        int result = IDOK;
    } cases[] = {
        {.nation = 237, .language = 1028, .warning = &kMainteFY06WrDlg5},
        {.nation = 237, .language = 1033, .warning = &kMainteFY06WrDlg2, .result = IDCANCEL},
        {.nation = 104, .language = 1028, .warning = &kMainteFY06WrDlg2},
        {.nation = 237, .genuineResult = kAbsent},
        {.nation = 237, .genuineResult = 4},
        {.nation = 32, .warning = &kMainteFY06WrDlg3},
        {.nation = 32, .acceptedToday = true, .replaceWord = 2, .result = IDOK_ABORT},
        {.nation = 45, .replaceWord = 4, .warning = &kMainteFY06WrDlg4},
        {.nation = 94, .replaceWord = 0, .result = IDOK_ABORT},
        {.nation = 94, .replaceWord = 1, .warning = &kMainteFY06WrDlg},
        {.nation = 237, .mkiwt = 0, .result = IDOK_ABORT},
        {.nation = 237, .mkiwt = 0, .replaceWord = 1, .warning = &kMainteFY06WrDlg},
        {.nation = -1, .replaceWord = 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        CRegistry(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3\\Debug", CRegistry::Mode::Create, KEY_ALL_ACCESS)
            .SetStringValue(L"Debug_Nation", FormatText(L"%d", row.nation));
        m_driver.SetProfileKey(L"CSIC", L"MKIWT", row.mkiwt);
        standin::language::SetLanguageId(row.language);
        // Both cases store a known date, so that a later change can be told from no change.
        const CheckDate before = row.acceptedToday ? today : kLongAgo;
        SetLastCheckDate(kMaintenancePartLastCheck, before);

        rig::Background<int> run([&] {
            return CheckOfWords(row.replaceWord, row.genuineResult)
                .DoModal(m_driver.printerName, m_driver.modelDataFile, &meter);
        });
        if (row.warning) {
            const HWND dialog = rig::WaitForWindowWithControl(IDC_PART_CONTINUE);
            // The expected text is asked of the type itself, so the row proves which type was
            // chosen without repeating its words.
            EXPECT_EQ(TextOf(dialog, IDC_PART_MESSAGE1), row.warning->MakeMsgString({}, false).messages[0]);
            EXPECT_EQ(TextOf(dialog, kPartNames), L"Maintenance cartridge\r\n");
            rig::Press(dialog, row.result == IDOK ? IDC_PART_CONTINUE : IDCANCEL);
        }
        EXPECT_EQ(run.Join(), row.result);
        // The date moves only when a warning was shown and accepted: the cancelled row keeps 2001,
        // and rows without a dialog write nothing.
        EXPECT_EQ(GetLastCheckDate(kMaintenancePartLastCheck) != before, row.warning && row.result == IDOK);
        if (row.warning && row.result == IDOK) {
            // Month and day are padded to four digits like the year, so 3 February 2001 would be
            // stored as 2001,0002,0003.
            EXPECT_EQ(
                CRegistry(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey).QueryStringValue(L"MainteLastCheck"),
                FormatText(L"%04d,%04d,%04d", today.year, today.month, today.day));
        }
    }
}

} // namespace
