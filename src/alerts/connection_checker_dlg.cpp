#include "alerts/connection_checker_dlg.h"

#include "alerts/job_dialog_ids.h"
#include "app/texts.h"
#include "common/connection_checker_list.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/programs.h"
#include "status/job_clog_tool.h"
#include "ui/foreground.h"

#include <commctrl.h>

namespace kelv {
namespace {

constexpr DWORD kToolPoll = 500;            // ms
constexpr DWORD kDefaultToolWaitPolls = 20; // 10 s
constexpr DWORD kToolAlreadyRunning = 0xFFFFFFFF;

DWORD ToolWaitPolls()
{
    const DWORD polls = GetMaxReturnTime() * 1000 / kToolPoll;
    return polls != 0 ? polls : kDefaultToolWaitPolls;
}

} // namespace

CExecConnectionCheckerDlg::CExecConnectionCheckerDlg(const CString& printerName, const CString& driverName,
                                                     const CString& modelId, bool isInstalled, Mode mode)
    : CBaseDlg(IDD_CONNECTION_CHECKER, nullptr),
      m_printerName(printerName),
      m_modelId(modelId),
      m_driverName(driverName),
      m_mode(mode),
      m_isInstalled(isInstalled)
{
}

INT_PTR CExecConnectionCheckerDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        if (message == WM_INITDIALOG) {
            OnInitDialog();
            return false;
        }
        if (message != WM_COMMAND)
            return false;
        switch (LOWORD(wParam)) {
        case IDC_CHECKER_YES:
            OnYes();
            return true;
        case IDC_CHECKER_NO:
            ::EndDialog(m_hWnd, IDNO);
            return true;
        default:
            return false;
        }
    });
}

void CExecConnectionCheckerDlg::OnInitDialog() const
{
    SetWindowTextW(m_hWnd, m_printerName);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_YES", IDC_CHECKER_YES);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_BKIS_BUTTON_NO", IDC_CHECKER_NO);
    SetDlgItemLocalizedText(m_hWnd,
                            m_mode == Mode::Run ? L"IDS_QQB_EXEC_JOBDELETE_FAIL" : L"IDS_QQB_DOWNLOAD_JOBDELETE_FAIL",
                            IDC_CHECKER_MESSAGE);
    SendDlgItemMessageW(m_hWnd, IDC_CHECKER_YES, BCM_SETSHIELD, 0, TRUE);
    BringToFront(m_hWnd);
    FindPromoDialogWindow(m_printerName);
}

// After a start that failed, the prompt stays for another try.
void CExecConnectionCheckerDlg::OnYes() const
{
    const bool started = m_isInstalled ? ExecConnectionChecker() : InstallAndExecConnectionChecker();
    if (started)
        ::EndDialog(m_hWnd, IDYES);
}

bool CExecConnectionCheckerDlg::InstallAndExecConnectionChecker() const
{
    const CNestLog log(L"CExecConnectionCheckerDlg::InstallAndExecConnectionChecker");
    const CString program = GetInstalledFilePath(
        L"K_RWEX", L"K_R67WU4.EXE", {.driverName = m_driverName, .modelId = m_modelId, .printerName = m_printerName});
    if (program.IsEmpty()) {
        log.Write(L"GetPopExePath() error \n");
        return false;
    }
    const CommandLine command = CommandLine(program).Options(OptionText().Flag(L"/UCDL").Value(L"/P", m_printerName));
    if (!command.IsValid() || !CJobClogUtyTool::QoShellExecuteEx(nullptr, program, command.Arguments(), true)) {
        log.Write(L"QoShellExecuteEx() error \n");
        return false;
    }
    return true;
}

bool CExecConnectionCheckerDlg::ExecConnectionChecker() const
{
    const CNestLog log(L"CExecConnectionCheckerDlg::ExecConnectionChecker");
    if (m_printerName.IsEmpty()) {
        log.Write(L"assumption error\n");
        return false;
    }
    const auto tool = CJobClogUtyTool::CheckUnclogToolExist();
    if (!tool) {
        log.Write(L"CheckUnclogToolExist() error \n");
        return false;
    }
    const ToolRun run = StartToolAndWait(*tool, FormatText(L"/P %s /KELV", QuoteArgument(m_printerName)));
    if (!run.started) {
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_QQB_EXECUTE_FAIL"), GetLocalizedString(L"IDS_TITLE"), MB_OK);
        return false;
    }
    if (run.exitCode == kToolAlreadyRunning)
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_QQB_EXEC_FAIL_ALREADYEXIST"), GetLocalizedString(L"IDS_TITLE"),
                       MB_OK);
    return true;
}

// The prompt does not repaint meanwhile. Not through the shell's "open", which takes the command from the user's own
// file types, for an elevated host too: the tool is started as itself, in its own folder, and through the shell with
// the machine's class for programs only when it asks to run as an administrator; by an elevated host only when it and
// its folder are the machine's alone.
CExecConnectionCheckerDlg::ToolRun CExecConnectionCheckerDlg::StartToolAndWait(const CString& program,
                                                                               const CString& parameters)
{
    const std::optional<UniqueHandle> process = CJobClogUtyTool::StartInstalledTool(nullptr, program, parameters);
    if (!process)
        return {};
    // A shell start that succeeded without a process has started the tool all the same: the shell does not always
    // give the process that it started. Counted as a failure, it would tell the user that the tool could not start, and
    // keep the prompt open for a Yes that starts a second one; so it is a start with nothing to wait for.
    ToolRun run{.started = true};
    const DWORD polls = ToolWaitPolls();
    for (DWORD i = 0; *process && i <= polls && run.exitCode == STILL_ACTIVE; ++i) {
        WaitForSingleObject(process->Get(), kToolPoll);
        GetExitCodeProcess(process->Get(), &run.exitCode);
    }
    return run;
}

} // namespace kelv
