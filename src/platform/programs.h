#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/options.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <span>
#include <vector>

namespace kelv {

// In double quotes, escaped so that CommandLineToArgvW gives the text back as one argument.
CString QuoteArgument(const CString& argument);

// A program and, apart from it, its arguments.
class CommandLine
{
public:
    explicit CommandLine(CString program) : m_program(std::move(program)) {}

    // Text that is the library's own, or is meant to be a list of arguments, added as it is.
    CommandLine& Literal(const CString& arguments);
    // One argument for a program that splits its command line the standard way.
    CommandLine& Quoted(const CString& argument);
    // Arguments for a program of the monitor family.
    CommandLine& Options(const OptionText& options);

    // False without a program, with a quote in its path, or with options that are not valid.
    bool IsValid() const;
    const CString& Program() const { return m_program; }
    const CString& Arguments() const { return m_arguments; }
    // The quoted program and its arguments, as a Run value holds them. Empty when not valid.
    CString Text() const;

private:
    CString m_program;
    CString m_arguments;
    bool m_hasValidOptions = true;
};

// A program's environment as CreateProcessW takes it with CREATE_UNICODE_ENVIRONMENT: texts "NAME=value", each
// ended by a NUL, and one more NUL.
using EnvironmentBlock = std::vector<wchar_t>;

struct EnvironmentSetting
{
    CString name;
    CString value;
};

// This process's environment, with each setting in place of every variable of its name, whatever the name's case,
// where its name sorts: Windows keeps a block sorted by name, without regard to case.
[[nodiscard]] EnvironmentBlock EnvironmentWith(std::span<const EnvironmentSetting> settings);

// A job that holds a program and every process that it starts, but those that leave it of their own accord, so that
// its owner can tell when the last of them has ended: an installer may start its real setup and end first. A process
// that asks to leave it (CREATE_BREAKAWAY_FROM_JOB) may: without JOB_OBJECT_LIMIT_BREAKAWAY_OK its start would fail
// with access denied. One that does not ask stays in.
class ProgramJob : Pinned
{
public:
    // With a completion port of its own; a job that cannot be made holds nothing.
    ProgramJob();

    // Puts a process into the job: one that has not yet run (CREATE_SUSPENDED), or else one that the shell started,
    // whose own starts before then stay out. False when the job cannot take it.
    bool Hold(HANDLE process);
    [[nodiscard]] bool HoldsAny() const { return m_holdsAny; }

    // Whether no process of the job is left; true for a job that holds none.
    [[nodiscard]] bool IsEmpty() const;
    // Waits until the job tells of a process that it gained or lost, or for `milliseconds` at most: the system does
    // not promise to deliver every message of a job's port. True when it told that no process of it is left
    // (JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO).
    bool WaitForNews(DWORD milliseconds) const;
    // Waits until no process of the job is left: until the job says so, or its count of active processes does.
    void WaitUntilEmpty() const;

private:
    UniqueHandle m_job;
    UniqueHandle m_port;
    bool m_holdsAny = false;
};

struct StartOptions
{
    // Null leaves the caller's current folder, but for an elevated process the program's own.
    const wchar_t* folder = nullptr;
    DWORD creationFlags = 0;
    // SW_SHOWDEFAULT leaves the window state to the program, or to the start-up record.
    int show = SW_SHOWDEFAULT;
    // Hands on this process's own start-up record, so that a program started for a host that was started minimised
    // starts minimised too. Otherwise the record is empty.
    bool passesOwnStartup = false;
    // Null passes this process's own environment.
    const EnvironmentBlock* environment = nullptr;
    // Null leaves the program out of any job of this process's. The program is put into the job before it runs; one
    // that the job cannot take runs all the same, outside it.
    ProgramJob* job = nullptr;
};

// Starts exactly the named file, without inherited handles; in an elevated process only a full path. Gives its
// process, or nothing.
UniqueHandle StartProgram(const CommandLine& command, const StartOptions& options = {});

// What CreateProcessW answers for a program that asks to run as an administrator; the headers lack it.
inline constexpr DWORD kElevationRequired = 740;

// Starts exactly the named file, shown normally, with `folder` as its current folder (none: the caller's), which reads
// no file type. Only a program that asks to run as an administrator is started through the shell, which asks the user,
// and then with the command of the machine's class for programs, "%1" %*: the user's own classes override the
// machine's, for an elevated process too, and would choose what runs. Gives the process, null when the shell started
// the program but gives none to wait for, or nothing when it was not started, with the reason in GetLastError.
// `environment` (null: this process's own) is the program's when it starts as itself; the shell's start takes none,
// and Windows gives what it starts after the prompt the user's own.
// A program started through the shell is put into `job` (null: none) as soon as the shell gives its process.
std::optional<UniqueHandle> StartProgramOrAskToElevate(HWND owner, const CommandLine& command, const CString& folder,
                                                       const EnvironmentBlock* environment = nullptr,
                                                       ProgramJob* job = nullptr);

// A document or address for the shell to open with what its type names, as ShellExecuteExW takes it.
struct DocumentRequest
{
    HWND owner = nullptr;
    CString file;
    CString arguments;             // Empty: none.
    CString folder;                // Empty: none.
    const wchar_t* verb = L"open"; // Null: the type's default verb.
    // SEE_MASK_FLAG_NO_UI and SEE_MASK_DOENVSUBST. For the desktop's shell this process expands the variables, from
    // its own environment, and that shell shows its own messages. No mask gives a process back: the desktop's shell
    // has none to give.
    ULONG mask = SEE_MASK_FLAG_NO_UI;
    int show = SW_SHOWNORMAL;
};

struct DocumentOpening
{
    bool isOpened = false;
    // Set when an elevated process found no desktop shell to open the document with: the step that failed, and its
    // answer. Nothing was opened then.
    const wchar_t* missingShellStep = nullptr;
    HRESULT answer = S_OK;
};

// Opens a document or address. The merged view of HKEY_CLASSES_ROOT puts the user's own classes first, for an
// elevated process too, and a program of the same user, unelevated, may write them: an elevated process has the
// desktop's shell, which runs as the user, open it, so that what those classes name runs with the user's own rights.
// Where that shell is not there, it opens nothing. Otherwise ShellExecuteExW opens it. On failure the thread's last
// error says why: ERROR_NOT_SUPPORTED for no desktop shell.
DocumentOpening OpenDocument(const DocumentRequest& request);
// The same through the desktop's shell alone, whatever this process's rights.
DocumentOpening OpenThroughDesktopShell(const DocumentRequest& request);

// This thread acts with the user's own unelevated rights until the end of the scope, for a file that a source that the
// user's unelevated programs can write names: done with an administrator's rights, an open by path there could reach
// any file that such a source, or a link on the way, leads to. An elevated process impersonates a duplicate of the
// token of the desktop shell's process, the shell that opens documents for it, taken only when that token's user is
// this process's own and it is not elevated; the thread's former token, or none, is put back at the end of the
// scope. An unelevated process's token is already the user's own, and the thread is left as it is.
// Where no such token is to be had, the thread keeps its own rights and IsActing() is false: the caller then leaves
// the file alone.
class ActingAsUser : Pinned
{
public:
    ActingAsUser();
    ~ActingAsUser();

    [[nodiscard]] bool IsActing() const { return m_refusal == nullptr; }
    // Why the thread is not acting as the user, for the caller's trace log; null when it is.
    [[nodiscard]] const wchar_t* Refusal() const { return m_refusal; }

private:
    bool Impersonate(HANDLE shellToken);

    UniqueHandle m_formerToken;
    bool m_impersonates = false;
    const wchar_t* m_refusal = nullptr;
};

} // namespace kelv
