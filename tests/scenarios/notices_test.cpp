// The notices and the tray-icon question, as a host asks for them.
#include "notices/resource_ids.h"
#include "platform/files.h"
#include "platform/sync.h"
#include "scenarios/host.h"
#include "standins/driver/utility_module.h"
#include "standins/programs/programs.h"
#include "support/background.h"
#include "support/child_process.h"
#include "support/layout.h"
#include "support/window.h"

using kelv::CString;

namespace {

constexpr DWORD kPrintNotice = 100; // These two stand for the exports that take no kind.
constexpr DWORD kEntryIcon = 101;

int Show(const CString& printer, const CString& driver, const CString& port, const CString& model, DWORD kind,
         DWORD flags)
{
    if (kind == kPrintNotice)
        return KELV(PrPrintNotifyDlg)(printer, driver, port, model);
    if (kind == kEntryIcon)
        return KELV(PrEntryIconDlg)(printer, driver, port, model);
    return KELV(PrPrintNotifyGeneric)(printer, driver, port, model, kind, flags);
}

RIG_ROLE(AskAgain)
{
    return Show(arguments[0], arguments[1], arguments[2], arguments[3], std::stoul(arguments[4].GetString()), 1);
}

class Notices : public testing::Test
{
protected:
    explicit Notices(const standin::InstallOptions& options = {}) : driver(standin::InstallDriver(options))
    {
        driver.UnpackXml();
        rig::LoadKelv();
    }

    int Call(DWORD kind, DWORD flags = 1) const
    {
        return Show(driver.printerName, driver.driverName, driver.portName, driver.modelId, kind, flags);
    }

    rig::Background<int> Open(DWORD kind, DWORD flags = 1) const
    {
        return rig::Background<int>([=, this] { return Call(kind, flags); });
    }

    standin::DriverPackage driver;
};

class SharedPrinterNotices : public Notices
{
protected:
    SharedPrinterNotices() : Notices({.connection = standin::Connection::Shared}) {}
};

TEST_F(SharedPrinterNotices, EachOpensOnceAcrossProcesses)
{
    const struct
    {
        DWORD kind;
        const wchar_t* name;
        const wchar_t* mutex;
        const wchar_t* text;
        int button;
    } cases[] = {
        {kPrintNotice, L"print", L"PRINT_NOTIFY_DLG_MUOBJNAME", L"damage the print head", IDC_PRINT_NOTICE_CLOSE},
        {KELV_NOTIFY_GENERIC, L"generic", L"PRINT_NOTIFY_GENERIC_DLG_MUOBJNAME_F=00000001", L"check the ink levels",
         IDC_PRINT_NOTICE_CLOSE},
        {KELV_NOTIFY_QUALITY, L"quality", L"PRINT_QUALITY_NOTIFY_DLG_MUOBJNAME_F=00000001", L"faint colors",
         IDC_QUALITY_CLOSE},
        {KELV_NOTIFY_PAPER_JAM, L"paper_jam", L"PRINT_PAPERJAM_NOTIFY_DLG_MUOBJNAME_F=00000001", L"Fan the paper",
         IDC_JAM_NOTICE_CLOSE},
        {KELV_NOTIFY_INK_END, L"ink_end", L"PRINT_INKEND_NOTIFY_DLG_MUOBJNAME_F=00000008", L"tank is empty",
         IDC_INK_END_NOTICE_OK},
        {KELV_NOTIFY_DC_INK, L"dc_ink", L"PRINT_DCINK_NOTIFY_DLG_MUOBJNAME_F=00000004", L"important document",
         IDC_DC_INK_CLOSE},
        {kEntryIcon, L"entry_icon", L"ENTRY_ICON_DLG_MUOBJNAME", L"notification area", IDCANCEL},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(CString(row.name));
        auto call = Open(row.kind);
        const HWND dialog = rig::WaitForWindowShowing(row.text);
        rig::Review(dialog, CString(L"notice_") + row.name);
        const CString mutex = CString(row.mutex) + L"_,,PRINTSERVER,Norvo Jet 400";
        EXPECT_TRUE(kelv::NamedMutexExists(mutex));
        const auto second =
            rig::Process::StartRole(L"AskAgain", {driver.printerName, driver.driverName, driver.portName,
                                                  driver.modelId, std::to_wstring(row.kind)});
        EXPECT_EQ(second.Wait(), KELV_NOTICE_FAILED);
        EXPECT_EQ(Call(row.kind), KELV_NOTICE_FAILED) << "nor in this process, which then lets go of the name";

        rig::Press(dialog, row.button);
        EXPECT_EQ(call.Join(), KELV_NOTICE_DONE);
        EXPECT_FALSE(kelv::NamedMutexExists(mutex));
    }
    EXPECT_FALSE(rig::UserNumber(L"Software\\NORVO\\PRINTER\\" + driver.driverName, L"MESDLG_FLAG"));
    EXPECT_FALSE(rig::UserNumber(rig::kTargetKey, L"PNQNoMore"));
}

TEST_F(Notices, ShowNothingWithoutWhatTheyNeed)
{
    EXPECT_EQ(KELV(PrPrintNotifyDlg)(nullptr, nullptr, nullptr, nullptr), KELV_NOTICE_FAILED);
    EXPECT_EQ(Call(0), KELV_NOTICE_FAILED);
    EXPECT_EQ(Call(KELV_NOTIFY_QUALITY, 0), KELV_NOTICE_FAILED);
    EXPECT_EQ(Call(3), KELV_NOTICE_DONE);

    const auto expectAll = [this](int result) {
        for (const DWORD kind : {kPrintNotice, kEntryIcon, DWORD{KELV_NOTIFY_GENERIC}})
            EXPECT_EQ(Call(kind), result) << kind;
    };
    ASSERT_TRUE(DeleteFileW(driver.stringsFile.c_str()));
    expectAll(KELV_NOTICE_NO_STRINGS);
    ASSERT_TRUE(DeleteFileW(driver.resourceModule.c_str()));
    expectAll(KELV_NOTICE_FAILED);
}

TEST_F(Notices, ThePrintNoticeCanCoverTheScreen)
{
    driver.SetProfileKey(L"PrintNotifyFullScreen", 1);
    auto call = Open(kPrintNotice);
    const HWND dialog = rig::WaitForWindowWithControl(IDC_PRINT_NOTICE_CLOSE);
    RECT rect{};
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rig::TextOf(dialog), CString(driver.printerName));
    rig::Close(dialog);
    EXPECT_EQ(call.Join(), KELV_NOTICE_DONE);
}

TEST_F(Notices, TheQualityNoticePrintsANozzleCheck)
{
    auto call = Open(KELV_NOTIFY_QUALITY);
    const HWND dialog = rig::WaitForWindowWithControl(IDC_QUALITY_CLOSE);
    rig::Press(dialog, IDC_QUALITY_NOZZLE_CHECK);
    EXPECT_TRUE(rig::WaitUntil([] { return !standin::utility::Calls().empty(); }));
    EXPECT_THAT(standin::utility::Calls(),
                testing::ElementsAre(kelv::FormatText(L"UtPrintNozzleTestPatternW(%s, %s, %s, %s)", driver.printerName,
                                                      driver.driverName, driver.portName, driver.modelId)));
    rig::Press(dialog, IDC_QUALITY_CLOSE);
    call.Join();
    EXPECT_EQ(rig::UserBytes(rig::kTargetKey, L"PrintQualityNotifyLastCheck").size(), 8u);

    auto other = Open(KELV_NOTIFY_QUALITY, 0x12);
    const HWND empty = rig::WaitForWindowWithControl(IDC_QUALITY_CLOSE);
    EXPECT_TRUE(kelv::NamedMutexExists(L"PRINT_QUALITY_NOTIFY_DLG_MUOBJNAME_F=00000012_Norvo Jet 400"));
    EXPECT_FALSE(rig::IsShown(empty, IDC_QUALITY_NOZZLE_CHECK));
    rig::Close(empty);
}

TEST_F(Notices, TheTrayIconIsStartedOnYesAndSwitchedOffOnNo)
{
    constexpr wchar_t kTrayProgram[] = L"K_R67ZA9.EXE";
    driver.SetProfileKey(L"TrayIconEnable", 1);
    driver.InstallFile(standin::programs::kRecorder, kTrayProgram);
    const auto answer = [this](int button) {
        auto call = Open(kEntryIcon);
        rig::Press(rig::WaitForWindowWithControl(IDC_ENTRY_ICON_TEXT), button);
        EXPECT_EQ(call.Join(), KELV_NOTICE_DONE);
        return rig::UserNumber(rig::kTargetKey, L"TrayIconEnable");
    };

    EXPECT_EQ(answer(IDOK), 1u);
    EXPECT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(kTrayProgram).size() == 1; }));
    EXPECT_THAT(rig::UserBytes(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"QOLTarget\\P0000000000000000"),
                testing::Not(testing::IsEmpty()));
    EXPECT_EQ(answer(IDCANCEL), 0u);
}

// Tracing is switched on before the library loads, which reads the switch once.
struct TracingFirst
{
    TracingFirst() { rig::EnableTraceLog(); }
};

class TracedNotices : private TracingFirst, public Notices
{
};

TEST_F(TracedNotices, AQuestionThatCannotOpenIsTakenAsNoButNotCounted)
{
    driver.SetProfileKey(L"TrayIconEnable", 1);
    const kelv::Bytes module = kelv::ReadFileBytes(driver.resourceModule).value();
    driver.SetFile(kelv::FileNameOf(driver.resourceModule).GetString(), kelv::AsText(module));
    const HANDLE update = BeginUpdateResourceW(driver.resourceModule.c_str(), TRUE);
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));

    EXPECT_EQ(Call(kEntryIcon), KELV_NOTICE_DONE);
    EXPECT_EQ(rig::UserNumber(rig::kTargetKey, L"TrayIconEnable"), 0u);
    const CString trace = rig::TraceLogText();
    EXPECT_TRUE(trace.Contains(L"EntryDlg ID = Cancel"));
    EXPECT_FALSE(trace.Contains(L"CKelvLog::Increment"));
    EXPECT_FALSE(trace.Contains(L"CKelvLog::WriteKelvLogFile"));
}

TEST_F(TracedNotices, AnswersAndFailedCallsWriteTheUsageFileAndAMissingStringsFileDoesNot)
{
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        const int traced = rig::TraceLogText().GetLength();
        auto call = Open(kEntryIcon);
        rig::Press(rig::WaitForWindowWithControl(IDC_ENTRY_ICON_TEXT), button);
        EXPECT_EQ(call.Join(), KELV_NOTICE_DONE);
        const CString trace = rig::TraceLogText().Mid(traced);
        EXPECT_TRUE(trace.Contains(L"CKelvLog::Increment"));
        EXPECT_TRUE(trace.Contains(L"CKelvLog::WriteKelvLogFile"));
    }
    CString openQuestion = L"ENTRY_ICON_DLG_MUOBJNAME_" + CString(driver.printerName.c_str());
    openQuestion.Replace(L'\\', L',');
    kelv::UniqueHandle mutex;
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        int result;
        bool writes;
    } ends[] = {
        {"a question open already", [&] { mutex.Reset(CreateMutexW(nullptr, FALSE, openQuestion)); },
         KELV_NOTICE_FAILED, true},
        {"no strings file", [this] { ASSERT_TRUE(DeleteFileW(driver.stringsFile.c_str())); }, KELV_NOTICE_NO_STRINGS,
         false},
        {"no resource module", [this] { ASSERT_TRUE(DeleteFileW(driver.resourceModule.c_str())); }, KELV_NOTICE_FAILED,
         true},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        end.prepare();
        const int traced = rig::TraceLogText().GetLength();
        EXPECT_EQ(Call(kEntryIcon), end.result);
        EXPECT_EQ(rig::TraceLogText().Mid(traced).Contains(L"CKelvLog::WriteKelvLogFile"), end.writes);
    }
}

} // namespace
