/*
 * Starts the minimal host as a separate program, once with the printer ready and once unplugged,
 * and compares its exit code and its single line of output.
 */
#include "platform/programs.h"
#include "scenarios/program_run.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/printer.h"
#include "standins/state/store.h"

namespace {

using rig::CString;

// Runs the README's host on the printer.
rig::Finished RunMinimalHost(const standin::DriverPackage& driver)
{
    kelv::CommandLine command(kelv::JoinPath(standin::BinFolder(), L"kelv_minimal.exe"));
    for (const std::wstring& argument : {driver.printerName, driver.driverName, driver.portName, driver.modelId})
        command.Quoted(argument.c_str());
    return rig::RunProgram(command);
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
    // Both rows share this installation and nothing plugs the printer in again, so the unplugged
    // row has to stay last. A row added after it would find the printer silent.
    const standin::DriverPackage driver = standin::InstallDriver();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.unplugged)
            standin::printer::Unplug();
        rig::Finished finished = RunMinimalHost(driver);
        EXPECT_EQ(finished.exitCode, row.exitCode);
        EXPECT_EQ(finished.output.Trim(), CString(row.output));
    }
}

} // namespace
