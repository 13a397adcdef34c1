/*
 * Checks opening a printer: what another program can see meanwhile, what is refused while an
 * installer runs, and what two text logs receive. The fixture's tests share a printer and a log
 * folder, and those that read the log there first write it as an empty file. The other log needs
 * its registry switch set before it is initialised.
 */
#include "common/known_serial_ids.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/side_logs.h"
#include "platform/sync.h"
#include "standins/spooler/spooler.h"
#include "support/installation.h"
#include "support/rig.h"

#include <shlobj.h>

namespace kelv {
namespace {

constexpr wchar_t kOpenMarker[] = L"Global\\NorvoVintoroMutex";

class OpenPrinterTest : public testing::Test
{
protected:
    OpenPrinterTest()
    {
        standin::spooler::InstallPrinter({.name = L"Jet"});
        CreateFolders(FolderOf(logPath));
    }

    // Initialised before the constructor's body runs, which takes the folder to create from it.
    const CString logPath = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\QOOPENPRINTER.log";
};

TEST_F(OpenPrinterTest, TheInstallerSeesAMutexForAsLongAsAPrinterIsOpen)
{
    {
        const OpenedPrinter printer(L"Jet");
        EXPECT_TRUE(printer);
        EXPECT_TRUE(NamedMutexExists(kOpenMarker));
    }
    const OpenedPrinter unknown(L"Other");
    EXPECT_EQ(unknown.Error(), DWORD{ERROR_INVALID_PRINTER_NAME});
    // The first printer was closed with its block, and `unknown` still lives here, so a failed
    // open holds no mutex.
    EXPECT_FALSE(NamedMutexExists(kOpenMarker));
    EXPECT_FALSE(FileExists(logPath));
}

TEST_F(OpenPrinterTest, IsRefusedAndLoggedWhileTheInstallerRuns)
{
    WriteFileBytes(logPath, {});
    CQoOpenPrinterLog opener;
    HANDLE printer = nullptr;
    EXPECT_TRUE(opener.QoOpenPrinterBoolA("Jet", printer) && opener.QoClosePrinter(printer));
    EXPECT_EQ(opener.QoOpenPrinterA(nullptr, printer), OpenPrinterResult::BadName);

    const InstanceMarker installer(L"Global\\NorvoPrinterInstaller");
    EXPECT_EQ(opener.QoOpenPrinter(L"Jet", printer), OpenPrinterResult::InstallerRunning);
    // The plain open succeeds under the same marker, and neither it nor its close adds a line to
    // the log.
    EXPECT_TRUE(opener.QoOpenPrinterPlain(L"Jet", printer) && opener.QoClosePrinter(printer));

    const CString prefix = FormatText(L"PrcID=%08d ThrID=%08d MName=test_common_open_printer.exe: ",
                                      GetCurrentProcessId(), GetCurrentThreadId());
    // Split at the line feed, a line keeps its carriage return, and the last line feed leaves an
    // empty fourth element.
    EXPECT_THAT(rig::ReadTextFile(logPath).Split(L'\n'),
                testing::ElementsAre(rig::HasText(L"OpenPriner PrnName[Jet]"), rig::HasText(L"ClosePriner"),
                                     rig::HasText(prefix + L"OpenPrinter fail [Install Right Now] PrnName=[Jet]\r"),
                                     L""));
}

TEST_F(OpenPrinterTest, NeitherSideLogShowsASerialIdThatTheProcessRead)
{
    // Remembered in capitals, the id is still found in small letters: of its ten characters six
    // become stars and 2345 stays.
    RememberSerialId(AsBytes("NJ40012345"));
    standin::spooler::InstallPrinter({.name = L"Jet nj40012345"});
    WriteFileBytes(logPath, {});
    CQoOpenPrinterLog opener;
    HANDLE printer = nullptr;
    EXPECT_TRUE(opener.QoOpenPrinterBool(L"Jet nj40012345", printer) && opener.QoClosePrinter(printer));
    const CString opened = rig::ReadTextFile(logPath);
    EXPECT_THAT(opened, rig::HasText(L"OpenPriner PrnName[Jet ******2345]"));
    rig::ExpectNoSerialId(opened);

    CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create).SetDWORDValue(L"K_RJYTH", 1);
    const CString path = rig::InstalledScratchPath(L"logs\\rpc.log");
    ASSERT_TRUE(RpcLogInit(path) && RpcLogWriteString(L"Found Update string, PrinterName", L"Jet nj40012345"));
    const CString rpc = rig::ReadTextFile(path);
    EXPECT_THAT(rpc, rig::HasText(L"PrinterName : Jet ******2345\r\n"));
    rig::ExpectNoSerialId(rpc);
}

TEST(RpcLog, IsWrittenOnlyWhileItsSwitchIsOn)
{
    const CString path = rig::InstalledScratchPath(L"logs\\rpc.log");
    // The write is tried only because the initialisation gave false, so this checks both.
    EXPECT_FALSE(RpcLogInit(path) || RpcLogWriteLine(L"lost"));

    CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3", CRegistry::Mode::Create).SetDWORDValue(L"K_RJYTH", 1);
    // 260 characters leave no room in MAX_PATH for the terminator.
    EXPECT_FALSE(RpcLogInit(CString(L'x', MAX_PATH)));
    ASSERT_TRUE(RpcLogInit(path));
    // The %s is data here and has to come out unchanged, not be taken as a format.
    EXPECT_TRUE(RpcLogWriteLine(L"start") && RpcLogWriteString(L"a", L"%s") && RpcLogWriteValue(L"b", -1) &&
                RpcLogClose());
    EXPECT_THAT(rig::ReadTextFile(path).Split(L'\n'),
                testing::ElementsAre(rig::HasText(L"; start\r"), rig::HasText(L"; a : %s\r"),
                                     rig::HasText(L"; b : -1\r"), L""));
}

} // namespace
} // namespace kelv
