// Installs the unclog tool that lies beside it. Like many installers, it succeeds with an exit code that is not 0.

#include "platform/files.h"
#include "standins/programs/programs.h"
#include "standins/support/unclog_tool.h"

using namespace standin;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    const Store run =
        programs::AddRun(unclog_tool::kInstaller, {.commandLine = GetCommandLineW(), .arguments = arguments});
    unclog_tool::Install(kelv::JoinPath(BinFolder(), unclog_tool::kTool));
    programs::EndRun(run, ERROR_SUCCESS_REBOOT_REQUIRED);
    return ERROR_SUCCESS_REBOOT_REQUIRED;
}
