#include "scenarios/program_run.h"

#include "platform/handles.h"
#include "standins/programs/users_start.h"
#include "support/wait.h"

namespace rig {

Finished RunProgram(const kelv::CommandLine& command, std::chrono::milliseconds deadline)
{
    // A file of its own for each run: a service of Wine's that a run has started keeps the handle that it inherited.
    static int runs = 0;
    const CString outputPath = ScratchPath(kelv::FormatText(L"program_output_%d.txt", ++runs));
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
    kelv::UniqueHandle output(CreateFileW(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(output) << "error " << GetLastError();

    // Its input is empty, as a host's in a script would be.
    const kelv::UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::wstring line(command.Text().View());
    STARTUPINFOW startup{.cb = sizeof(startup),
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdInput = input.Get(),
                         .hStdOutput = output.Get(),
                         .hStdError = output.Get()};
    PROCESS_INFORMATION started{};
    const bool isStarted = standin::StartAsTheUser(command.Program(), line.data(), DETACHED_PROCESS, startup, started);
    const DWORD startError = GetLastError();
    output.Reset();
    if (!isStarted) {
        ADD_FAILURE() << kelv::ToNarrow(command.Program()) << " does not start: error " << startError;
        return {};
    }
    const kelv::UniqueHandle process(started.hProcess);
    const kelv::UniqueHandle thread(started.hThread);

    Finished finished;
    DWORD code = 0;
    if (WaitUntil([&] { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }, deadline) &&
        GetExitCodeProcess(process.Get(), &code))
        finished.exitCode = static_cast<int>(code);
    else
        TerminateProcess(process.Get(), EXIT_FAILURE);
    finished.output = ReadTextFile(outputPath);
    return finished;
}

} // namespace rig
