// What a run records of a failure, and the operations that no export reaches.
#include "brs/brs_string.h"
#include "brs/language_module.h"
#include "brs/multi_exec.h"
#include "brs/printer_handle.h"
#include "brs/printer_info.h"
#include "brs/shell_calls.h"
#include "brs/system_manager.h"
#include "brs/tool_start.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/private_folder.h"
#include "standins/driver/language_module.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"
#include "support/desktop_shell.h"
#include "support/library.h"
#include "support/registry_links.h"
#include "support/rig.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

using namespace kelv;
using namespace std::string_literals;
namespace printer = standin::printer;
using printer::Call;

class BrsRunBase : public testing::Test
{
protected:
    BrsRunInputs Inputs() const
    {
        return {.printerName = m_driver.printerName, .registrySubKey = L"Results", .outputFolder = m_folder};
    }

    BrsOutcome FailureOf(const BrsRunInputs& inputs) const
    {
        CBRSSystemManager run;
        EXPECT_FALSE(run.ExecuteBRSSystem(inputs));
        return run.Outcome();
    }

    standin::DriverPackage m_driver = standin::InstallDriver();
    CString m_folder = FolderOf(rig::ScratchPath(L"out\\file"));
};

// The x86-64 process is elevated: its runs write the result file as the user of the desktop's shell, which is played.
class BrsRun : public BrsRunBase
{
protected:
    const rig::PlayedShellToken m_shell{GetModuleHandleW(nullptr)};
};

TEST_F(BrsRun, AFailureIsRecordedWithItsStageAndPage)
{
    EXPECT_EQ(FailureOf({.outputFolder = m_folder}).error, kBrsBadPrinter);
    EXPECT_EQ(FailureOf({.printerName = m_driver.printerName}).error, kBrsNoOutputFolder);
    EXPECT_EQ(FailureOf({.printerName = L"Nobody", .outputFolder = m_folder}).error, kBrsNoSystemFolder);

    const struct
    {
        Call call;
        printer::Fault fault;
        BrsOutcome outcome;
    } cases[] = {
        {Call::Initialize, {.result = -1}, {BrsStage::None, 0, kBrsNoCommunication}},
        {Call::GetAvailableChannel, {.result = 0, .skip = 1}, {BrsStage::ChannelList, 0, kBrsNoCommunication}},
        {Call::OpenChannel, {.result = -17}, {BrsStage::OpenChannel, 0, kBrsNoCommunication}},
        {Call::GetStatus, {.result = -4, .size = INT_MAX}, {BrsStage::Status, 0, kBrsNoMemory}},
        {Call::Send, {.result = 0, .skip = 2}, {BrsStage::Send, 2, -16}},
        {Call::Receive, {.raise = printer::Raise::AccessViolation, .skip = 2}, {BrsStage::Receive, 1, QBER_EXCEPTION}},
    };
    for (const auto& row : cases) {
        printer::Inject(row.call, row.fault);
        EXPECT_EQ(FailureOf(Inputs()).SubResult(), row.outcome.SubResult());
        EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
        printer::ClearFault(row.call);
    }

    printer::SetStatus(printer::BinaryReply({1, 1, 4}));
    EXPECT_EQ(FailureOf(Inputs()), (BrsOutcome{BrsStage::Serial, 0, kBrsNoSerial}));
    m_driver.RemoveDriverSetting(kQbModuleSetting);
    EXPECT_EQ(FailureOf(Inputs()), (BrsOutcome{.error = kBrsNoCommunication}));
}

TEST_F(BrsRun, TheTimeLimitEndsARunAfterThePageInProgress)
{
    EXPECT_FALSE(CBRSSystemManager(std::time(nullptr) - 211).ExecuteBRSSystem(Inputs()));
    EXPECT_EQ(printer::ReceivedCommands().size(), 2u);
    EXPECT_TRUE(CBRSSystemManager(std::time(nullptr) - 150).ExecuteBRSSystemForHandle(nullptr, Inputs()));
}

TEST_F(BrsRun, ARunKeepsOnlySoMuchOfWhatAPrinterSends)
{
    const std::string page(std::numeric_limits<std::int16_t>::max(), 'x');
    const std::uint32_t fitting = CBRSSystemManager::kMaxKeptBytes / page.size();
    printer::SetBrsPages({page}, fitting);
    EXPECT_TRUE(CBRSSystemManager().ExecuteBRSSystem(Inputs()));
    printer::SetBrsPages({page}, fitting + 1);
    EXPECT_EQ(FailureOf(Inputs()), (BrsOutcome{BrsStage::Parse, fitting + 1, kBrsPageNotStored}));
}

TEST_F(BrsRun, TheGuardIsNamedAfterTheSerialWhichItsTraceMasks)
{
    const auto guard = CBRSMultiExec::GuardName(L"Q", L"4E4A3430303132333435");
    EXPECT_EQ(guard.name, L"Global\\QO_GetBRS_Q_4E4A3430303132333435");
    EXPECT_EQ(guard.traced, L"Global\\QO_GetBRS_Q_****************3435");
    EXPECT_FALSE(CBRSMultiExec::MultiExecCheckByMutex(guard));
    {
        SecurityAttributes waitOnly(L"D:(A;;0x00100000;;;WD)");
        const InstanceMarker other(guard.name, waitOnly.Get());
        ASSERT_TRUE(other.IsFirst());
        EXPECT_FALSE(CBRSMultiExec::MultiExecCheckByMutex(guard)) << "a mutex that can only be waited on";
        EXPECT_FALSE(CBRSMultiExec::CreateMutex(guard)) << "and still not ours to create";
    }
    {
        const InstanceMarker other(guard.name);
        EXPECT_TRUE(CBRSMultiExec::MultiExecCheckByMutex(guard));
    }

    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_TRUE(CBRSSystemManager().ExecuteBRSSystem(Inputs()));
    const CString trace = rig::TraceLogText();
    const CString line = L"Mutex name = Global\\QO_GetBRS__****************3435\n";
    EXPECT_THAT(trace.Mid(trace.Find(line) + 1), rig::HasText(line)) << "the check and the creation";
    EXPECT_THAT(trace, testing::Not(rig::HasText(L"4E4A34303031")));
}

TEST(BrsRunInfo, TheResultFileIsNamedForTheSerialInTheFolderAsGiven)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Data\\", L"C:\\Data\\K_C01FF.BR1"},
        {L"C:\\Data", L"C:\\Data\\K_C01FF.BR1"},
        {L"C:\\Data\\\\", L"C:\\Data\\\\K_C01FF.BR1"},
        {L"\\\\server\\share", L"\\\\server\\share\\K_C01FF.BR1"},
        {L"", L""},
    };
    for (const auto& [folder, path] : cases) {
        CBRSRunInfo info;
        info.outputFolder = folder;
        EXPECT_EQ(info.SetSerial(Bytes{0x01, 0xFF}), *path != 0) << CString(folder);
        EXPECT_EQ(info.resultPath, CString(path)) << CString(folder);
        EXPECT_EQ(info.GetSerial(), L"01FF");
        EXPECT_EQ(info.outcome.error, *path ? 0 : kBrsNoFolderForPath) << CString(folder);
    }
}

TEST_F(BrsRun, TheResultRecordDescribesTheFileOrTheFailure)
{
    const ScopedRedirection redirection(RedirectBy::DriverName, m_driver.driverName);
    CBRSBidirection link;
    ASSERT_TRUE(link.InitRunInfo(Inputs()) && link.info.SetSerial(Bytes{0x01, 0xFF}));
    ASSERT_TRUE(link.AppendPageBuffer(AsBytes("ab")) && link.AppendPageBuffer(AsBytes("c")));
    EXPECT_EQ(ReadFileBytes(m_folder + L"\\K_C01FF.BR1"), ToBytes("abc"));

    bool hasFailed = true;
    ASSERT_TRUE(link.WriteResultRecord(hasFailed));
    const QOAUDFRegistry record(HKEY_LOCAL_MACHINE, L"Results\\01FF");
    EXPECT_FALSE(hasFailed);
    EXPECT_EQ(record.QueryStringValue(L"BRSSolidID"), L"01FF");
    EXPECT_EQ(record.QueryStringValue(L"BRSFileName"), link.info.resultPath);
    EXPECT_EQ(record.QueryDWORDValue(L"BRSFileSize"), 3u);
    EXPECT_TRUE(link.ResultFileExists(L"01FF"));

    link.info.Fail(BrsStage::Receive, 300, -19);
    ASSERT_TRUE(link.WriteResultRecord(hasFailed));
    EXPECT_EQ(record.QueryDWORDValue(L"BRSResult"), 1u);
    EXPECT_EQ(record.QueryDWORDValue(L"BRSSubResult"), 0x062CFFEDu);
    EXPECT_EQ(record.QueryDWORDValue(L"BRSFileSize"), 0u);
    EXPECT_FALSE(link.ResultFileExists());

    const UniqueHandle section = CBRSMultiExec::CreateSharedMemoryForOs(LR"(\\server\printer)");
    EXPECT_TRUE(UniqueHandle(OpenFileMappingW(FILE_MAP_READ, FALSE, L"Local\\PELKO_BRS___server_printer")));
    link.info.printerName = LR"(\\server\printer)";
    EXPECT_FALSE(link.CreateRunSharedMemory());
}

// The registry-access module keeps the serial's key in a store of the user's, where a program of the user's may make it
// a link to another of the user's key trees, such as one that only an administrator may change.
TEST_F(BrsRun, AnElevatedRunChangesNothingThroughALinkInPlaceOfTheSerialsKey)
{
    const CString serial = L"4E4A3430303132333435";
    const CString serialKey =
        standin::RedirectedKey(MachineKey(m_driver.driverName.c_str(), serial).GetString()).c_str();
    const CString recordKey = standin::RedirectedKey(L"Results\\" + std::wstring(serial.GetString())).c_str();
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        rig::PlayedElevation::Set(isElevated);
        // The key that holds the target, and whatever a create through a link could make beside it.
        const CString area = isElevated ? L"Software\\Norvo\\Elsewhere" : L"Software\\Norvo\\Unelevated";
        const CString target = area + L"\\Target";
        CRegistry(HKEY_CURRENT_USER, target + L"\\child", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetStringValue(L"BRSFileName", L"kept");
        const auto whole = rig::DescribeKeyTree(area);
        ASSERT_TRUE(rig::MakeRegistryLink(serialKey, target));
        ASSERT_TRUE(rig::MakeRegistryLink(recordKey, target));

        EXPECT_TRUE(CBRSSystemManager().ExecuteBRSSystem(Inputs()));
        EXPECT_EQ(rig::DescribeKeyTree(area) == whole, isElevated) << "the file's name";
        {
            const ScopedRedirection redirection(RedirectBy::DriverName, m_driver.driverName);
            CBRSBidirection link;
            ASSERT_TRUE(link.InitRunInfo(Inputs()) && link.info.SetSerial(ToBytes("NJ40012345")));
            bool hasFailed = true;
            EXPECT_EQ(link.WriteResultRecord(hasFailed), !isElevated);
            EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, target).QueryStringValue(L"BRSSolidID") == serial, !isElevated);
        }

        printer::Inject(Call::Send, {.result = 0, .skip = 2});
        EXPECT_FALSE(CBRSSystemManager().ExecuteBRSSystem(Inputs()));
        printer::ClearFault(Call::Send);
        if (isElevated) {
            EXPECT_EQ(rig::DescribeKeyTree(area), whole);
            EXPECT_TRUE(rig::IsRegistryLink(serialKey)) << "the link stays, as its target does";
        } else {
            EXPECT_THAT(rig::DescribeKeyTree(target), testing::IsEmpty()) << "the link's target is deleted";
        }
        rig::RemoveKeyTree(HKEY_CURRENT_USER, serialKey);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, recordKey);
    }
}

// The registry-access module's calls, each of which first lets an attacker's script make its next move
// (rig::MoveScript), and its delete played as Windows' RegDeleteKeyW, which given a link's own handle and no name
// deletes the link's target. The kernel's name of a key, which the library may ask for beside them, is a moment too.
struct ModuleCalls
{
    static void AtCall()
    {
        if (script)
            script->AtCall();
    }
    static LSTATUS WINAPI Create(HKEY key, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
    {
        AtCall();
        return create(key, name, reserved, keyClass, options, access, security, result, disposition);
    }
    static LSTATUS WINAPI Open(HKEY key, LPCWSTR name, DWORD options, REGSAM access, PHKEY result)
    {
        AtCall();
        return open(key, name, options, access, result);
    }
    static LSTATUS WINAPI Delete(HKEY key, LPCWSTR name)
    {
        AtCall();
        return rig::DeleteKeyAsWindows(remove, key, name);
    }
    static NTSTATUS NTAPI QueryKey(HANDLE key, int information, void* buffer, ULONG length, ULONG* needed)
    {
        AtCall();
        return queryKey(key, information, buffer, length, needed);
    }

    static inline rig::MoveScript* script = nullptr;
    static inline decltype(&RegCreateKeyExW) create = nullptr;
    static inline decltype(&RegOpenKeyExW) open = nullptr;
    static inline decltype(&RegDeleteKeyW) remove = nullptr;
    static inline NTSTATUS(NTAPI* queryKey)(HANDLE, int, void*, ULONG, ULONG*) = nullptr;
};

// An elevated run that removes the serial's entry from the module's store, where a program of the user's has a link
// without a target in place of the serial's key (rig::LinkSwap). Its target holds values only, which Windows' delete
// would take with it, and is whole when the key that holds it is as it was.
class BrsResultEntry : public BrsRun
{
protected:
    static constexpr wchar_t kArea[] = L"Software\\Norvo\\Elsewhere";

    BrsResultEntry()
    {
        ModuleCalls::create = reinterpret_cast<decltype(ModuleCalls::create)>(m_create.Former());
        ModuleCalls::open = reinterpret_cast<decltype(ModuleCalls::open)>(m_open.Former());
        ModuleCalls::remove = reinterpret_cast<decltype(ModuleCalls::remove)>(m_delete.Former());
    }

    bool IsPlayed() const
    {
        return m_elevation.IsPlayed() && m_create.Former() && m_open.Former() && m_delete.Former();
    }

    // A fresh set-up of the link and the area; gives the area's description.
    std::vector<CString> Prepare() const
    {
        for (const CString& key : {m_swap.link, m_swap.link + L"~a", m_swap.moved})
            rig::RemoveKeyTree(HKEY_CURRENT_USER, key);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, kArea);
        CRegistry target(HKEY_CURRENT_USER, m_swap.target, CRegistry::Mode::Create);
        target.SetBinaryValue(L"big", Bytes(2048, 0x5A));
        target.SetDWORDValue(L"kept", 1);
        EXPECT_TRUE(m_swap.Prepare());
        return rig::DescribeKeyTree(kArea);
    }

    void RemoveEntry() const
    {
        CBRSBidirection run;
        ASSERT_TRUE(run.InitRunInfo(Inputs()) && run.info.SetSerial(ToBytes("NJ40012345")));
        run.RemoveResultEntry();
    }

    bool IsKept(const std::vector<CString>& whole) const
    {
        return rig::DescribeKeyTree(kArea) == whole && m_swap.LinkStays();
    }

    // Keeps the module loaded, and so its patched imports, across the runs' own redirections.
    const ScopedRedirection m_redirection{RedirectBy::DriverName, m_driver.driverName};
    const HMODULE m_module = GetModuleHandleW(standin::kRegistryAccessModule);
    const rig::ScopedImportPatch m_create{m_module, "RegCreateKeyExW", reinterpret_cast<void*>(ModuleCalls::Create)};
    const rig::ScopedImportPatch m_open{m_module, "RegOpenKeyExW", reinterpret_cast<void*>(ModuleCalls::Open)};
    const rig::ScopedImportPatch m_delete{m_module, "RegDeleteKeyW", reinterpret_cast<void*>(ModuleCalls::Delete)};
    const rig::PlayedElevation m_elevation{GetModuleHandleW(nullptr), true};
    const rig::LinkSwap m_swap{
        standin::RedirectedKey(MachineKey(m_driver.driverName.c_str(), L"4E4A3430303132333435").GetString()).c_str(),
        CString(kArea) + L"\\Target"};
};

// The link checked, it is renamed away and a plain key made in its place, so that a second look finds a plain key, and
// then it gets its target: the held handle is then a live link, which the module's delete on it would follow. Played
// at each of the library's calls of the module, and of the kernel's names, in turn.
TEST_F(BrsResultEntry, AnElevatedRemovalDeletesNoLinksTargetThatAProgramMovesAtAnyOfTheModulesCalls)
{
    ASSERT_TRUE(IsPlayed());
    const rig::ScopedImportPatch queryKey(GetModuleHandleW(nullptr), "NtQueryKey",
                                          reinterpret_cast<void*>(ModuleCalls::QueryKey));
    ModuleCalls::queryKey = reinterpret_cast<decltype(ModuleCalls::queryKey)>(queryKey.Former());
    for (int first = 0;; ++first) {
        const auto whole = Prepare();
        rig::MoveScript script(m_swap.Moves(), first);
        ModuleCalls::script = &script;
        RemoveEntry();
        ModuleCalls::script = nullptr;
        if (!IsKept(whole)) {
            ADD_FAILURE() << "the moves from call " << first << " on changed the area or the link:\n"
                          << testing::PrintToString(rig::DescribeKeyTree(kArea));
            break;
        }
        if (!script.Started())
            break;
    }
}

// The same moves by a program of the user's that times them by the link's handle count, with nothing of the library
// patched.
TEST_F(BrsResultEntry, AnElevatedRemovalDeletesNoLinksTargetThatARacingProgramMoves)
{
    ASSERT_TRUE(IsPlayed());
    // A bound on the race's effort, not on how long a call may take: under emulation fewer rounds fit.
    constexpr int kRounds = 240;
    const int lost = rig::RaceRounds(kRounds, std::chrono::seconds(10), [&](int round) {
        const auto whole = Prepare();
        {
            const rig::RacingMoves racer(m_swap.link, m_swap.RacingMoves(), rig::RacingMoves::ForRound(round),
                                         [&] { return m_swap.MakePlainKey(); });
            RemoveEntry();
        }
        return IsKept(whole);
    });
    EXPECT_EQ(lost, -1) << "the area or the link changed in round " << lost << ":\n"
                        << testing::PrintToString(rig::DescribeKeyTree(kArea));
}

TEST_F(BrsRun, ARawCommandLoadsAndReleasesTheModule)
{
    printer::ScriptAnswer("zz", "zz:OK;");
    const CString module = m_driver.PathOf(printer::kModuleFile);
    EXPECT_EQ(CBRSBidirection().ExchangeCommand(L"Other", module, AsBytes("zz\0\0"s)), ToBytes("zz:OK;"));
    EXPECT_EQ(printer::LastAddress().name, "Other");
    EXPECT_EQ(printer::CallCount(Call::Release), 1);
    EXPECT_TRUE(CBRSBidirection::MakeSnmpRequest(Bytes(113, 1)));
    EXPECT_FALSE(CBRSBidirection::MakeSnmpRequest(Bytes(57, 0xC8)));

    CBRSBidModule bare;
    EXPECT_FALSE(bare.Initialize(m_driver.PathOf(standin::language::kModule)));
    EXPECT_EQ(bare.LastError(), CBRSBidModule::kEntryMissing);
    ASSERT_TRUE(bare.Initialize(module));
    EXPECT_EQ(bare.SendAndReceive(AsBytes("zz\0\0"s)).result, CBRSBidModule::kNoChannel);
    bare.OpenChannel("Other", QBCH_REMOTE);
    EXPECT_EQ(bare.SendAndReceive(AsBytes("zz\0\0"s)).data, ToBytes("zz:OK;"));
}

TEST_F(BrsRun, TheSingleCallsFillTheCallersBufferOrSayWhatItNeeds)
{
    CBRSBidModule module;
    ASSERT_TRUE(module.Initialize(m_driver.PathOf(printer::kModuleFile)));
    const std::string printer = ToNarrow(CString(m_driver.printerName));
    std::uint8_t buffer[512] = {};
    int size = 0;
    EXPECT_EQ(module.GetStatusInto(buffer, size), CBRSBidModule::kNotBound);
    EXPECT_EQ(module.Receive(buffer, size, 0), CBRSBidModule::kNoChannel);
    EXPECT_EQ(module.GetAvailableChannelsInto("", buffer, size), CBRSBidModule::kMissingArgument);
    EXPECT_EQ(module.GetDeviceID("", buffer, size), CBRSBidModule::kMissingArgument);
    module.CancelReceive();

    const auto single = [&](auto call, const CBRSBidModule::Read& whole) {
        int needed = 0;
        EXPECT_EQ(call(std::span<std::uint8_t>(), needed), QBER_BUFFERSIZE);
        EXPECT_EQ(static_cast<std::size_t>(needed), whole.data.value_or(Bytes()).size());
        int size = sizeof buffer;
        EXPECT_GE(call(std::span<std::uint8_t>(buffer), size), 0);
        return Bytes(buffer, buffer + size);
    };
    const auto channels =
        single([&](auto span, int& size) { return module.GetAvailableChannelsInto(printer, span, size); },
               module.GetAvailableChannels(printer));
    EXPECT_EQ(channels, module.GetAvailableChannels(printer).data);
    const auto deviceId = single([&](auto span, int& size) { return module.GetDeviceID(printer, span, size); },
                                 module.GetDeviceID(printer));
    EXPECT_THAT(AsText(deviceId), testing::HasSubstr("MDL:"));
    ASSERT_GE(module.OpenChannel(printer, QBCH_REMOTE), 0);
    const auto status =
        single([&](auto span, int& size) { return module.GetStatusInto(span, size); }, module.GetStatus());
    EXPECT_THAT(AsText(status), testing::StartsWith("@BDC ST"));
}

TEST_F(BrsRun, AServerPrinterNameIsLookedUpWithAWin32Result)
{
    const OpenedPrinter printer(m_driver.printerName.c_str());
    const auto lookUp = [&](HANDLE handle, const wchar_t* path) {
        CString name = L"untouched";
        const DWORD result = GetCsrPrinterName(handle, path, name);
        return std::pair(result, name);
    };
    EXPECT_EQ(lookUp(printer.Get(), L"\\\\CSR|server\\{1}").second, L"untouched");
    standin::spooler::SetDataText(m_driver.printerName, L"printerName", L"Office", L"DsSpooler");
    const std::tuple<HANDLE, const wchar_t*, DWORD, const wchar_t*> cases[] = {
        {printer.Get(), L"\\\\CSR|server\\{1}", ERROR_SUCCESS, L"\\\\server\\Office"},
        {nullptr, L"\\\\CSR|server\\{1}", ERROR_INVALID_PARAMETER, L"untouched"},
        {INVALID_HANDLE_VALUE, L"\\\\CSR|server\\{1}", ERROR_INVALID_PARAMETER, L"untouched"},
        {printer.Get(), L"\\\\server\\Office", ERROR_INVALID_DATA, L"untouched"},
        {printer.Get(), L"\\\\CSR|server", ERROR_INVALID_PARAMETER, L"untouched"},
        {printer.Get(), L"\\\\CSR|\\{1}", ERROR_INVALID_PARAMETER, L"untouched"},
    };
    for (const auto& [handle, path, result, name] : cases)
        EXPECT_EQ(lookUp(handle, path), std::pair(result, CString(name))) << CString(path);
}

TEST_F(BrsRun, TheInformationFileNamesTheDriversModules)
{
    CBRSPrinterInfo info;
    EXPECT_EQ(info.GetUIModulePath(), L"");
    EXPECT_EQ(info.GetVifFilePath(m_driver.printerName), CString(m_driver.vifFile).MakeUpper());
    EXPECT_EQ(info.GetPortName(), CString(m_driver.portName));
    const CString folder = info.GetDriverFolder();
    const CString system = CBRSPrinterInfo::GetSystemDirectory();

    m_driver.SetVifKey(L"UTILITY", L"INKREPLACE", L"INK.DLL # replaces ink");
    m_driver.SetVifKey(L"UTILITY", L"RESOURCE", L"#none");
    m_driver.SetVifKey(L"UTILITY", L"CHECKKELV3", L"D:\\CHECK.DLL");
    m_driver.SetVifKey(L"UTILITY", L"QBAPINAME64", L"qbapi3.dll");
    EXPECT_EQ(info.GetInkReplacePath(), folder + L"\\INK.DLL");
    EXPECT_EQ(info.GetResourcePath(), L"");
    EXPECT_EQ(info.GetCheckModulePath(), L"D:\\CHECK.DLL");
    EXPECT_EQ(info.GetCommModulePath(), system + L"\\qbapi3.dll");
    EXPECT_EQ(info.GetCommModulePath(L"QBAPI4.DLL"), folder + L"\\QBAPI4.DLL");
    CBRSDriverInfoReader reader;
    ASSERT_TRUE(reader.Init(system, folder, info.GetVifFilePath()));
    EXPECT_EQ(reader.GetCommModulePath(CString()), system + L"\\") << "no name is a system module";

    m_driver.SetVifKey(L"UTILITY", L"RESNAME", L"JA.DLL");
    m_driver.SetVifKey(L"UTILITY", L"RESNAME2", L"EN.DLL");
    m_driver.SetVifKey(L"UTILITY:fr", L"RESNAME2", L"FR.DLL");
    EXPECT_THAT(info.GetResourceModule(0x411), testing::FieldsAre(folder + L"\\JA.DLL", false));
    standin::language::SetLanguage(L"fr");
    EXPECT_THAT(info.GetResourceModule(0x40C), testing::FieldsAre(folder + L"\\EN.DLL", true));
    m_driver.SetFile(L"FR.DLL", "");
    EXPECT_THAT(info.GetResourceModule(0x40C).path, rig::HasText(L"\\FR.DLL"));
    EXPECT_EQ(standin::language::OpenSessions(), 0);

    EXPECT_EQ(info.GetUIModulePath(), folder + L"\\K_DRVUI.DLL");
    m_driver.SetVifKey(L"VersionInformation", L"DriverType", 3);
    EXPECT_EQ(info.GetUIModulePath(), system + L"\\QOSET32.DLL");
    EXPECT_FALSE(CBRSLmw({.printerName = m_driver.printerName, .moduleFolder = folder}).IsLoaded());
}

TEST_F(BrsRun, ThePrinterHandleOpensWithItsAccessAndClosesOnlyWhatItOwns)
{
    standin::spooler::InstallPrinter({.name = L"Shared", .driver = L"Driver", .mayAdminister = false});
    const DWORD before = standin::spooler::OpenHandleCount();
    HANDLE printer = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(CBRSPrinterHandle(true).Open(L"Shared", printer)) << "this user may not administer it";
    EXPECT_EQ(printer, nullptr);
    EXPECT_FALSE(CBRSPrinterHandle().Open(L"", printer));
    {
        CBRSPrinterHandle user;
        EXPECT_TRUE(user.Open(L"Shared", printer));
        EXPECT_EQ(printer, user.Get());
        EXPECT_TRUE(user.Open(L"Shared", printer));
        EXPECT_EQ(standin::spooler::OpenHandleCount(), before + 1) << "the first handle is closed by the second open";
        user.Close(true);
        EXPECT_EQ(standin::spooler::OpenHandleCount(), before + 1);
    }
    EXPECT_EQ(standin::spooler::OpenHandleCount(), before);

    const OpenedPrinter lent(L"Shared");
    {
        CBRSPrinterHandle borrowed(lent.Get());
    }
    {
        CBRSPrinterHandle reused(lent.Get());
        EXPECT_TRUE(reused.Open(L"Shared", printer));
    }
    EXPECT_EQ(standin::spooler::OpenHandleCount(), before + 1) << "a lent handle is left to its owner";
    CBRSPrinterHandle(lent.Get()).Close();
    EXPECT_EQ(standin::spooler::OpenHandleCount(), before);
}

TEST_F(BrsRun, AReloadAfterTheFirstLoadLeavesTheLanguageModuleUnloaded)
{
    CBRSPrinterInfo info;
    info.GetVifFilePath(m_driver.printerName);
    CBRSLmw module({.printerName = m_driver.printerName, .moduleFolder = info.GetDriverFolder()});
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_EQ(module.Initialize(), lmw::kOk);
    EXPECT_EQ(standin::language::OpenSessions(), 1);
    EXPECT_FALSE(module.Reload());
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_EQ(standin::language::OpenSessions(), 0);
    EXPECT_EQ(GetModuleHandleW(standin::language::kModule), nullptr);
}

TEST_F(BrsRun, TheExistenceCheckerNamesTheCommunicationModule)
{
    CBRSBidirection link;
    ASSERT_TRUE(link.InitRunInfo(Inputs()));
    EXPECT_FALSE(link.FindExistChecker());
    EXPECT_EQ(link.info.outcome.error, kBrsNoCommunication);
    m_driver.InstallFile(L"existence_checker.dll", L"CHECK.DLL");
    m_driver.SetVifKey(L"UTILITY", L"CHECKKELV3", L"CHECK.DLL");
    EXPECT_TRUE(link.FindExistChecker());
    EXPECT_EQ(link.m_cBidModuleName, link.info.driverFolder + L"\\K_COMM.DLL");
    EXPECT_EQ(link.ReadModuleResourceNumbers(), 1);
}

TEST_F(BrsRun, AToolGetsALongNameInAFileAndNoNameAddsAnOption)
{
    m_driver.InstallFile(standin::programs::kRecorder, L"TOOL.EXE");
    const CString tool = m_driver.PathOf(L"TOOL.EXE");
    const auto start = [&](const CString& name, std::size_t runs) {
        EXPECT_TRUE(RunToolWithOptionFile(tool, name));
        EXPECT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(L"TOOL.EXE").size() == runs; }));
        return standin::programs::Runs(L"TOOL.EXE").at(runs - 1);
    };
    EXPECT_THAT(start(L"a\" /X", 1).arguments, rig::HasText(L"/P5 \"a\" /X\""));
    const CString longName(L'n', 120);
    const auto run = start(longName, 2);
    EXPECT_THAT(run.optionFile, rig::HasText(L"K_G"));
    EXPECT_EQ(run.options, FormatText(L"/P \"%s\"\n", longName));
    EXPECT_FALSE(RunToolWithOptionFile(tool, L"a\n/X"));
    EXPECT_FALSE(RunToolWithOptionFile({}, L"a"));
}

// Every user may add files to the common data folder, and the user's environment chooses the temporary folder.
TEST_F(BrsRun, AnElevatedHostWritesTheToolsFileInAPrivateFolder)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    m_driver.InstallFile(standin::programs::kRecorder, L"TOOL.EXE");
    const CString longName(L'n', 120);
    EXPECT_TRUE(RunToolWithOptionFile(m_driver.PathOf(L"TOOL.EXE"), longName));
    ASSERT_TRUE(rig::WaitUntil([] { return standin::programs::Runs(L"TOOL.EXE").size() == 1; }));
    const auto run = standin::programs::Runs(L"TOOL.EXE")[0];
    EXPECT_TRUE(LiesInside(run.optionFile, PrivateFolderParent(true))) << run.optionFile;
    EXPECT_TRUE(FileNameOf(run.optionFile).StartsWith(L"K_G"));
    EXPECT_EQ(run.options, FormatText(L"/P \"%s\"\n", longName));
}

// How the tool's option file is opened for writing.
struct ToolFileOpens
{
    static inline decltype(&CreateFileW) open = nullptr;
    static inline std::vector<std::tuple<DWORD, DWORD, DWORD>> seen;

    static HANDLE WINAPI Open(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD disposition, DWORD flags, HANDLE model)
    {
        if (FileNameOf(name).StartsWith(L"K_G") && (access & GENERIC_WRITE))
            seen.emplace_back(share, disposition, flags);
        return open(name, access, share, security, disposition, flags, model);
    }
};

TEST_F(BrsRun, TheToolsOptionFileIsWrittenThroughWithoutSharing)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    m_driver.InstallFile(standin::programs::kRecorder, L"TOOL.EXE");
    ToolFileOpens::open = CreateFileW;
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "CreateFileW",
                                       reinterpret_cast<void*>(ToolFileOpens::Open));
    ASSERT_TRUE(patch.Former());
    EXPECT_TRUE(RunToolWithOptionFile(m_driver.PathOf(L"TOOL.EXE"), CString(L'n', 120)));
    EXPECT_THAT(ToolFileOpens::seen,
                testing::ElementsAre(std::tuple(DWORD{0}, DWORD{CREATE_ALWAYS}, DWORD{FILE_FLAG_WRITE_THROUGH})));
}

UINT WINAPI NoSystemFolder(wchar_t*, UINT)
{
    return 0;
}

TEST_F(BrsRun, TheShellIsWindowsOwnAndOpensOnlyANamedFile)
{
    const CString systemModule = JoinPath(CBRSPrinterInfo::GetSystemDirectory(), L"shell32.dll");
    EXPECT_TRUE(ModulePath(LoadShell32().Get()).EqualsNoCase(systemModule));
    {
        const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "GetSystemDirectoryW",
                                           reinterpret_cast<void*>(NoSystemFolder));
        ASSERT_TRUE(patch.Former());
        EXPECT_TRUE(ModulePath(LoadShell32().Get()).EqualsNoCase(systemModule)) << "by its bare name";
    }

    const CommonAppDataAnswer answer = GetCommonAppDataFolder(nullptr);
    EXPECT_TRUE(answer.hasFunction);
    EXPECT_EQ(answer.folder, SpecialFolder(CSIDL_COMMON_APPDATA));

    m_driver.InstallFile(standin::programs::kRecorder, L"TOOL.EXE");
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    EXPECT_EQ(ShellOpen(L"", L"/P x"), SE_ERR_FNF);
    EXPECT_LE(ShellOpen(m_driver.PathOf(L"MISSING.EXE"), {}), 32);
    EXPECT_GT(ShellOpen(m_driver.PathOf(L"TOOL.EXE"), L"/P \"Jet 400\""), 32);
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::programs::Runs(L"TOOL.EXE").empty(); }));
    EXPECT_THAT(standin::programs::Runs(L"TOOL.EXE").at(0).arguments, rig::HasText(L"/P \"Jet 400\""));
}

// The user's own classes come first for an elevated process too, and the user's unelevated programs may write them.
TEST_F(BrsRun, AnElevatedShellOpenIsTheUsersDesktopShells)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::PlayedElevation elevated(self, true);
    const CString tool = m_driver.PathOf(L"TOOL.EXE");
    {
        const rig::PlayedDesktopShell desktop(self);
        EXPECT_GT(ShellOpen(tool, L"/P \"Jet 400\""), 32);
        EXPECT_THAT(rig::PlayedDesktopShell::Openings(),
                    testing::ElementsAre(rig::DesktopOpening{
                        .file = tool, .arguments = L"/P \"Jet 400\"", .verb = L"open", .show = SW_SHOWNORMAL}));
        EXPECT_EQ(ShellOpen(L"", L"/P x"), SE_ERR_FNF);
    }
    {
        const rig::PlayedDesktopShell desktop(self, rig::DesktopShellStep::ShellExecute);
        EXPECT_EQ(ShellOpen(tool, {}), SE_ERR_NOASSOC);
    }
    {
        const rig::PlayedDesktopShell desktop(self, rig::DesktopShellStep::CreateShellWindows);
        EXPECT_EQ(ShellOpen(tool, {}), SE_ERR_ACCESSDENIED);
    }
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"No desktop shell of the user's to open"));
    EXPECT_THAT(standin::programs::Runs(L"TOOL.EXE"), testing::IsEmpty());
}

TEST_F(BrsRun, TextsMakeListsAndNumbers)
{
    const CBRSString format(L"Trays %s.");
    const auto list = [&](int count, bool isZeroBased) { return format.FormatNumberList(count, 1, 2, isZeroBased); };
    EXPECT_EQ(list(1, true), L"Trays #1.");
    EXPECT_EQ(list(2, true), L"Trays #1 and #2.");
    EXPECT_EQ(list(5, false), L"Trays #1 through #5.");
    EXPECT_EQ(list(5, true), L"Trays #0 through #4.");
    EXPECT_EQ(list(0, false) + list(16, false), L"");
    EXPECT_EQ(CBRSString(L"%d trays").FormatNumberList(16, 1, 2, false), L"16 trays");
    EXPECT_EQ(FormatSpacedNumber(999) + FormatSpacedNumber(1000) + FormatHashNumber(100), L"  999 ");
    EXPECT_EQ(CBRSString(L"2147483647").ToInt(), -1);
    EXPECT_EQ(CBRSString(L"12ab").ToInt(), 12);

    constexpr UINT kOffersTitle = 17617;
    const UniqueModule resources = LoadModule(m_driver.resourceModule);
    CBRSString text({}, resources.Get());
    text.FormatResource(kOffersTitle);
    text.SetUnderscoreAt(5);
    EXPECT_EQ(text.CompareNoCaseN(L"NORVO_OFFICE", 9), 0);
    EXPECT_GT(text.CompareN(L"NORVO_OFFICE", 9), 0);
}

TEST_F(BrsRun, ANumberListThatDoesNotFitItsRoomIsNone)
{
    // Words of the resource module: "Norvo Offers", "Special Offers" and "Segoe UI".
    constexpr UINT kLongWord = 17617;
    constexpr UINT kLongerWord = 17677;
    constexpr UINT kShortWord = 33502;
    constexpr UINT kNoWord = 1;
    const UniqueModule resources = LoadModule(m_driver.resourceModule);
    struct Case
    {
        const wchar_t* format;
        int count;
        UINT andId;
        UINT throughId;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Tray %d", 99999, kNoWord, kNoWord, L"Tray 99999"},
        {L"Tray %d", 100000, kNoWord, kNoWord, L""},
        {L"%d", -9999, kNoWord, kNoWord, L"-9999"},
        {L"%d", -10000, kNoWord, kNoWord, L""},
        {L"Trays %s.", 2, kShortWord, kNoWord, L"Trays #1 Segoe UI #2."},
        {L"Trays %s.", 15, kNoWord, kShortWord, L"Trays #1 Segoe UI #15."},
        {L"Trays %s.", 2, kLongWord, kNoWord, L""},
        {L"Trays %s.", 2, kNoWord, kLongWord, L"Trays #1 and #2."},
        {L"%s", 3, kNoWord, kLongerWord, L""},
        {L"%s", 12, kNoWord, kNoWord, L"#1 through #12"},
    };
    for (const Case& row : cases) {
        const CBRSString format(row.format, resources.Get());
        EXPECT_EQ(format.FormatNumberList(row.count, row.andId, row.throughId, false), CString(row.expected))
            << row.format << " " << row.count;
    }
}

// Each step on a result file, and whether the thread then acted as the user of the played desktop shell.
struct ResultFileSteps
{
    static inline decltype(&CreateFileW) create = nullptr;
    static inline decltype(&DeleteFileW) remove = nullptr;
    static inline decltype(&GetFileAttributesW) attributes = nullptr;
    static inline decltype(&WriteFile) write = nullptr;
    static inline std::vector<std::pair<CString, bool>> seen;
    static inline HANDLE opened = nullptr;
    static inline bool failsCreate = false;
    static inline bool failsWrite = false;

    static bool IsResultFile(const wchar_t* name) { return name && FileNameOf(name).EndsWith(L".BR1"); }
    static void Note(const wchar_t* step) { seen.emplace_back(step, rig::PlayedShellToken::ActsAsShellsUser()); }

    static HANDLE WINAPI Create(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE model)
    {
        if (!IsResultFile(name))
            return create(name, access, share, security, disposition, flags, model);
        Note(L"CreateFileW");
        if (failsCreate) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        opened = create(name, access, share, security, disposition, flags, model);
        return opened;
    }
    static BOOL WINAPI Remove(const wchar_t* name)
    {
        if (IsResultFile(name))
            Note(L"DeleteFileW");
        return remove(name);
    }
    static DWORD WINAPI Attributes(const wchar_t* name)
    {
        if (IsResultFile(name))
            Note(L"GetFileAttributesW");
        return attributes(name);
    }
    static BOOL WINAPI Write(HANDLE file, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped)
    {
        if (file != opened || !opened)
            return write(file, data, size, written, overlapped);
        Note(L"WriteFile");
        if (!failsWrite)
            return write(file, data, size, written, overlapped);
        *written = size / 2;
        return write(file, data, size / 2, written, overlapped);
    }
};

// Wine checks no access list and lets any token be impersonated, so the user's rights are played: the desktop shell's
// token, its user and its elevation, and the calls that take them (PlayedShellToken). The rules are Windows': a thread
// that impersonates a token opens files with that token's rights ("Client Impersonation"); DuplicateTokenEx gives a
// token that can be impersonated only at SecurityImpersonation or above ("SECURITY_IMPERSONATION_LEVEL"); the linked
// token of TokenLinkedToken is of identification level to a caller without the SeTcbPrivilege; SetThreadToken puts
// the token on the thread, and SetThreadToken with none, or RevertToSelf, takes it away; "How User Account Control
// works": the shell runs with the user's filtered token, while the elevated host's is the full one.
class BrsResultFile : public BrsRunBase
{
protected:
    BrsResultFile()
    {
        ResultFileSteps::seen.clear();
        ResultFileSteps::opened = nullptr;
        ResultFileSteps::failsCreate = false;
        ResultFileSteps::failsWrite = false;
        ResultFileSteps::create = reinterpret_cast<decltype(&CreateFileW)>(m_create.Former());
        ResultFileSteps::remove = reinterpret_cast<decltype(&DeleteFileW)>(m_remove.Former());
        ResultFileSteps::attributes = reinterpret_cast<decltype(&GetFileAttributesW)>(m_attributes.Former());
        ResultFileSteps::write = reinterpret_cast<decltype(&WriteFile)>(m_write.Former());
    }

    CString ResultFile() const { return m_folder + L"\\K_C4E4A3430303132333435.BR1"; }

    static std::vector<CString> StepsTaken()
    {
        std::vector<CString> steps;
        for (const auto& step : ResultFileSteps::seen)
            steps.push_back(step.first);
        return steps;
    }

    HMODULE m_self = GetModuleHandleW(nullptr);
    rig::PlayedElevation m_elevation{m_self, true};

private:
    const rig::ScopedImportPatch m_create{m_self, "CreateFileW", reinterpret_cast<void*>(ResultFileSteps::Create)};
    const rig::ScopedImportPatch m_remove{m_self, "DeleteFileW", reinterpret_cast<void*>(ResultFileSteps::Remove)};
    const rig::ScopedImportPatch m_attributes{m_self, "GetFileAttributesW",
                                              reinterpret_cast<void*>(ResultFileSteps::Attributes)};
    const rig::ScopedImportPatch m_write{m_self, "WriteFile", reinterpret_cast<void*>(ResultFileSteps::Write)};
};

TEST_F(BrsResultFile, AnElevatedHostTakesEveryStepOnItAsTheUserAndRevertsAfterwards)
{
    using testing::Each;
    using testing::Pair;
    printer::SetBrsPages({"one"});
    const ScopedRedirection redirection(RedirectBy::DriverName, m_driver.driverName);
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        rig::PlayedElevation::Set(isElevated);
        const rig::PlayedShellToken shell(m_self);
        ASSERT_TRUE(shell.IsPlayed());
        const auto expectSteps = [&](std::vector<CString> steps) {
            EXPECT_EQ(StepsTaken(), steps);
            EXPECT_THAT(ResultFileSteps::seen, Each(Pair(testing::_, isElevated)));
            EXPECT_FALSE(rig::PlayedShellToken::HasThreadToken()) << "the thread has its own token again";
            ResultFileSteps::seen.clear();
        };

        // The case's own steps on the file are not the library's.
        ASSERT_TRUE(WriteFileBytes(ResultFile(), AsBytes("earlier")));
        ResultFileSteps::seen.clear();
        EXPECT_TRUE(CBRSSystemManager().ExecuteBRSSystem(Inputs()));
        expectSteps({L"GetFileAttributesW", L"DeleteFileW", L"CreateFileW", L"WriteFile"});
        EXPECT_EQ(ReadFileBytes(ResultFile()), ToBytes("one"));
        ResultFileSteps::seen.clear();

        ResultFileSteps::failsCreate = true;
        EXPECT_EQ(FailureOf(Inputs()), (BrsOutcome{BrsStage::WriteFile, 0, ERROR_ACCESS_DENIED}));
        expectSteps({L"GetFileAttributesW", L"DeleteFileW", L"CreateFileW"});
        ResultFileSteps::failsCreate = false;
        ResultFileSteps::failsWrite = true;
        EXPECT_EQ(FailureOf(Inputs()).stage, BrsStage::WriteFile);
        expectSteps({L"GetFileAttributesW", L"CreateFileW", L"WriteFile", L"DeleteFileW"});
        EXPECT_FALSE(FileExists(ResultFile()));
        ResultFileSteps::failsWrite = false;
        ResultFileSteps::seen.clear();

        // The steps that no run takes.
        CBRSBidirection link;
        link.previousFile = ResultFile();
        ASSERT_TRUE(link.InitRunInfo(Inputs()) && link.info.SetSerial(ToBytes("NJ40012345")));
        ASSERT_TRUE(link.AppendPageBuffer(AsBytes("ab")));
        EXPECT_TRUE(link.ResultFileExists());
        EXPECT_TRUE(link.ResultFileExists(L"4E4A3430303132333435"));
        link.info.Fail(BrsStage::Receive, 1, -19);
        bool hasFailed = false;
        EXPECT_TRUE(link.WriteResultRecord(hasFailed));
        expectSteps({L"GetFileAttributesW", L"CreateFileW", L"WriteFile", L"GetFileAttributesW", L"GetFileAttributesW",
                     L"GetFileAttributesW", L"DeleteFileW"});
        EXPECT_EQ(rig::PlayedShellToken::Duplicates().empty(), !isElevated);
        EXPECT_THAT(rig::PlayedShellToken::Duplicates(), Each(Pair(SecurityImpersonation, TokenImpersonation)));
        EXPECT_EQ(rig::PlayedShellToken::Lookups() != 0, isElevated) << "an unelevated host is the user already";
    }
}

TEST_F(BrsResultFile, WithoutTheUsersOwnTokenAnElevatedRunLeavesItAlone)
{
    using rig::ShellTokenStep;
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const struct
    {
        rig::ShellToken shell;
        const wchar_t* reason;
    } rows[] = {
        {{.isOtherUser = true}, L"the desktop shell runs as another user"},
        {{.isElevated = true}, L"the desktop shell's token is elevated"},
        {{.failing = ShellTokenStep::ShellWindow}, L"there is no desktop shell to take the user's token from"},
        {{.failing = ShellTokenStep::OpenProcess}, L"there is no desktop shell to take the user's token from"},
        {{.failing = ShellTokenStep::OpenProcessToken}, L"the desktop shell's token cannot be opened"},
        {{.failing = ShellTokenStep::Duplicate}, L"the desktop shell's token cannot be impersonated"},
        {{.failing = ShellTokenStep::Impersonate}, L"the desktop shell's token cannot be impersonated"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToNarrow(row.reason));
        ASSERT_TRUE(WriteFileBytes(ResultFile(), AsBytes("not the host's")));
        ResultFileSteps::seen.clear();
        const rig::PlayedShellToken shell(m_self, row.shell);
        ASSERT_TRUE(shell.IsPlayed());
        EXPECT_EQ(FailureOf(Inputs()), (BrsOutcome{BrsStage::WriteFile, 0, ERROR_NO_TOKEN}));
        EXPECT_THAT(ResultFileSteps::seen, testing::IsEmpty());
        EXPECT_EQ(ReadFileBytes(ResultFile()), ToBytes("not the host's"));
        EXPECT_FALSE(rig::PlayedShellToken::HasThreadToken());
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(FormatText(L"The result file is left alone: %s\n", row.reason)));
    }
}

// A run whose pages hold no data, in an elevated host without the user's own token: the earlier run's file is left
// alone, so the run cannot say that it withdrew the last result.
TEST_F(BrsResultFile, WithoutTheUsersOwnTokenARunWithoutDataDoesNotSucceed)
{
    printer::SetBrsPages({"", ""});
    ASSERT_TRUE(WriteFileBytes(ResultFile(), AsBytes("an earlier run's")));
    ResultFileSteps::seen.clear();
    const rig::PlayedShellToken shell(m_self, {.failing = rig::ShellTokenStep::ShellWindow});
    ASSERT_TRUE(shell.IsPlayed());
    CBRSSystemManager run;
    EXPECT_FALSE(run.ExecuteBRSSystem(Inputs()));
    EXPECT_EQ(run.Outcome(), (BrsOutcome{BrsStage::WriteFile, 0, ERROR_NO_TOKEN}));
    EXPECT_THAT(ResultFileSteps::seen, testing::IsEmpty());
    EXPECT_EQ(ReadFileBytes(ResultFile()), ToBytes("an earlier run's"));
}

} // namespace
