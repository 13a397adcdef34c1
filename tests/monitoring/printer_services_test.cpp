#include "comm/get_printer_model_id.h"
#include "common/internet.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "monitoring/app_info_store.h"
#include "monitoring/wrong_printer.h"
#include "platform/files.h"
#include "printer/spool_jobs.h"
#include "printer/target_key.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/answers.h"
#include "standins/spooler/spooler.h"
#include "support/library.h"
#include "support/rig.h"
#include "ui/monitor_position.h"

#include <ctime>
#include <new>

namespace {

using namespace kelv;
namespace spooler = standin::spooler;
using Answer = ExportAppInfo::Answer;
using Item = ExportAppInfo::Item;

TEST(SpoolJobs, AreJudgedOverTheWholeQueue)
{
    spooler::InstallPrinter({.name = L"Jet"});
    // Printing, without a status, finished.
    const auto verdicts = [] {
        // The third value is the finished verdict. It holds for an empty queue and also while the
        // jobs in it are being deleted or are deleted.
        return std::tuple(PrintingSpoolJob(L"Jet"), UnknownSpoolJob(L"Jet"),
                          GetSpoolJobCount(OpenedPrinter(L"Jet").Get()));
    };
    EXPECT_EQ(verdicts(), std::tuple(false, false, true));
    spooler::QueueJob(L"Jet", {.status = JOB_STATUS_DELETING});
    spooler::QueueJob(L"Jet", {.status = JOB_STATUS_DELETED});
    EXPECT_EQ(verdicts(), std::tuple(false, false, true));
    spooler::QueueJob(L"Jet");
    EXPECT_EQ(verdicts(), std::tuple(false, true, false));
    // The job without a status is still queued, so the unknown verdict stays true beside the new
    // printing one: a later job does not hide an earlier one.
    spooler::QueueJob(L"Jet", {.status = JOB_STATUS_PRINTING | JOB_STATUS_SPOOLING});
    EXPECT_EQ(verdicts(), std::tuple(true, true, false));
    EXPECT_FALSE(PrintingSpoolJob(L"Gone"));
    // Without a printer handle the queue does not count as finished.
    EXPECT_FALSE(GetSpoolJobCount(nullptr));
}

TEST(SpoolJobs, TraceEachJobFoundWhereTheWalkMeetsIt)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    spooler::InstallPrinter({.name = L"Jet"});
    spooler::QueueJob(L"Jet", {.status = JOB_STATUS_PRINTING});
    spooler::QueueJob(L"Jet");
    spooler::QueueJob(L"Jet", {.status = JOB_STATUS_PRINTING});
    const auto linesOf = [](const wchar_t* scope) {
        std::vector<CString> found;
        // This is never set back, so everything after the scope's first line counts. The lines of
        // PrintingSpoolJob are therefore collected before UnknownSpoolJob runs and adds its own.
        bool inScope = false;
        for (const CString& line : rig::TraceLogText().Split(L'\n')) {
            constexpr int kIdsLength = 10; // "%04X;%04X;", before the time
            const int text = line.Find(L"; ", kIdsLength);
            const CString trimmed = CString(line.Mid(text + 2)).Trim();
            inScope = inScope || trimmed == scope;
            if (inScope && (trimmed.StartsWith(L"JobStatus") || trimmed == L"spool job end"))
                found.push_back(trimmed);
        }
        return found;
    };

    ASSERT_TRUE(PrintingSpoolJob(L"Jet"));
    EXPECT_THAT(linesOf(L"PrintingSpoolJob"),
                testing::ElementsAre(L"JobStatus(0) : 0x10", L"JobStatus : Printing", L"JobStatus(1) : 0",
                                     L"JobStatus(2) : 0x10", L"JobStatus : Printing", L"spool job end"));
    ASSERT_TRUE(UnknownSpoolJob(L"Jet"));
    EXPECT_THAT(linesOf(L"UnknownSpoolJob"),
                testing::ElementsAre(L"JobStatus(0) : 0x10", L"JobStatus(1) : 0", L"JobStatus : Zero"))
        << "the walk ends at the first job without a status";
}

// The user's hive names the file: an elevated host, which could remove any file, removes none.
TEST(StartupEntry, LosesItsOptionFileAndNeverItsProgram)
{
    const CString program = rig::ScratchPath(L"tray.exe");
    const CString options = rig::ScratchPath(L"K_R1.tmp");
    // The file goes only with the /FU option and a path whose closing quote is there; the program
    // may stand with or without quotes. The other forms leave it alone.
    const std::pair<const wchar_t*, bool> cases[] = {{L"%s /FU \"%s\" /EF \"HKCU\"", true},
                                                     {L"\"%s\" /FU \"%s\"", true},
                                                     {L"\"%s\" /P \"%s\"", false},
                                                     {L"\"%s\" /F /P \"%s\"", false},
                                                     {L"\"%s\" /FU \"%s", false}};
    for (const bool isElevated : {false, true}) {
        const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), isElevated);
        ASSERT_TRUE(elevation.IsPlayed());
        for (const auto& [form, deletes] : cases) {
            SCOPED_TRACE(FormatText(L"%s, elevated %d", form, isElevated));
            // Written anew for each case, since the case before may have deleted the option file.
            ASSERT_TRUE(WriteFileBytes(program, AsBytes("MZ")) && WriteFileBytes(options, AsBytes("/R")));
            CRegistry(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Create)
                .SetStringValue(L"Tray", FormatText(form, program, options));
            DelOldIconRegFile(L"Tray");
            EXPECT_TRUE(FileExists(program));
            EXPECT_EQ(FileExists(options), !deletes || isElevated);
        }
    }
}

TEST(MonitorPosition, IsTheWorkAreaOfASecondaryMonitor)
{
    // Static, because a lambda that is to become a plain function pointer cannot capture a local
    // variable.
    static DWORD flags = 0;
    HWND(WINAPI * foreground)() = [] { return GetDesktopWindow(); };
    BOOL(WINAPI * describe)(HMONITOR, MONITORINFO*) = [](HMONITOR, MONITORINFO* info) {
        *info = {.rcWork = {1920, 40, 3200, 1024}, .dwFlags = flags};
        return TRUE;
    };
    ASSERT_TRUE(
        rig::PatchImport(GetModuleHandleW(nullptr), "GetForegroundWindow", reinterpret_cast<void*>(foreground)));
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), "GetMonitorInfoW", reinterpret_cast<void*>(describe)));
    EXPECT_THAT(GetForegroundMonitorWorkSize(), testing::FieldsAre(1920, 40));
    EXPECT_THAT(GetForegroundMonitorWorkFarCorner(), testing::FieldsAre(3200, 1024));
    // With the primary flag the same work area gives 0, 0 and no longer its own corner of 1920,
    // 40.
    flags = MONITORINFOF_PRIMARY;
    EXPECT_THAT(GetForegroundMonitorWorkSize(), testing::FieldsAre(0, 0));
}

TEST(Internet, IsAskedAboutTwiceBeforeItCountsAsMissing)
{
    static int refusals = 0;
    void* (*findEntry)(HMODULE, const char*) = [](HMODULE, const char* name) {
        // With 1 refusal the first call fails and the second succeeds; with 2 both fail, and the
        // connection counts as missing.
        BOOL (*getState)(DWORD*, DWORD) = [](DWORD*, DWORD) -> BOOL { return refusals-- <= 0; };
        return name == std::string_view("InternetGetConnectedState") ? reinterpret_cast<void*>(getState) : nullptr;
    };
    // The patched lookup returns null for other names, so the real function is kept here and put
    // back at the end.
    void* const real =
        rig::PatchImport(GetModuleHandleW(nullptr), "GetProcAddress", reinterpret_cast<void*>(findEntry));
    refusals = 1;
    EXPECT_TRUE(IsInternetConnected());
    refusals = 2;
    EXPECT_FALSE(IsInternetConnected());
    rig::PatchImport(GetModuleHandleW(nullptr), "GetProcAddress", real);
}

TEST(WrongPrinter, AListThatCannotBeHeldNamesNoQueue)
{
    spooler::InstallDriver({.name = L"Jet driver"});
    spooler::InstallPrinter({.name = L"Jet", .driver = L"Jet driver"});
    spooler::InstallPrinter({.name = L"Jet (copy 1)", .driver = L"Jet driver"});
    // Throwing from the enumeration plays a lack of memory for the list. The exception must not
    // leave SelectWrongPrinter, which answers with an empty name.
    BOOL(WINAPI * exhausted)(DWORD, LPWSTR, DWORD, BYTE*, DWORD, DWORD*, DWORD*) =
        [](DWORD, LPWSTR, DWORD, BYTE*, DWORD, DWORD*, DWORD*) -> BOOL { throw std::bad_alloc(); };
    void* const real = rig::PatchImport(GetModuleHandleW(nullptr), "EnumPrintersW", reinterpret_cast<void*>(exhausted));
    ASSERT_TRUE(real);
    EXPECT_EQ(SelectWrongPrinter(L"Jet", L"Jet driver"), L"");
    rig::PatchImport(GetModuleHandleW(nullptr), "EnumPrintersW", real);
}

TEST(AppInfo, AsksANetworkPrinterAgain)
{
    const CString name = standin::InstallDriver({.connection = standin::Connection::Network}).printerName;
    // The first answer is empty, so "late" can only come from a second request.
    standin::printer::ScriptAnswers("zz", {"", "late"});
    CGetPrinterModelID reader;
    CGetPrinterStatus::Session session(reader, name);
    const int channel = session.Own(reader.SelectD4CommandChannel(name));
    EXPECT_EQ(AsText(ExportAppInfo::AppInfoSendRecv(AsBytes("zz"), reader, channel).bytes), "late");
}

TEST(AppInfo, KeepsItemsApartAndFreshForFiveMinutes)
{
    // The printer has no key yet, so there is nowhere to store the item.
    EXPECT_FALSE(ExportAppInfo::StoreDataToRegistry(Item::Basic, L"Jet", 0, AsBytes("basic")));
    // The key is added as JET and found as Jet: case makes no difference.
    CRegistry key(HKEY_CURRENT_USER, AddTargetPrinter(L"JET").value(), CRegistry::Mode::Create);
    EXPECT_EQ(ExportAppInfo::CheckCheckExtensionAvailable(L"Jet"), Answer::No);
    EXPECT_TRUE(ExportAppInfo::StoreExtensionAvailabelToRegistry(L"Jet"));
    EXPECT_EQ(ExportAppInfo::CheckCheckExtensionAvailable(L"Jet"), Answer::Yes);

    // The size starts at 0, so a read that fails gives an empty text along with its answer.
    const auto read = [](Item item, int index, std::size_t capacity = 5) {
        Bytes buffer(capacity);
        std::size_t size = 0;
        const Answer answer = ExportAppInfo::CheckRegistryData(item, L"Jet", index, buffer, size);
        return std::pair(answer, std::string(AsText(buffer).substr(0, size)));
    };
    using testing::Pair;
    EXPECT_TRUE(ExportAppInfo::StoreDataToRegistry(Item::Basic, L"Jet", 0, AsBytes("basic")));
    EXPECT_TRUE(ExportAppInfo::StoreDataToRegistry(Item::Extended, L"Jet", 7, AsBytes("ex")));
    // The basic item ignores the index: it was stored with 0 and is found with 7. The extended
    // item is kept by index, so 8 finds nothing although 7 is stored.
    EXPECT_THAT(read(Item::Basic, 7), Pair(Answer::Yes, "basic"));
    // Four bytes cannot hold the five of "basic", which is the caller's error and not a missing
    // item.
    EXPECT_THAT(read(Item::Basic, 0, 4), Pair(Answer::CallerError, ""));
    EXPECT_THAT(read(Item::Extended, 8), Pair(Answer::No, ""));
    EXPECT_THAT(read(Item{3}, 0), Pair(Answer::CallerError, ""));

    // Ages are in seconds and the limit is 300: 270 is fresh, 301 is too old. A time 30 seconds in
    // the future is refused too.
    for (const auto& [age, answer] : {std::pair(270, Answer::Yes), {301, Answer::No}, {-30, Answer::No}}) {
        key.SetBinaryValue(L"ZTimeAppInfoEx0007", BytesOf<std::int64_t>(std::time(nullptr) - age));
        EXPECT_EQ(read(Item::Extended, 7).first, answer) << age;
    }
    key.SetBinaryValue(L"ZTimeAppInfoEx0007", BytesOf<std::int64_t>(std::time(nullptr)));
    key.SetBinaryValue(L"ZDataAppInfoEx0007", {});
    EXPECT_THAT(read(Item::Extended, 7), Pair(Answer::No, "")) << "an empty item is none";
    // The item's data is still there, but its time is now a DWORD and not the eight-byte binary
    // value, so the item counts as missing.
    key.SetDWORDValue(L"ZTimeAppInfoBasic", static_cast<DWORD>(std::time(nullptr)));
    EXPECT_EQ(read(Item::Basic, 0).first, Answer::No);
}

} // namespace
