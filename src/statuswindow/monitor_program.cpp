/*
 * Looks the program's path up afresh among the installed files at each start and launches it with
 * the options in a file.
 */
#include "statuswindow/monitor_program.h"

#include "app/application.h"
#include "common/temp_file.h"

namespace kelv {

CString FindMonitorProgram()
{
    return GetInstalledFilePath(L"K_RWEX", L"K_R67WU4.EXE", GetApp().baseInfo.Names());
}

bool StartMonitorProgram(const OptionText& options, const std::function<void(const CString& commandLine)>& announce)
{
    return StartWithOptionFile(FindMonitorProgram(), options, LastLine::Open, announce);
}

} // namespace kelv
