// The printer's stand-alone modes, through the built DLL.
#include "kelv/printer_modes.h"
#include "modes/resource_ids.h"
#include "scenarios/host.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "support/background.h"
#include "support/clock.h"
#include "support/layout.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/wait.h"
#include "support/window.h"

namespace {

using namespace std::chrono_literals;
using kelv::CString;
namespace printer = standin::printer;
using printer::Bytes;

constexpr std::uint8_t kPaperSettings = 0x3F;
constexpr std::uint8_t kCustomSize = 'c';

// One paper setting as the printer sends it: source high byte first, measures low byte first.
Bytes Setting(std::uint16_t source, std::uint8_t media, std::uint8_t size, std::uint16_t width = 0,
              std::uint16_t length = 0)
{
    return {static_cast<std::uint8_t>(source >> 8),
            static_cast<std::uint8_t>(source),
            media,
            size,
            0,
            static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8)};
}

// The dialog windows of this process, shown or hidden.
std::vector<HWND> OwnDialogs()
{
    std::vector<HWND> dialogs;
    EnumWindows(
        [](HWND window, LPARAM found) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && rig::ClassOf(window) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

class PrinterModes : public testing::Test
{
protected:
    PrinterModes()
    {
        // The library reads the switch as it loads.
        rig::EnableTraceLog();
        rig::LoadKelv();
        driver.UnpackXml();
        rig::SetDefaults(driver);
        driver.SetDriverSetting(L"MapFileName", L"KelvV9MapFile_Ink");
        driver.SetDriverSetting(L"LocalMonitoringTimer", L"1");
    }

    void SetPaper(const std::vector<Bytes>& settings) const
    {
        auto reply = printer::SampleStatus(driver.model);
        Bytes field{0};
        for (const Bytes& setting : settings)
            field.insert(field.end(), setting.begin(), setting.end());
        reply.fields[kPaperSettings] = field;
        printer::SetStatus(reply.Binary());
    }

    int ShowPaper() const
    {
        return KELV(PrDispPPmodeDlg)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                     driver.modelId.c_str());
    }
    int RunStacker(const wchar_t* seconds) const
    {
        return KELV(PrStckModeDlg)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                   driver.modelId.c_str(), seconds);
    }

    // The driver's registry-access module keeps it.
    CString RecordKey() const
    {
        return standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + driver.driverName + L"\\" + driver.printerName)
            .c_str();
    }
    std::optional<DWORD> RecordFlag() const
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, RecordKey(), L"QB_FLAG", RRF_RT_REG_DWORD, nullptr, &value, &size) != 0)
            return std::nullopt;
        return value;
    }
    Bytes RecordBytes(const wchar_t* name) const
    {
        Bytes bytes(4096);
        DWORD size = static_cast<DWORD>(bytes.size());
        if (RegGetValueW(HKEY_CURRENT_USER, RecordKey(), name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) != 0)
            return {};
        bytes.resize(size);
        return bytes;
    }

    standin::DriverPackage driver = standin::InstallDriver();
};

TEST_F(PrinterModes, PaperInformationListsTheSourcesInOrderAndFollowsThePrinter)
{
    SetPaper({Setting(0x0201, 11, kCustomSize, 2100, 2970), Setting(0x0100, 0, 0)});
    rig::Background call([&] { return ShowPaper(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_PINFO_TITLE);
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::IsShown(dialog, IDC_PINFO_SOURCE2); }));
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_SOURCE1), L"Rear feed");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_MEDIA1), L"Plain paper");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_SIZE1), L"A4");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_SOURCE2), L"Paper cassette 2");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_MEDIA2), L"Glossy photo paper");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_SIZE2), L"User-defined (210.0 mm x 297.0 mm)");
    EXPECT_FALSE(rig::IsShown(dialog, IDC_PINFO_FAIL));
    EXPECT_THAT(rig::TextOf(dialog), rig::HasText(driver.printerName.c_str()));
    rig::Review(dialog, L"paper_information");

    // One dialog per printer: a second call brings it forward and returns.
    EXPECT_EQ(ShowPaper(), 0);
    EXPECT_TRUE(IsWindow(dialog));

    SetPaper({Setting(0x7700, 99, 99)});
    ASSERT_TRUE(rig::WaitUntil([&] { return !rig::IsShown(dialog, IDC_PINFO_SOURCE2); }));
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_SOURCE1), L"-");
    EXPECT_EQ(rig::TextOf(dialog, IDC_PINFO_MEDIA1), L"-");

    SetPaper({});
    // The dialog's thread shows the one and hides the other in turn: under emulation a check can come between.
    ASSERT_TRUE(rig::WaitUntil(
        [&] { return rig::IsShown(dialog, IDC_PINFO_FAIL) && !rig::IsShown(dialog, IDC_PINFO_SOURCE1); }));
    rig::Review(dialog, L"paper_information_failed");
    rig::Press(dialog, IDOK);
    EXPECT_EQ(call.Join(), 0);
}

TEST_F(PrinterModes, PaperInformationNeedsTheStringsFile)
{
    driver.RemoveFile(kelv::FileNameOf(driver.stringsFile.c_str()).GetString());
    EXPECT_EQ(ShowPaper(), 1);
}

TEST_F(PrinterModes, StackerModeRejectsAWorkingTimeOutOfRangeWithoutAWindow)
{
    for (const wchar_t* seconds : {L"0", L"3601", L"-5", L"soon", L"", static_cast<const wchar_t*>(nullptr)}) {
        SCOPED_TRACE(seconds ? seconds : L"none");
        const rig::WindowsMadeHere windows;
        EXPECT_EQ(RunStacker(seconds), 0);
        // The first call reads the model's data through COM, whose apartment has a hidden window of its own.
        EXPECT_THAT(windows.Classes(), testing::Each(CString(L"OleMainThreadWndClass")));
    }
    EXPECT_EQ(printer::CallCount(printer::Call::OpenChannel), 0) << "it did not poll";
    EXPECT_EQ(printer::CallCount(printer::Call::GetStatus), 0);
    EXPECT_FALSE(RecordFlag());
}

TEST_F(PrinterModes, StackerModeRecordsEachPollAndAFailedOneAsAFailure)
{
    SetPaper({});
    const Bytes reply = printer::Status();
    // Both polls come within its working time, however slow the machine.
    rig::HeldClock clock(rig::LoadKelv());
    rig::Background call([&] { return RunStacker(L" 4"); });
    ASSERT_TRUE(rig::WaitUntil([&] { return RecordFlag() == 2u; }));
    // Made from the about box's template, which is all that an installed module is sure to have; never shown.
    const std::vector<HWND> dialogs = OwnDialogs();
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_FALSE(IsWindowVisible(dialogs.front()));
    EXPECT_NE(GetDlgItem(dialogs.front(), IDOK), nullptr);
    EXPECT_EQ(RecordBytes(L"QB_STATUS"), reply);
    EXPECT_EQ(RecordBytes(L"QB_STATUS2"), reply);
    EXPECT_EQ(RecordBytes(L"QB_TIME").size(), 16U);

    // A busy printer is a failed read too.
    printer::Inject(printer::Call::GetStatus, {.result = -17});
    ASSERT_TRUE(rig::WaitUntil([&] { return RecordFlag() == 1u; }));
    EXPECT_EQ(RecordBytes(L"QB_STATUS"), Bytes{reply.front()});
    EXPECT_EQ(RecordBytes(L"QB_STATUS2"), reply);
    clock.Advance(5s);
    EXPECT_EQ(call.Join(), 0);

    // The key comes before the judgement, both in the handler's scope.
    const CString trace = rig::TraceLogText();
    const int key = trace.Find(L"csTargetKey[");
    ASSERT_GE(key, 0);
    EXPECT_LT(key, trace.Find(L"if (NULL != lpszBuff) {//getting status\n"));
    EXPECT_FALSE(trace.Contains(L"CStckModeDlg::WriteRecord"));
}

TEST_F(PrinterModes, ASecondStackerModeHandsItsWorkingTimeToTheFirst)
{
    rig::HeldClock clock(rig::LoadKelv());
    rig::Background first([&] { return RunStacker(L"3600"); });
    ASSERT_TRUE(rig::WaitUntil([&] { return RecordFlag().has_value(); }));
    clock.Advance(3599s);
    EXPECT_EQ(RunStacker(L"1"), 0);
    // Its window's thread reads the clock as it takes the request and at each tick, in turn: after two more reads it
    // has taken it. It now counts the new second from the request, not from its own start.
    const int reads = clock.Reads();
    ASSERT_TRUE(rig::WaitUntil([&] { return clock.Reads() > reads + 1 || first.IsDone(); }));
    clock.Advance(2s);
    EXPECT_EQ(first.Join(), 0);
    const CString trace = rig::TraceLogText();
    const int end = trace.Find(L"m_lOrderWorkingTime=");
    ASSERT_GE(end, 0);
    EXPECT_EQ(trace.Mid(end, trace.Find(L'\n', end) - end), L"m_lOrderWorkingTime=[1] dDiffTime=[2]");
}

} // namespace
