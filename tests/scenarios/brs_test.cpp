// PrGetBRSInfo, through the built DLL.
#include "platform/programs.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/answers.h"
#include "standins/programs/programs.h"
#include "standins/programs/users_start.h"
#include "standins/spooler/spooler.h"
#include "support/desktop_shell.h"
#include "support/resources.h"

namespace {

using namespace kelv;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
namespace printer = standin::printer;

constexpr wchar_t kSerial[] = L"4E4A3430303132333435"; // "NJ40012345"

class Brs : public testing::Test
{
protected:
    Brs()
    {
        rig::SetUserBytes(m_key, L"QOFilesPath", Utf16Bytes(m_folder, Terminator::Included));
        printer::SetBrsPages({"first;\f\0\xC8"s, "", "third"});
    }

    int Read(const wchar_t* qualifier = L"") const
    {
        return KELV(PrGetBRSInfo)(m_driver.printerName.c_str(), m_driver.driverName.c_str(), qualifier);
    }

    CString SerialKey() const { return m_key + L'\\' + kSerial; }
    CString Registered() const { return FromUtf16Bytes(rig::UserBytes(SerialKey(), L"BRSFileName")); }

    void ExpectResult() const
    {
        EXPECT_EQ(ReadFileBytes(m_file), ToBytes("first;\f\0\xC8third"s));
        EXPECT_EQ(Registered(), m_file);
    }

    void ExpectNothingLeft() const
    {
        UniqueKey key;
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, SerialKey(), 0, KEY_READ, key.Put()), ERROR_SUCCESS);
        EXPECT_FALSE(FileExists(m_file));
        EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    }

    // The x86-64 process is elevated, and writes the file as the user of the desktop's shell.
    const rig::PlayedShellToken m_shell{rig::LoadKelv()};
    standin::DriverPackage m_driver = standin::InstallDriver();
    CString m_key = standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + m_driver.driverName);
    CString m_file = rig::ScratchPath(FormatText(L"files\\K_C%s.BR1", kSerial));
    CString m_folder = FolderOf(m_file);
};

TEST_F(Brs, TheLocalChannelIsAskedForEachPageOnce)
{
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    ExpectResult();
    EXPECT_THAT(printer::ReceivedCommands(), ElementsAre("PI\6\0\1\x10\0\0\xFF\xFF"s, "PI\6\0\1\x10\1\0\xC8\0"s,
                                                         "PI\6\0\1\x10\2\0\xC8\0"s, "PI\6\0\1\x10\3\0\xC8\0"s));
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(printer::CallCount(printer::Call::Release), 1);

    printer::SetChannels({{QBCH_NETWORK, 1}, {QBCH_REMOTE, QBMODE_COMMAND | QBMODE_STATUS}});
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    ExpectResult();
    EXPECT_THAT(printer::SentMessages().back(), testing::FieldsAre(QBCH_REMOTE, ToBytes("bz\4\0\3\0\xC8\0"s)));
}

TEST_F(Brs, SnmpGivesTheSameResult)
{
    printer::SetChannels(printer::NetworkChannels());
    printer::ScriptAnswers("st", {"", std::string(AsText(printer::Status()))});
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    ExpectResult();
    EXPECT_THAT(printer::ReceivedCommands(),
                ElementsAre("st\1\0\1"s, "st\1\0\1"s, "bz\4\0\0\0\xFE\0"s, "bz\4\0\1\0\xC8\0"s, "bz\4\0\2\0\xC8\0"s,
                            "bz\4\0\3\0\xC8\0"s));

    // A run that does not get as far as the pages leaves the last result alone.
    printer::SetDeviceId("CMD:BDC;MDL:D4;");
    EXPECT_EQ(Read(), KELV_BRS_FAILED);
    ExpectResult();
}

TEST_F(Brs, AWrongPageOrALostReplyLeavesNothing)
{
    const std::string secondPage = "PI\6\0\1\x10\2\0"s;
    for (const std::string& reply : {"@BDC PI\r\nPI:01:;\3\0\xC8\0:\3\0\xC8\0;\f"s, ""s}) {
        ASSERT_EQ(Read(), KELV_BRS_DONE);
        rig::SetUserNumber(SerialKey() + L"\\Other", L"Value", 1);
        printer::ScriptAnswers(secondPage, {reply});
        EXPECT_EQ(Read(), KELV_BRS_FAILED);
        ExpectNothingLeft();
        printer::RestoreAnswer(secondPage);
    }
}

TEST_F(Brs, AFullDiskLeavesNothing)
{
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    static int refusals = 0;
    static decltype(&WriteFile) realWrite = nullptr;
    const decltype(&WriteFile) write = [](HANDLE file, const void* data, DWORD size, DWORD* written,
                                          OVERLAPPED* overlapped) -> BOOL {
        if (std::string_view(static_cast<const char*>(data), size) != "third")
            return realWrite(file, data, size, written, overlapped);
        ++refusals;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
    realWrite = reinterpret_cast<decltype(realWrite)>(
        rig::PatchImport(rig::LoadKelv(), "WriteFile", reinterpret_cast<void*>(write)));
    EXPECT_EQ(Read(), KELV_BRS_FAILED);
    EXPECT_EQ(refusals, 1);
    ExpectNothingLeft();

    RemoveDirectoryW(m_folder);
    EXPECT_EQ(Read(), KELV_BRS_FAILED);
    ExpectNothingLeft();
}

// Keys are opened through the driver's registry module, which each run loads and unloads: one closed after that would
// stay open.
TEST_F(Brs, RunsLeaveNothingOpen)
{
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    const int handles = rig::CountHandles();
    const std::string secondPage = "PI\6\0\1\x10\2\0"s;
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(Read(), KELV_BRS_DONE);
        printer::ScriptAnswers(secondPage, {""});
        ASSERT_EQ(Read(), KELV_BRS_FAILED);
        printer::RestoreAnswer(secondPage);
    }
    EXPECT_EQ(rig::CountHandles(), handles);
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

TEST_F(Brs, PagesWithoutDataWithdrawTheLastResult)
{
    ASSERT_EQ(Read(), KELV_BRS_DONE);
    printer::SetBrsPages({"", ""});
    EXPECT_EQ(Read(), KELV_BRS_DONE);
    EXPECT_FALSE(FileExists(m_file));
    EXPECT_EQ(Registered(), L"");
}

TEST_F(Brs, ASecondRunForTheSameDeviceIsRefused)
{
    using standin::programs::kMonitorProgram;
    printer::Inject(printer::Call::Send, {.hang = true, .times = 1});
    const OptionText options = OptionText()
                                   .Value(L"/P", m_driver.printerName)
                                   .Value(L"/D", m_driver.driverName)
                                   .Value(L"/M", m_driver.modelId)
                                   .Flag(L"/BRS");
    // As the user starts it: a run of an elevated program would take the desktop shell's token, which only this
    // process plays.
    const CommandLine command = CommandLine(m_driver.PathOf(kMonitorProgram)).Options(options);
    std::wstring line(command.Text().View());
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(standin::StartAsTheUser(command.Program(), line.data(), DETACHED_PROCESS, startup, started));
    const UniqueHandle monitor(started.hProcess);
    const UniqueHandle monitorThread(started.hThread);
    ASSERT_TRUE(rig::WaitUntil([] { return printer::CallCount(printer::Call::Send) == 1; }));

    EXPECT_EQ(Read(L"another qualifier"), KELV_BRS_DONE);
    const int sent = printer::CallCount(printer::Call::Send);
    EXPECT_EQ(Read(m_driver.modelId.c_str()), KELV_BRS_FAILED);
    EXPECT_EQ(printer::CallCount(printer::Call::Send), sent);
    ExpectResult();

    printer::ClearFault(printer::Call::Send);
    EXPECT_TRUE(rig::WaitUntil([] { return standin::programs::Runs(kMonitorProgram).at(0).result == KELV_BRS_DONE; }));
    EXPECT_EQ(Read(m_driver.modelId.c_str()), KELV_BRS_DONE);
}

TEST_F(Brs, MissingArgumentsStartNoRun)
{
    EXPECT_EQ(Read(nullptr), KELV_BRS_NOT_STARTED);
    EXPECT_EQ(KELV(PrGetBRSInfo)(nullptr, m_driver.driverName.c_str(), L""), KELV_BRS_NOT_STARTED);
    EXPECT_EQ(KELV(PrGetBRSInfo)(m_driver.printerName.c_str(), nullptr, L""), KELV_BRS_NOT_STARTED);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, m_key, L"QOFilesPath");
    EXPECT_EQ(Read(), KELV_BRS_FAILED);
    EXPECT_EQ(printer::CallCount(printer::Call::Initialize), 0);
}

TEST_F(Brs, AJobThatWaitsForThePagesGoesOnOnceTheyAreStored)
{
    auto job = standin::print_monitor::StartJob(m_driver.printerName, {});
    job.RaiseWait(QOM_WAIT_BRSINFO);
    const rig::StatusWindow window(m_driver, rig::HostJob{job.jobId, job.spoolerId});
    ASSERT_TRUE(rig::WaitUntil([&] { return job.PendingWaits() == 0; }));
    EXPECT_FALSE(job.HasEnded());
    ExpectResult();
}

} // namespace
