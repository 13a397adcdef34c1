#include "platform/files.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "platform/programs.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "standins/programs/programs.h"
#include "standins/state/store.h"
#include "support/child_process.h"
#include "support/library.h"
#include "support/rig.h"

#include <shlobj.h>

namespace kelv {
namespace {

RIG_ROLE(RecordArguments)
{
    for (const CString& argument : arguments)
        standin::Store(L"Program").Record(L"Arguments", argument);
    return 0;
}

TEST(StartProgram, APathWithBlanksAndAwkwardArgumentsArriveIntact)
{
    const CString program = rig::ScratchPath(L"my tools\\the program.exe");
    ASSERT_TRUE(CopyFileW(ModulePath(nullptr), program, FALSE));
    ASSERT_TRUE(WriteFileBytes(rig::ScratchPath(L"my.exe"), AsBytes("not the program")));
    const std::vector<CString> arguments = {L"say \"hi\" /X", L"C:\\folder\\", L"\\\\\"", L"", L"\\\\server\\share"};
    CommandLine command(program);
    command.Literal(L"--role RecordArguments");
    for (const CString& argument : arguments)
        command.Quoted(argument);

    EXPECT_EQ(rig::Process(command).Wait(), 0);
    EXPECT_EQ(standin::Store(L"Program").Lines(L"Arguments"), arguments);
}

// Starts the recorder, installed under each given name in turn, with the start-up record of this process.
RIG_ROLE(StartRecorders)
{
    const struct
    {
        const wchar_t* name;
        StartOptions options;
    } starts[] = {
        {L"empty.exe", {}},
        {L"own.exe", {.passesOwnStartup = true}},
        {L"normal.exe", {.show = SW_SHOWNORMAL, .passesOwnStartup = true}},
    };
    for (const auto& start : starts) {
        if (!StartProgram(CommandLine(rig::ScratchPath(start.name)), start.options))
            return 1;
    }
    return 0;
}

TEST(StartProgram, PassesOnTheWindowStateThatThisProcessWasStartedWith)
{
    const std::pair<const wchar_t*, std::optional<int>> cases[] = {
        {L"empty.exe", std::nullopt},
        {L"own.exe", SW_SHOWMINNOACTIVE},
        {L"normal.exe", SW_SHOWNORMAL},
    };
    for (const auto& [name, show] : cases)
        ASSERT_TRUE(
            CopyFileW(JoinPath(standin::BinFolder(), standin::programs::kRecorder), rig::ScratchPath(name), FALSE));
    EXPECT_EQ(rig::Process::StartRole(L"StartRecorders", {}, {.show = SW_SHOWMINNOACTIVE}).Wait(), 0);
    for (const auto& [name, show] : cases) {
        ASSERT_TRUE(rig::WaitUntil([&] { return standin::programs::Runs(name).size() == 1; })) << CString(name);
        EXPECT_EQ(standin::programs::Runs(name)[0].show, show) << CString(name);
    }
}

TEST(StartProgram, AnArgumentNeverBecomesTheProgram)
{
    EXPECT_FALSE(StartProgram(CommandLine(L"").Quoted(ModulePath(nullptr))));
    EXPECT_FALSE(StartProgram(CommandLine(ModulePath(nullptr) + L" --role RecordArguments")));
    EXPECT_FALSE(StartProgram(CommandLine(ModulePath(nullptr)).Options(OptionText().Value(L"/P", L"a\nb"))));
}

// The block that GetEnvironmentStringsW gives while a case runs: one that a parent made, which Windows does not mend.
std::wstring g_givenEnvironment;
decltype(&FreeEnvironmentStringsW) g_freeEnvironment = nullptr;

wchar_t* WINAPI GivenEnvironment()
{
    return g_givenEnvironment.data();
}

BOOL WINAPI FreeGivenEnvironment(wchar_t* block)
{
    return block == g_givenEnvironment.data() ? TRUE : g_freeEnvironment(block);
}

std::vector<CString> EntriesOf(const EnvironmentBlock& block)
{
    std::vector<CString> entries;
    for (std::size_t at = 0; at < block.size() && block[at] != L'\0'; at += entries.back().GetLength() + 1)
        entries.emplace_back(&block[at]);
    return entries;
}

TEST(EnvironmentWith, SetsEveryVariableOfANameWhateverItsCaseAndKeepsTheBlockSorted)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch given(self, "GetEnvironmentStringsW", reinterpret_cast<void*>(GivenEnvironment));
    const rig::ScopedImportPatch freed(self, "FreeEnvironmentStringsW", reinterpret_cast<void*>(FreeGivenEnvironment));
    g_freeEnvironment = reinterpret_cast<decltype(g_freeEnvironment)>(freed.Former());
    ASSERT_TRUE(given.Former() && g_freeEnvironment);
    const std::vector<CString> host = {L"=C:=C:\\host",      L"ALLUSERSPROFILE=C:\\ProgramData",
                                       L"Temp=C:\\users",    L"TMP=C:\\users",
                                       L"tmp=C:\\others",    L"TMPX=kept",
                                       L"windir=C:\\windows"};
    const std::vector<EnvironmentSetting> privateTemporary = {{L"TMP", L"C:\\run"}, {L"TEMP", L"C:\\run"}};
    const std::vector<EnvironmentSetting> added = {{L"Kelv", L"1"}};
    const struct
    {
        const char* name;
        std::span<const EnvironmentSetting> settings;
        std::vector<CString> entries;
    } cases[] = {
        {"InPlaceOfEveryCase",
         privateTemporary,
         {L"=C:=C:\\host", L"ALLUSERSPROFILE=C:\\ProgramData", L"TEMP=C:\\run", L"TMP=C:\\run", L"TMPX=kept",
          L"windir=C:\\windows"}},
        {"WhereItsNameSorts",
         added,
         {L"=C:=C:\\host", L"ALLUSERSPROFILE=C:\\ProgramData", L"Kelv=1", L"Temp=C:\\users", L"TMP=C:\\users",
          L"tmp=C:\\others", L"TMPX=kept", L"windir=C:\\windows"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        g_givenEnvironment.clear();
        for (const CString& entry : host)
            g_givenEnvironment.append(entry.GetString(), entry.GetLength() + 1);
        g_givenEnvironment.push_back(L'\0');
        const EnvironmentBlock block = EnvironmentWith(row.settings);
        EXPECT_EQ(EntriesOf(block), row.entries);
        ASSERT_GE(block.size(), 2u);
        EXPECT_EQ(block.end()[-1], L'\0');
        EXPECT_EQ(block.end()[-2], L'\0');
    }
}

TEST(OptionText, NoValueCanAddAnOption)
{
    EXPECT_EQ(OptionText().Flag(L"/PN").Value(L"/P", L"Jet /R").Lines(), L"/PN\n/P \"Jet /R\"\n");
    EXPECT_EQ(OptionText().Value(L"/P", L"a\" /R \"b").Lines(), L"/P8 \"a\" /R \"b\"\n");
    EXPECT_EQ(OptionText().Flag(L"/PN").Value(L"/P", L"a\n/R").Lines(), L"");
}

TEST(LoadModule, NeverLoadsFromTheCurrentDirectory)
{
    const CString planted = rig::ScratchPath(L"sub\\planted.dll");
    ASSERT_TRUE(CopyFileW(JoinPath(standin::BinFolder(), L"kelv.dll"), planted, FALSE));
    SetCurrentDirectoryW(rig::ScratchPath(L""));
    EXPECT_FALSE(LoadModule(L"sub\\planted.dll"));
    SetCurrentDirectoryW(FolderOf(planted));
    SetEnvironmentVariableW(L"PATH", L".;;");
    for (const wchar_t* name : {L"planted.dll", L".\\planted.dll", L"C:planted.dll", L""})
        EXPECT_FALSE(LoadModule(name)) << CString(name);

    EXPECT_TRUE(LoadModule(planted));
    EXPECT_TRUE(LoadModule(L"kelv.dll"));
}

std::vector<CString> g_passedOver;

// The user chooses PATH, an elevated process's too, and a module found there runs with the process's rights.
TEST(LoadModule, AnElevatedProcessSearchesOnlyTheMachinesFoldersOfPath)
{
    SetPassedOverFolderReport(
        [](const CString& folder, const CString& fileName) { g_passedOver.push_back(folder + L'|' + fileName); });
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const CString module = JoinPath(standin::BinFolder(), L"kelv.dll");
    const CString users = rig::ScratchPath(L"users");
    const CString machines = JoinPath(SpecialFolder(CSIDL_PROGRAM_FILES), L"KelvSearchTest");
    const CString windows =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); });
    ASSERT_TRUE(CreateFolders(users) && CreateFolders(machines) && windows.GetLength() > 3);
    // Through the Windows folder's name, but not in it.
    const CString throughWindows = windows + L"\\..\\" + users.Mid(3);
    const struct
    {
        const wchar_t* name;
        CString folder;
        bool isElevated;
        bool isLoaded;
    } cases[] = {
        {L"users_elevated.dll", users, true, false},
        {L"through_windows.dll", throughWindows, true, false},
        {L"machines.dll", machines, true, true},
        {L"users.dll", users, false, true},
        {L"through_windows_unelevated.dll", throughWindows, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(CopyFileW(module, JoinPath(row.folder, row.name), FALSE));
        rig::PlayedElevation::Set(row.isElevated);
        SetEnvironmentVariableW(L"PATH", row.folder);
        EXPECT_EQ(static_cast<bool>(LoadModule(row.name)), row.isLoaded);
        EXPECT_EQ(g_passedOver, row.isLoaded ? std::vector<CString>() : std::vector{row.folder + L'|' + row.name});
        g_passedOver.clear();
        DeleteFileW(JoinPath(row.folder, row.name));
    }
    RemoveDirectoryW(machines);
}

TEST(Guards, TurnExceptionsIntoResults)
{
    int (*volatile wild)() = reinterpret_cast<int (*)()>(0x10);
    EXPECT_EQ(TryForeignCall([&] { wild(); }), EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(TryForeignCall([] { RaiseException(RPC_S_SERVER_UNAVAILABLE, 0, 0, nullptr); }), 1722u);
    EXPECT_EQ(GuardForeignCall(-99, []() -> int { throw 1; }), -99);
    EXPECT_EQ(GuardForeignCall(-99, [] { return 7; }), 7);
    EXPECT_EQ(CallEntry(-99, static_cast<int (*)(int)>(nullptr), 1), -99);
    EXPECT_EQ(GuardExport(-1, []() -> int { throw std::bad_alloc(); }), -1);
}

TEST(Thread, JoiningAWorkerThatSendsToTheOwnerDoesNotDeadlock)
{
    const HWND window = CreateWindowW(L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const Event go;
    Thread worker([&] {
        go.Wait();
        SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"sent"));
        throw 1;
    });
    EXPECT_FALSE(worker.Join(0));
    go.Set();
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(GetWindowTextLengthW(window), 4);
}

TEST(NamedMutexes, AnAbandonedOneIsAcquiredAndAMarkerLastsAsLongAsItsFirstHolder)
{
    UniqueHandle abandoned;
    Thread([&] { abandoned.Reset(CreateMutexW(nullptr, TRUE, L"Abandoned")); }).Join();
    EXPECT_TRUE(NamedMutexLock(L"Abandoned", 0).IsHeld());

    std::optional<InstanceMarker> first(L"Marker");
    const InstanceMarker second(L"Marker");
    EXPECT_TRUE(first->IsFirst());
    EXPECT_EQ(second.GetState(), InstanceMarker::State::AlreadyExists);
    first.reset();
    EXPECT_FALSE(NamedMutexExists(L"Marker"));
}

} // namespace
} // namespace kelv
