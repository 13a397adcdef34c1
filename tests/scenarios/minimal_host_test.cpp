#include "platform/files.h"
#include "platform/handles.h"
#include "platform/programs.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/printer.h"
#include "standins/state/store.h"
#include "support/rig.h"
#include "support/wait.h"

#include <optional>

namespace {

using rig::CString;

struct Finished
{
    std::optional<int> exitCode; // nothing when it was still running at the deadline
    CString output;
};

// Runs the README's host on the printer, with its output in a scratch file, and ends it at the deadline.
Finished RunMinimalHost(const standin::DriverPackage& driver)
{
    const CString outputPath = rig::ScratchPath(L"minimal_host.txt");
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
    kelv::UniqueHandle output(CreateFileW(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(output) << "error " << GetLastError();

    kelv::CommandLine command(kelv::JoinPath(standin::BinFolder(), L"kelv_minimal.exe"));
    for (const std::wstring& argument : {driver.printerName, driver.driverName, driver.portName, driver.modelId})
        command.Quoted(argument.c_str());
    std::wstring line(command.Text().View());
    STARTUPINFOW startup{
        .cb = sizeof(startup), .dwFlags = STARTF_USESTDHANDLES, .hStdOutput = output.Get(), .hStdError = output.Get()};
    PROCESS_INFORMATION started{};
    const BOOL isStarted = CreateProcessW(command.Program(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                          nullptr, nullptr, &startup, &started);
    const DWORD startError = GetLastError();
    output.Reset();
    if (!isStarted) {
        ADD_FAILURE() << "kelv_minimal.exe does not start: error " << startError;
        return {};
    }
    const kelv::UniqueHandle process(started.hProcess);
    const kelv::UniqueHandle thread(started.hThread);

    Finished finished;
    DWORD code = 0;
    if (rig::WaitUntil([&] { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }) &&
        GetExitCodeProcess(process.Get(), &code))
        finished.exitCode = static_cast<int>(code);
    else
        TerminateProcess(process.Get(), EXIT_FAILURE);
    finished.output = rig::ReadTextFile(outputPath);
    return finished;
}

TEST(MinimalHost, ReadsOneStatusAndSaysWhetherItGotOne)
{
    const struct
    {
        const char* name;
        bool unplugged;
        int exitCode;
        const wchar_t* output;
    } cases[] = {
        {"ready", false, 0, L"poll 1: status 1, detail 1, alert no"},
        {"unplugged", true, 1, L"poll 1: status 11, detail 0, alert no"},
    };
    const standin::DriverPackage driver = standin::InstallDriver();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.unplugged)
            standin::printer::Unplug();
        Finished finished = RunMinimalHost(driver);
        EXPECT_EQ(finished.exitCode, row.exitCode);
        EXPECT_EQ(finished.output.Trim(), CString(row.output));
    }
}

} // namespace
