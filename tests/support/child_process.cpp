#include "support/child_process.h"

#include "platform/format.h"
#include "platform/module.h"
#include "support/diagnostics.h"

#include <map>

namespace rig {
namespace {

std::map<kelv::CString, Role>& Roles()
{
    static std::map<kelv::CString, Role> roles;
    return roles;
}

} // namespace

bool RegisterRole(const wchar_t* name, Role role)
{
    return Roles().emplace(name, role).second;
}

Role FindRole(const kelv::CString& name)
{
    if (!Roles().contains(name))
        AbortCase(L"there is no role " + name);
    return Roles().at(name);
}

// Under emulation Wine's making of a process has been seen to stick for ever in the copy of the asking process that it
// forks (so far only in services.exe); scripts/run-in-wine ends such a copy after a minute, which should fail the
// start. A failed start is tried once more.
Process::Process(const kelv::CommandLine& command, const kelv::StartOptions& options)
    : m_process(kelv::StartProgram(command, options))
{
    if (!m_process) {
        PrintLine(
            kelv::FormatText(L"%s did not start: error %u; it is started again", command.Program(), GetLastError()));
        m_process = kelv::StartProgram(command, options);
    }
    if (!m_process)
        AbortCase(kelv::FormatText(L"%s does not start: error %u", command.Program(), GetLastError()));
}

Process Process::StartRole(const wchar_t* name, const std::vector<kelv::CString>& arguments,
                           const kelv::StartOptions& options)
{
    kelv::CommandLine command(kelv::ModulePath(nullptr));
    command.Literal(L"--role").Quoted(name);
    for (const kelv::CString& argument : arguments)
        command.Quoted(argument);
    return Process(command, options);
}

std::optional<int> Process::Wait(std::chrono::milliseconds deadline) const
{
    DWORD code = 0;
    if (!WaitUntil([this] { return !IsRunning(); }, deadline) || !GetExitCodeProcess(Get(), &code))
        return std::nullopt;
    return static_cast<int>(code);
}

bool Process::IsRunning() const
{
    return m_process && WaitForSingleObject(Get(), 0) == WAIT_TIMEOUT;
}

void Process::Kill()
{
    if (IsRunning() && TerminateProcess(Get(), EXIT_FAILURE))
        WaitForSingleObject(Get(), static_cast<DWORD>(TimeBound(kDeadline).count()));
}

} // namespace rig
