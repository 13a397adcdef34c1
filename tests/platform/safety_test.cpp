#include "platform/files.h"
#include "platform/format.h"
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

#include <aclapi.h>
#include <shlobj.h>

#include <atomic>
#include <optional>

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

// The job's count of its active processes, as a case plays it: it may go on counting a process that has ended, so
// that only the job's message can tell that none is left.
decltype(&QueryInformationJobObject) g_queryJob = nullptr;
std::atomic<bool> g_countsAnEndedProcess = false;

BOOL WINAPI CountAnEndedProcess(HANDLE job, JOBOBJECTINFOCLASS kind, void* information, DWORD size, DWORD* returned)
{
    const BOOL answered = g_queryJob(job, kind, information, size, returned);
    if (answered && kind == JobObjectBasicAccountingInformation && g_countsAnEndedProcess)
        static_cast<JOBOBJECT_BASIC_ACCOUNTING_INFORMATION*>(information)->ActiveProcesses = 1;
    return answered;
}

TEST(ProgramJob, ItsMessageTellsThatNoProcessIsLeft)
{
    const rig::ScopedImportPatch count(GetModuleHandleW(nullptr), "QueryInformationJobObject",
                                       reinterpret_cast<void*>(CountAnEndedProcess));
    g_queryJob = reinterpret_cast<decltype(g_queryJob)>(count.Former());
    ASSERT_TRUE(g_queryJob);
    g_countsAnEndedProcess = true;
    ProgramJob job;
    const UniqueHandle recorder =
        StartProgram(CommandLine(JoinPath(standin::BinFolder(), standin::programs::kRecorder)), {.job = &job});
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(job.HoldsAny());
    Thread waiter([&] { job.WaitUntilEmpty(); });
    EXPECT_TRUE(rig::WaitUntil([&] { return !waiter.IsRunning(); }));
    // A waiter that trusts the count alone ends too, once the count tells.
    g_countsAnEndedProcess = false;
}

HANDLE WINAPI RefuseThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// What a work's captures do as they go, such as the last owner of what the work was to keep: whatever error they
// leave, the failure's own is what the caller gets.
struct OverwritesTheLastError
{
    ~OverwritesTheLastError() { SetLastError(ERROR_INVALID_HANDLE); }
};

TEST(StartDetached, RunsTheWorkOrSaysWhyNoThreadCouldBeMade)
{
    const Event ran;
    EXPECT_EQ(StartDetached([&ran] { ran.Set(); }), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(ran.Wait(static_cast<DWORD>(rig::TimeBound(rig::kDeadline).count())));

    ran.Reset();
    const rig::ScopedImportPatch refuse(GetModuleHandleW(nullptr), "CreateThread",
                                        reinterpret_cast<void*>(RefuseThread));
    ASSERT_TRUE(refuse.Former());
    EXPECT_EQ(StartDetached([&ran, goes = OverwritesTheLastError{}] { ran.Set(); }),
              static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_FALSE(ran.Wait(0));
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

RIG_ROLE(RecordFolder)
{
    standin::Store(L"Program").SetText(L"Folder", ReadSizedText([](wchar_t* buffer, DWORD size) {
                                           return GetCurrentDirectoryW(size, buffer);
                                       }));
    return 0;
}

// A program started without a folder works in its starter's, which is one more place that modules are loaded from, and
// a name without a folder is looked for there: an elevated process starts only a full path, in the program's folder.
TEST(StartProgram, AnElevatedProcessStartsOnlyAFullPathAndInItsOwnFolder)
{
    const CString program = rig::ScratchPath(L"tools\\recorder.exe");
    ASSERT_TRUE(CopyFileW(ModulePath(nullptr), program, FALSE));
    const CString current = rig::ScratchPath(L"elsewhere\\x");
    ASSERT_TRUE(SetCurrentDirectoryW(FolderOf(current)));
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        rig::PlayedElevation::Set(isElevated);
        EXPECT_EQ(rig::Process(CommandLine(program).Literal(L"--role RecordFolder")).Wait(), 0);
        EXPECT_TRUE(standin::Store(L"Program").Text(L"Folder").EqualsNoCase(FolderOf(isElevated ? program : current)))
            << standin::Store(L"Program").Text(L"Folder");
        const CString chosen = rig::ScratchPath(L"chosen\\x");
        EXPECT_EQ(
            rig::Process(CommandLine(program).Literal(L"--role RecordFolder"), {.folder = FolderOf(chosen)}).Wait(), 0);
        EXPECT_TRUE(standin::Store(L"Program").Text(L"Folder").EqualsNoCase(FolderOf(chosen))) << "as the caller says";
    }
    ASSERT_TRUE(SetCurrentDirectoryW(FolderOf(program)));
    rig::PlayedElevation::Set(true);
    EXPECT_FALSE(StartProgram(CommandLine(L"recorder.exe").Literal(L"--role RecordFolder")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    rig::PlayedElevation::Set(false);
    EXPECT_EQ(rig::Process(CommandLine(L"recorder.exe").Literal(L"--role RecordFolder")).Wait(), 0) << "as today";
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

// Wine gives every file the user's own descriptor, so the machine's lists are played: that of the folder and that of
// the module in it, as security descriptor strings, or null for an entry without a list.
const wchar_t* g_folderList = nullptr;
const wchar_t* g_fileList = nullptr;
// A module whose list its owner keeps from the administrators, who may still run it: its open to read the list fails.
const wchar_t* g_unjudgedModule = L"";

HANDLE WINAPI PlayedCreateFile(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                               DWORD disposition, DWORD flags, HANDLE from)
{
    if ((access & READ_CONTROL) && *g_unjudgedModule && FileNameOf(path) == g_unjudgedModule) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    static const auto open = reinterpret_cast<decltype(&CreateFileW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW")));
    return open(path, access, share, security, disposition, flags, from);
}

DWORD WINAPI PlayedSecurityInfo(HANDLE handle, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL* list,
                                PACL*, PSECURITY_DESCRIPTOR* descriptor)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return ERROR_INVALID_HANDLE;
    return rig::AnswerSecurityInfo(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? g_folderList : g_fileList,
                                   owner, list, descriptor);
}

// The user chooses PATH, an elevated process's too, and a module found there runs with the process's rights: an
// elevated process loads one only from a folder of the machine's that the machine's own alone can change.
TEST(LoadModule, AnElevatedProcessSearchesOnlyTheMachinesFoldersOfPath)
{
    SetPassedOverFolderReport([](const CString& folder, const CString& fileName, PassedOver reason) {
        g_passedOver.push_back(FormatText(L"%s|%s|%d", folder, fileName, static_cast<int>(reason)));
    });
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const rig::ScopedImportPatch lists(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                       reinterpret_cast<void*>(&PlayedSecurityInfo));
    const rig::ScopedImportPatch opens(GetModuleHandleW(nullptr), "CreateFileW",
                                       reinterpret_cast<void*>(&PlayedCreateFile));
    const CString module = JoinPath(standin::BinFolder(), L"kelv.dll");
    const CString users = rig::ScratchPath(L"users");
    const CString machines = JoinPath(SpecialFolder(CSIDL_PROGRAM_FILES), L"KelvSearchTest");
    const CString windows =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); });
    ASSERT_TRUE(CreateFolders(users) && CreateFolders(machines) && windows.GetLength() > 3);
    // Through the Windows folder's name, but not in it.
    const CString throughWindows = windows + L"\\..\\" + users.Mid(3);

    constexpr wchar_t kInstallerService[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
    // The system folder's form: the installer service owns it, the user may read and run, the creator's entry is
    // only passed on.
    const CString systemForm = FormatText(L"O:%sD:PAI(A;;FA;;;%s)(A;;0x1301bf;;;SY)(A;;0x1301bf;;;BA)"
                                          L"(A;;0x1200a9;;;BU)(A;OICIIO;GA;;;CO)",
                                          kInstallerService, kInstallerService);
    constexpr wchar_t kAdministrators[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";
    // The form of the Windows folder's Temp: every user may add files and folders.
    constexpr wchar_t kUsersMayAdd[] = L"O:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x100026;;;BU)";
    constexpr wchar_t kEveryoneMayWrite[] = L"O:BAD:P(A;;FA;;;BA)(A;;GW;;;WD)";
    constexpr wchar_t kUsersOwn[] = L"O:BUD:P(A;;FA;;;SY)(A;;FA;;;BA)";
    constexpr wchar_t kNoList[] = L"O:BA";
    constexpr wchar_t kUsersMayWriteTheFile[] = L"O:BAD:P(A;;FA;;;BA)(A;;FW;;;BU)";
    // Every user may remove what the folder holds, and so the module.
    constexpr wchar_t kUsersMayDeleteInside[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200e9;;;BU)";
    // What users may do to what is made inside is not theirs to do to the folder.
    constexpr wchar_t kUsersMayWriteWhatIsMade[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;OICIIO;FW;;;BU)";
    constexpr int kOutside = static_cast<int>(PassedOver::OutsideTheMachinesFolders);
    constexpr int kOpen = static_cast<int>(PassedOver::OpenToOthers);
    const struct
    {
        const wchar_t* name;
        CString folder;
        bool isElevated;
        const wchar_t* folderList;
        const wchar_t* fileList;
        std::optional<int> passedOver; // why, when the module is not loaded
    } cases[] = {
        {L"users_elevated.dll", users, true, kAdministrators, kAdministrators, kOutside},
        {L"through_windows.dll", throughWindows, true, kAdministrators, kAdministrators, kOutside},
        {L"machines.dll", machines, true, kAdministrators, kAdministrators, std::nullopt},
        {L"system_form.dll", machines, true, systemForm, systemForm, std::nullopt},
        {L"users_may_add.dll", machines, true, kUsersMayAdd, kAdministrators, kOpen},
        {L"everyone_may_write.dll", machines, true, kEveryoneMayWrite, kAdministrators, kOpen},
        {L"users_own.dll", machines, true, kUsersOwn, kAdministrators, kOpen},
        {L"no_list.dll", machines, true, kNoList, kAdministrators, kOpen},
        {L"users_may_write_the_file.dll", machines, true, kAdministrators, kUsersMayWriteTheFile, kOpen},
        {L"users_may_delete_inside.dll", machines, true, kUsersMayDeleteInside, kAdministrators, kOpen},
        {L"users_may_write_what_is_made.dll", machines, true, kUsersMayWriteWhatIsMade, kAdministrators, std::nullopt},
        {L"unjudged.dll", machines, true, kAdministrators, kUsersMayWriteTheFile, kOpen},
        {L"users.dll", users, false, kUsersMayAdd, kUsersMayAdd, std::nullopt},
        {L"through_windows_unelevated.dll", throughWindows, false, kUsersMayAdd, kUsersMayAdd, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(CopyFileW(module, JoinPath(row.folder, row.name), FALSE));
        rig::PlayedElevation::Set(row.isElevated);
        g_folderList = row.folderList;
        g_fileList = row.fileList;
        g_unjudgedModule = CString(row.name) == L"unjudged.dll" ? row.name : L"";
        SetEnvironmentVariableW(L"PATH", row.folder);
        EXPECT_EQ(static_cast<bool>(LoadModule(row.name)), !row.passedOver);
        EXPECT_EQ(g_passedOver, row.passedOver
                                    ? std::vector{FormatText(L"%s|%s|%d", row.folder, row.name, *row.passedOver)}
                                    : std::vector<CString>());
        g_passedOver.clear();
        DeleteFileW(JoinPath(row.folder, row.name));
    }
    RemoveDirectoryW(machines);
}

// The folders between the machine's and the module, for the next case: one named "open" lets users add to it.
DWORD WINAPI PlayedChainSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                     PSID* group, PACL* list, PACL* other, PSECURITY_DESCRIPTOR* descriptor)
{
    g_folderList = FileNameOf(RealPath(handle)).EqualsNoCase(L"open") ? L"O:SYD:P(A;;FA;;;SY)(A;;0x100026;;;BU)"
                                                                      : L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)";
    g_fileList = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)";
    return PlayedSecurityInfo(handle, type, what, owner, group, list, other, descriptor);
}

decltype(&LoadLibraryExW) g_load = nullptr;
std::vector<CString> g_movedDuringLoad;

// What the user's programs would try between the check and the load: to put other folders, or another module, in
// place of those that were judged.
HMODULE WINAPI LoadAfterMoves(const wchar_t* path, HANDLE file, DWORD flags)
{
    if (path && IsFullPath(path) && FileNameOf(path).EqualsNoCase(L"held.dll")) {
        for (CString entry = path; FileNameOf(entry) != L"KelvHeldTest"; entry = FolderOf(entry)) {
            if (MoveFileExW(entry, entry + L"-moved", 0)) {
                g_movedDuringLoad.push_back(FileNameOf(entry));
                MoveFileExW(entry + L"-moved", entry, 0);
            }
        }
    }
    return g_load(path, file, flags);
}

// Each folder from the machine's down to the one of PATH, and the module, is judged and held without
// FILE_SHARE_DELETE until the load returns, so that none of them can be renamed to put another in its place.
TEST(LoadModule, AnElevatedProcessHoldsWhatItJudgedUntilTheLoadReturns)
{
    SetPassedOverFolderReport([](const CString& folder, const CString& fileName, PassedOver reason) {
        g_passedOver.push_back(FormatText(L"%s|%s|%d", folder, fileName, static_cast<int>(reason)));
    });
    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::PlayedElevation elevation(self, true);
    const rig::ScopedImportPatch lists(self, "GetSecurityInfo", reinterpret_cast<void*>(&PlayedChainSecurityInfo));
    const rig::ScopedImportPatch loads(self, "LoadLibraryExW", reinterpret_cast<void*>(&LoadAfterMoves));
    g_load = reinterpret_cast<decltype(g_load)>(loads.Former());
    ASSERT_TRUE(elevation.IsPlayed() && g_load);
    const CString top = JoinPath(SpecialFolder(CSIDL_PROGRAM_FILES), L"KelvHeldTest");
    const CString module = JoinPath(standin::BinFolder(), L"kelv.dll");
    for (const wchar_t* middle : {L"sound", L"open"}) {
        SCOPED_TRACE(middle);
        const CString folder = JoinPath(JoinPath(top, middle), L"bin");
        ASSERT_TRUE(CreateFolders(folder));
        ASSERT_TRUE(CopyFileW(module, JoinPath(folder, L"held.dll"), FALSE));
        SetEnvironmentVariableW(L"PATH", folder);
        const bool isSound = CString(middle) == L"sound";

        const UniqueModule loaded = LoadModule(L"held.dll");
        EXPECT_EQ(static_cast<bool>(loaded), isSound);
        EXPECT_THAT(g_movedDuringLoad, testing::IsEmpty()) << "renamed between the check and the load";
        if (loaded)
            EXPECT_TRUE(ModulePath(loaded.Get()).EqualsNoCase(JoinPath(folder, L"held.dll")))
                << ModulePath(loaded.Get());
        constexpr int kOpen = static_cast<int>(PassedOver::OpenToOthers);
        EXPECT_EQ(g_passedOver,
                  isSound ? std::vector<CString>() : std::vector{FormatText(L"%s|held.dll|%d", folder, kOpen)});
        g_passedOver.clear();
        g_movedDuringLoad.clear();
    }
}

TEST(WorkingFolderOf, AProgramAtADrivesRootWorksInThatRoot)
{
    EXPECT_EQ(WorkingFolderOf(L"C:\\tool.exe"), L"C:\\") << "not the drive's last folder";
    EXPECT_EQ(WorkingFolderOf(L"C:\\Tools\\tool.exe"), L"C:\\Tools");
    EXPECT_EQ(WorkingFolderOf(L"\\\\server\\share\\tool.exe"), L"\\\\server\\share");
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
