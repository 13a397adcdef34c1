#include "platform/programs.h"

#include "platform/access_list.h"
#include "platform/files.h"

#include <shellapi.h>

#include <algorithm>
#include <string_view>

namespace kelv {

CString QuoteArgument(const CString& argument)
{
    // Backslashes are special only before a quote, the closing one included.
    CString quoted = L"\"";
    int backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'"')
            quoted += CString(L'\\', backslashes + 1);
        backslashes = character == L'\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    return quoted + CString(L'\\', backslashes) + L'"';
}

CommandLine& CommandLine::Literal(const CString& arguments)
{
    if (!m_arguments.IsEmpty() && !arguments.IsEmpty())
        m_arguments += L' ';
    m_arguments += arguments;
    return *this;
}

CommandLine& CommandLine::Quoted(const CString& argument)
{
    return Literal(QuoteArgument(argument));
}

CommandLine& CommandLine::Options(const OptionText& options)
{
    m_hasValidOptions = m_hasValidOptions && options.IsValid();
    return Literal(options.Join(L" "));
}

bool CommandLine::IsValid() const
{
    return !m_program.IsEmpty() && m_program.Find(L'"') < 0 && m_hasValidOptions;
}

CString CommandLine::Text() const
{
    if (!IsValid())
        return {};
    const CString program = L"\"" + m_program + L"\"";
    return m_arguments.IsEmpty() ? program : program + L' ' + m_arguments;
}

namespace {

// A name ends at the first '=' after its first character: the names of the drives' current folders begin with one.
std::wstring_view NameOf(std::wstring_view entry)
{
    return entry.substr(0, std::min(entry.find(L'=', 1), entry.size()));
}

bool SortsBefore(std::wstring_view first, std::wstring_view second)
{
    return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_LESS_THAN;
}

bool IsNamed(std::wstring_view entry, std::wstring_view name)
{
    const std::wstring_view own = NameOf(entry);
    return CompareStringOrdinal(own.data(), static_cast<int>(own.size()), name.data(), static_cast<int>(name.size()),
                                TRUE) == CSTR_EQUAL;
}

std::vector<CString> OwnEnvironment()
{
    std::vector<CString> entries;
    wchar_t* const own = GetEnvironmentStringsW();
    if (!own)
        return entries;
    for (const wchar_t* entry = own; *entry; entry += entries.back().GetLength() + 1)
        entries.emplace_back(entry);
    FreeEnvironmentStringsW(own);
    return entries;
}

} // namespace

EnvironmentBlock EnvironmentWith(std::span<const EnvironmentSetting> settings)
{
    std::vector<CString> entries = OwnEnvironment();
    for (const EnvironmentSetting& setting : settings) {
        // Names are compared without regard to case, yet a block that a parent gave may hold one twice, as TMP and
        // tmp, and nothing says which of them a program reads: every one goes.
        std::erase_if(entries, [&](const CString& entry) { return IsNamed(entry.View(), setting.name.View()); });
        const auto after = std::ranges::find_if(
            entries, [&](const CString& entry) { return SortsBefore(setting.name.View(), NameOf(entry.View())); });
        entries.insert(after, setting.name + L'=' + setting.value);
    }
    EnvironmentBlock block;
    for (const CString& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    // An empty block still ends with two.
    if (block.empty())
        block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

namespace {

// The key by which the job's port names its messages; the port serves this job alone.
constexpr ULONG_PTR kJobKey = 1;
// How long a wait for the port's message lasts before the job is asked how many processes it holds.
constexpr DWORD kJobCheckInterval = 1000; // ms

// A child that asks to leave the job (CREATE_BREAKAWAY_FROM_JOB) may, and only such a child: the silent form would
// let out every process that the program starts, and the job could no longer tell when its real setup has ended.
// The limit is one of the extended ones, which JobObjectBasicLimitInformation refuses.
bool LetsChildrenAskToLeave(HANDLE job)
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

} // namespace

ProgramJob::ProgramJob() : m_job(CreateJobObjectW(nullptr, nullptr))
{
    if (m_job)
        m_port = UniqueHandle(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT port{.CompletionKey = reinterpret_cast<void*>(kJobKey),
                                             .CompletionPort = m_port.Get()};
    if (!m_port ||
        !SetInformationJobObject(m_job.Get(), JobObjectAssociateCompletionPortInformation, &port, sizeof port))
        m_job = {};
    // A job that cannot take the limit still holds the installer and its children: only a child that asks to leave
    // then fails to start.
    else
        static_cast<void>(LetsChildrenAskToLeave(m_job.Get()));
}

bool ProgramJob::Hold(HANDLE process)
{
    if (!m_job || !process || !AssignProcessToJobObject(m_job.Get(), process))
        return false;
    m_holdsAny = true;
    return true;
}

bool ProgramJob::IsEmpty() const
{
    if (!m_holdsAny)
        return true;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    return QueryInformationJobObject(m_job.Get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                     nullptr) &&
           accounting.ActiveProcesses == 0;
}

bool ProgramJob::WaitForNews(DWORD milliseconds) const
{
    DWORD message = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* detail = nullptr;
    if (GetQueuedCompletionStatus(m_port.Get(), &message, &key, &detail, milliseconds))
        return key == kJobKey && message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO;
    // A port that fails at once would make its waiter spin.
    if (GetLastError() != WAIT_TIMEOUT)
        Sleep(milliseconds);
    return false;
}

void ProgramJob::WaitUntilEmpty() const
{
    while (!IsEmpty()) {
        if (WaitForNews(kJobCheckInterval))
            return;
    }
}

UniqueHandle StartProgram(const CommandLine& command, const StartOptions& options)
{
    // A program's name without its folder is looked for in the current folder, which is one more place that modules
    // are loaded from too: an elevated process starts only a full path, in its own folder unless told otherwise.
    const bool isElevated = IsProcessElevated();
    if (!command.IsValid() || (isElevated && !IsFullPath(command.Program()))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    const CString ownFolder = isElevated && !options.folder ? WorkingFolderOf(command.Program()) : CString();
    const wchar_t* const folder = options.folder        ? options.folder
                                  : ownFolder.IsEmpty() ? nullptr
                                                        : ownFolder.GetString();
    STARTUPINFOW startup{.cb = sizeof(startup)};
    if (options.passesOwnStartup)
        GetStartupInfoW(&startup);
    if (options.show != SW_SHOWDEFAULT) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(options.show);
    }
    CString text = command.Text();
    PROCESS_INFORMATION started{};
    void* const environment = options.environment ? const_cast<wchar_t*>(options.environment->data()) : nullptr;
    const DWORD flags =
        options.creationFlags | (environment ? CREATE_UNICODE_ENVIRONMENT : 0) | (options.job ? CREATE_SUSPENDED : 0);
    if (!CreateProcessW(command.Program(), text.GetBuffer(0), nullptr, nullptr, FALSE, flags, environment, folder,
                        &startup, &started))
        return {};
    const UniqueHandle thread(started.hThread);
    UniqueHandle process(started.hProcess);
    if (options.job) {
        options.job->Hold(process.Get());
        // A program that cannot be let run would be waited for for ever.
        if (ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
            const DWORD error = GetLastError();
            TerminateProcess(process.Get(), error);
            SetLastError(error);
            return {};
        }
    }
    return process;
}

namespace {

// The machine's class for programs: the user's own classes override the machine's, for an elevated process too.
UniqueKey OpenMachineProgramClass()
{
    constexpr wchar_t kProgramClassKey[] = L"Software\\Classes\\exefile";
    UniqueKey programClass;
    const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProgramClassKey, 0, KEY_READ, programClass.Put());
    if (opened != ERROR_SUCCESS)
        SetLastError(static_cast<DWORD>(opened));
    return programClass;
}

// Null leaves the caller's current folder.
const wchar_t* FolderOrNone(const CString& folder)
{
    return folder.IsEmpty() ? nullptr : folder.GetString();
}

std::optional<UniqueHandle> StartThroughShell(HWND owner, const CommandLine& command, const CString& folder,
                                              ProgramJob* job)
{
    const UniqueKey programClass = OpenMachineProgramClass();
    if (!programClass)
        return std::nullopt;
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_CLASSKEY;
    request.hwnd = owner;
    request.lpVerb = L"open";
    request.lpFile = command.Program();
    request.lpParameters = command.Arguments();
    request.lpDirectory = FolderOrNone(folder);
    request.nShow = SW_SHOWNORMAL;
    request.hkeyClass = programClass.Get();
    if (!ShellExecuteExW(&request))
        return std::nullopt;
    if (job)
        job->Hold(request.hProcess);
    return UniqueHandle(request.hProcess);
}

} // namespace

std::optional<UniqueHandle> StartProgramOrAskToElevate(HWND owner, const CommandLine& command, const CString& folder,
                                                       const EnvironmentBlock* environment, ProgramJob* job)
{
    UniqueHandle process = StartProgram(
        command, {.folder = FolderOrNone(folder), .show = SW_SHOWNORMAL, .environment = environment, .job = job});
    if (process)
        return process;
    if (GetLastError() != kElevationRequired)
        return std::nullopt;
    return StartThroughShell(owner, command, folder, job);
}

} // namespace kelv
