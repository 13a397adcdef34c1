#include "support/manual_launcher.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/content_loader.h"

namespace kelv {
namespace {

std::optional<CString> FindProblemSolverProgram(const CString& driverName)
{
    constexpr int kJapanese = 1;
    constexpr DWORD kValueBytes = (MAX_PATH + 1) * sizeof(wchar_t);
    const wchar_t* const language = GetApp().profile.Language == kJapanese ? L"J" : L"E";
    const CRegistry key(HKEY_LOCAL_MACHINE, FormatText(L"SOFTWARE\\NORVO\\%s Ravimo\\%s", driverName, language));
    const CString program = key.QueryStringValue(L"KeyFile", {}, kValueBytes);
    if (program.IsEmpty() || key.QueryStringValue(L"Option", {}, kValueBytes).IsEmpty())
        return std::nullopt;
    return program;
}

} // namespace

std::optional<CString> IsAvailableManualLauncher(const CString& modelProfile)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    if (ReadIniInt(modelProfile, printer.modelId, L"ManualSolver") != 0)
        return FindProblemSolverProgram(printer.driverName);
    if (!CRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NORVO\\NORVO Manual Launcher\\" + printer.driverName).IsOpen())
        return std::nullopt;
    return JoinPath(CLoadContentXml::GetMnpXmlFullPath(MNP_REGION_NONE, MNP_FILE_NONE),
                    L"Norvo SoftWare\\Norvo Manual\\Launcher\\VELDRAN.EXE");
}

void ExecManualLauncher(const CString& program)
{
    const CNestLog log(L"CProblemSolve::ExecManualLauncher");
    if (!ExecCommandLine(
            CommandLine(program).Literal(L"/DRV").Quoted(GetApp().baseInfo.driverName).Literal(L"/FR").Quoted(L"KELV"),
            {.passesOwnStartup = true}))
        log.Write(L"%s did not start: %d\n", program, GetLastError());
}

} // namespace kelv
