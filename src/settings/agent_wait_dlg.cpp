/*
 * Starts a switch of the status agent and keeps a modal dialog up until a completion message or a
 * timer ends it. The first timer makes the switch, and a second one then limits the wait. The
 * switch goes through the agent module when that is loaded, otherwise through a set-up program
 * that is given the window and message number on its command line. Finish is the common exit, and
 * m_wasStarted carries the outcome back to DoModal.
 */
#include "settings/agent_wait_dlg.h"

#include "app/texts.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/programs.h"
#include "settings/about_versions.h"
#include "settings/resource_ids.h"

namespace kelv {
namespace {

constexpr UINT kSetupDoneMessage = WM_USER + 10;
constexpr UINT kAgentDoneMessage = WM_USER + 11;

constexpr UINT kStartMs = 100;
constexpr UINT kPatienceMs = 10'000;

} // namespace

CWaitDlg::CWaitDlg(const PrinterNames& names, HINSTANCE resources, HWND owner) : CBaseDlg(IDD_AGENT_WAIT, owner)
{
    m_hInstance = resources;
    m_agent.LoadAgentModule(names.driverName, names.printerName);
}

CWaitDlg::CWaitDlg(const CString& resourceModule, HWND owner)
    : CBaseDlg(IDD_AGENT_WAIT, owner),
      m_ownResources(resourceModule.IsEmpty() ? UniqueModule() : LoadModule(resourceModule))
{
    // Stays null when the name is empty or the module does not load; DoModal then gives 0 without
    // switching anything.
    m_hInstance = m_ownResources.Get();
}

int CWaitDlg::DoModal(int mode)
{
    if (!m_hInstance)
        return 0;
    m_mode = mode;
    // Without a template no window exists to report to, so the result tells only whether the
    // switch was started.
    if (!FindResourceW(m_hInstance, MAKEINTRESOURCEW(IDD_AGENT_WAIT), RT_DIALOG))
        return SetSAgentEx();
    CBaseDlg::DoModal();
    return m_wasStarted;
}

INT_PTR CWaitDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
    case kSetupDoneMessage:
    case kAgentDoneMessage: {
        const CNestLog log(message == kSetupDoneMessage ? L"CWaitDlg::OnQBAPISetupMessage"
                                                        : L"CWaitDlg::OnAgentControlMessage");
        Finish();
        return TRUE;
    }
    case WM_CLOSE:
        Finish();
        return TRUE;
    default:
        return FALSE;
    }
}

void CWaitDlg::OnInitDialog()
{
    const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    EnableMenuItem(menu, SC_CLOSE, MF_GRAYED);
    EnableMenuItem(menu, SC_MINIMIZE, MF_GRAYED);
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~WS_MINIMIZEBOX);
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_SETUP_MENU"));
    SetDlgItemTextW(m_hWnd, IDC_AGENT_WAIT_TEXT, LoadResModuleString(IDS_AGENT_WAIT, m_hInstance));
    // The switch waits for this timer instead of running here, so that WM_INITDIALOG can return
    // first.
    m_start.Start(m_hWnd, kStartMs);
}

void CWaitDlg::OnTimer(UINT_PTR id)
{
    if (m_start.Expire(id)) {
        m_wasStarted = SetSAgentEx();
        // The ten seconds count from the started switch, not from the opening of the dialog.
        if (m_wasStarted)
            m_patience.Start(m_hWnd, kPatienceMs);
        else
            Finish();
    } else if (m_patience.Expire(id)) {
        Finish();
    }
}

void CWaitDlg::Finish()
{
    // Both timers are stopped because a completion message can arrive while one is running. The
    // IDCANCEL below says nothing about the outcome, as DoModal ignores it.
    m_start.Stop();
    m_patience.Stop();
    EndDialog(m_hWnd, IDCANCEL);
}

bool CWaitDlg::SetSAgentEx()
{
    const CNestLog log(L"CWaitDlg::SetSAgentEx");
    log.Write(L"Mode : %d\n", m_mode);
    if (!m_agent.IsLoaded()) {
        log.Write(L"Call Sdk\n");
        // Modes other than on and off stop here, because the command line would turn them into
        // "Off".
        return (m_mode == kOn || m_mode == kOff) && RunQbapiSetup();
    }
    log.Write(L"Call Agent Control DLL\n");
    const AgentCommand command = m_mode == kOff  ? AgentCommand::Uninstall
                                 : m_mode == kOn ? AgentCommand::InstallAndStart
                                                 : AgentCommand::Install;
    const CAgentCtrl::Dispatch dispatch = m_agent.ExecCommandAsync(command, m_hWnd, m_hWnd ? kAgentDoneMessage : 0);
    log.Write(L"Result : %d\n", dispatch);
    // Any other result counts as not started, so the dialog closes at once instead of waiting.
    return dispatch == CAgentCtrl::Dispatch::OnWorker;
}

bool CWaitDlg::RunQbapiSetup() const
{
    const CString folder =
        CRegistry(HKEY_LOCAL_MACHINE, kQbapiInfoKey).QueryStringValue(L"InstallDir", {}, MAX_PATH * sizeof(wchar_t));
    CommandLine command(JoinPath(folder, L"qbapiset.exe"));
    // The numbers are in hexadecimal: window 0x1234 and WM_USER + 10 give "/Ret=WM:1234;40a". A
    // window handle has only 32 significant bits, so the shortened value still names the window.
    command.Literal(FormatText(L"/Act=Ch /QBP=A:NC /Ret=WM:%x;%x  /Agt=%s", HandleToULong(m_hWnd), kSetupDoneMessage,
                               m_mode == kOn ? L"On" : L"Off"));
    return command.Text().GetLength() < MAX_PATH && ExecCommandLine(command);
}

} // namespace kelv
