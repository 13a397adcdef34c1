// A test program supervises its own cases: it runs each in a fresh process, on a cleaned machine, and ends whatever the
// case started. The library fixes its printer once per process, so no two cases could share one.

#include "platform/module.h"
#include "standins/state/store.h"
#include "support/child_process.h"
#include "support/diagnostics.h"
#include "support/installation.h"
#include "support/registry_links.h"
#include "support/rig.h"
#include "support/wait.h"

#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>

namespace rig {
namespace {

using kelv::FormatText;

// A case that runs out of its own time prints its stacks and ends itself first.
std::chrono::milliseconds LongestCase()
{
    return TimeBound(2 * kUsualTimeLimit);
}
// A case's exit code when it was left out, as Automake's test drivers have it.
constexpr int kLeftOut = 77;

enum class Verdict { Passed, Failed, LeftOut };

constexpr const wchar_t* kKeysToClean[] = {
    standin::kStateKey,
    L"Software\\Norvo",
    L"Software\\Wow6432Node\\Norvo",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
};

void EmptyFolder(const CString& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder.View(), ignored);
    kelv::CreateFolders(folder);
}

void CleanMachine()
{
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (const wchar_t* key : kKeysToClean)
            rig::RemoveKeyTree(root, key);
    }
    std::error_code ignored;
    for (const int folder :
         {CSIDL_COMMON_APPDATA, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86})
        std::filesystem::remove_all(kelv::JoinPath(kelv::SpecialFolder(folder), L"NORVO").View(), ignored);
    EmptyFolder(standin::kFolder);
    EmptyFolder(kelv::TempFolder().TrimRight(L"\\"));
}

bool IsEmpty(HANDLE job)
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION account{};
    QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &account, sizeof(account), nullptr);
    return account.ActiveProcesses == 0;
}

// KELV_KEEP_TRACES names a folder: every case then runs with the trace log on, and the log of a case that fails is
// copied there, as PROGRAM-CASE-PROCESS.log (the slashes of its case as underscores). For the failures that come only
// under load.
CString TraceFolder()
{
    const wchar_t* folder = _wgetenv(L"KELV_KEEP_TRACES");
    return folder ? CString(folder) : CString();
}

void KeepTrace(const CString& name, DWORD processId)
{
    const CString folder = TraceFolder();
    const CString program = kelv::FileNameOf(kelv::ModulePath(nullptr));
    kelv::CreateFolders(folder);
    // The name of a case of a parameterised test has slashes, which a file name cannot hold.
    CString fileName = FormatText(L"%s-%s-%u.log", program.Left(program.ReverseFind(L'.')), name, processId);
    fileName.Replace(L'/', L'_');
    CopyFileW(TraceLogPath(), kelv::JoinPath(folder, fileName), FALSE);
}

Verdict RunInItsOwnProcess(const CString& name)
{
    CleanMachine();
    if (!TraceFolder().IsEmpty())
        EnableTraceLog();
    const CString jobName = FormatText(L"KelvCase%u", GetCurrentProcessId());
    const kelv::UniqueHandle job(CreateJobObjectW(nullptr, jobName));
    const Process process(kelv::CommandLine(kelv::ModulePath(nullptr)).Literal(L"--case").Quoted(name).Quoted(jobName));
    WaitForSingleObject(process.Get(), static_cast<DWORD>(LongestCase().count()));
    const std::optional<int> code = process.Wait({});
    TerminateJobObject(job.Get(), EXIT_FAILURE);
    const bool ended = WaitUntil([&] { return IsEmpty(job.Get()); });
    const Verdict verdict = !ended                 ? Verdict::Failed
                            : code == EXIT_SUCCESS ? Verdict::Passed
                            : code == kLeftOut     ? Verdict::LeftOut
                                                   : Verdict::Failed;
    if (verdict == Verdict::Failed && !TraceFolder().IsEmpty())
        KeepTrace(name, GetProcessId(process.Get()));
    return verdict;
}

const wchar_t* VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed:
        return L"ok      ";
    case Verdict::LeftOut:
        return L"LEFT OUT";
    case Verdict::Failed:
        break;
    }
    return L"FAILED  ";
}

ULONGLONG TicksOf(const FILETIME& time)
{
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr ULONGLONG kTicksPerMillisecond = 10'000;

FILETIME ProcessCreationTime()
{
    FILETIME created{};
    FILETIME unused{};
    GetProcessTimes(GetCurrentProcess(), &created, &unused, &unused, &unused);
    return created;
}

// Milliseconds since this process was made: Wine's start of a process is slow under emulation.
ULONGLONG MillisecondsSinceStart()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG created = TicksOf(ProcessCreationTime());
    return TicksOf(now) > created ? (TicksOf(now) - created) / kTicksPerMillisecond : 0;
}

// Wine's clock is the host's, so scripts/run-in-wine can tell how long the process took to be made after its launch.
ULONGLONG UnixMillisecondsOfCreation()
{
    constexpr ULONGLONG kTicksTo1970 = 116'444'736'000'000'000;
    const ULONGLONG created = TicksOf(ProcessCreationTime());
    return created > kTicksTo1970 ? (created - kTicksTo1970) / kTicksPerMillisecond : 0;
}

std::vector<CString> WantedCases()
{
    const CString wanted = _wgetenv(L"KELV_CASE");
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    std::vector<CString> names;
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const CString name = FormatText(L"%s.%s", suite.name(), suite.GetTestInfo(t)->name());
            if (name.Contains(wanted))
                names.push_back(name);
        }
    }
    return names;
}

int Supervise()
{
    // scripts/run-in-wine starts a program again that has not said this a minute after its launch.
    PrintLine(FormatText(L"started on %s, %u ms after its process was made, at Unix time %u ms", ProcessorName(),
                         MillisecondsSinceStart(), UnixMillisecondsOfCreation()));
    // Wine's desktop and its RPC services start on first use. Started from here, they do not end with a case.
    GetDesktopWindow();
    const std::vector<CString> names = WantedCases();
    std::size_t passed = 0;
    std::size_t leftOut = 0;
    const ULONGLONG firstCase = MillisecondsSinceStart();
    ULONGLONG inCases = 0;
    for (const CString& name : names) {
        const ULONGLONG start = GetTickCount64();
        const Verdict verdict = RunInItsOwnProcess(name);
        const ULONGLONG took = GetTickCount64() - start;
        inCases += took;
        PrintLine(FormatText(L"%s %s (%u ms)", VerdictText(verdict), name, took));
        passed += verdict == Verdict::Passed;
        leftOut += verdict == Verdict::LeftOut;
    }
    // scripts/run-in-wine compares these with the time that the program took, which also holds its start and its end.
    PrintLine(FormatText(L"times: %u ms to the first case, %u ms in cases, %u ms in all", firstCase, inCases,
                         MillisecondsSinceStart()));
    // scripts/test adds these lines up.
    PrintLine(FormatText(L"%u of %u cases passed, %u left out on %s", passed, names.size() - leftOut, leftOut,
                         ProcessorName()));
    return passed + leftOut == names.size() && !names.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The supervisor prints the verdicts; a case prints only its failures.
class FailurePrinter : public testing::EmptyTestEventListener
{
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        const CString message = kelv::ToWide(result.message(), CP_UTF8);
        if (result.skipped())
            PrintLine(L"left out " + message);
        else if (!result.passed())
            PrintLine(FormatText(L"%s:%d: %s", result.file_name(), result.line_number(), message));
    }
};

void PrintFailuresOnly()
{
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    const std::unique_ptr<testing::TestEventListener> usual(listeners.Release(listeners.default_result_printer()));
    listeners.Append(std::make_unique<FailurePrinter>().release());
}

int RunCase(const CString& name, const CString& jobName)
{
    AssignProcessToJobObject(kelv::UniqueHandle(OpenJobObjectW(JOB_OBJECT_ALL_ACCESS, FALSE, jobName)).Get(),
                             GetCurrentProcess());
    GTEST_FLAG_SET(filter, kelv::ToNarrow(name));
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    if (all.test_to_run_count() != 1)
        return EXIT_FAILURE;
    return all.skipped_test_count() == 1 && result == EXIT_SUCCESS ? kLeftOut : result;
}

int Run(const std::vector<CString>& arguments)
{
    if (arguments.size() < 2)
        return Supervise();
    InstallDiagnostics();
    PrintFailuresOnly();
    PlayInstallationOwners();
    if (arguments[0] == L"--case")
        return RunCase(arguments[1], arguments.back());
    const int code = FindRole(arguments[1])({arguments.begin() + 2, arguments.end()});
    return testing::UnitTest::GetInstance()->Failed() ? EXIT_FAILURE : code;
}

} // namespace
} // namespace rig

int main()
{
    GTEST_FLAG_SET(catch_exceptions, false);
    testing::InitGoogleTest();
    int count = 0;
    const kelv::UniqueLocal<wchar_t*> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    return rig::Run({arguments.Get() + 1, arguments.Get() + count});
}
