#include "settings/shared_monitoring.h"

#include "app/resource_module.h"
#include "app/texts.h"
#include "comm/agent_control.h"
#include "comm/check_bid.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "common/user_account.h"
#include "driverinfo/driver_settings.h"
#include "platform/programs.h"
#include "settings/agent_wait_dlg.h"
#include "settings/resource_ids.h"
#include "settings/status_service.h"
#include "status/job_clog_tool.h"

#include <optional>

namespace kelv {
namespace {

using State = StatusService::State;

constexpr StatusService::Kind kServices[] = {StatusService::Kind::PrintMonitor, StatusService::Kind::Communication};

// From this version of the communication module on, a program of the driver switches the agent.
constexpr int kFirstVersionWithProgram = 7;

} // namespace

SharedMonitoring::SharedMonitoring(const PrinterNames& names, HINSTANCE resources, HWND owner)
    : m_names(names), m_resources(resources), m_owner(owner)
{
}

bool SharedMonitoring::IsOn() const
{
    return CCheckBid(m_names.driverName, m_names.printerName).IsRunningAgent();
}

bool SharedMonitoring::IsEnableSharedCheck() const
{
    const CNestLog log(L"CKelvEnvDlg::IsEnableSharedCheck");
    const CString key = KelvDriverKey(m_names.driverName);
    if (key.GetLength() >= MAX_PATH)
        return false;
    if (ReadDriverRegInt(m_names.printerName, key, L"SAgentType") != 0)
        return true;
    log.Write(L"0 == SAgentType\n");
    return false;
}

bool SharedMonitoring::SetupSharedCheck(bool isSmartType) const
{
    if (!CCheckBid(m_names.driverName, m_names.printerName).IsEntryShareProvider())
        return false;
    if (!IsEnableSharedCheck() && isSmartType)
        return false;

    const bool isOn = IsOn();
    for (const StatusService::Kind kind : kServices) {
        const StatusService service(kind, m_names);
        const State state = service.Check();
        const bool isInstalled = state == State::Stopped || state == State::Running;
        if (isOn && state == State::NotInstalled)
            service.Install();
        else if (isOn && isInstalled)
            service.Update();
        else if (isInstalled)
            service.Remove();
    }
    return ChkUserGroup();
}

void SharedMonitoring::Switch(bool on) const
{
    const CNestLog log(L"CKelvEnvDlg::OnOK");
    const int version = GetQbapiVersionByName(m_names.driverName, m_names.printerName);
    log.Write(L"dwQbapiVer = %d\n", version);

    bool isUnderWay = false;
    if (version >= kFirstVersionWithProgram)
        SetSAgent7(on);
    else
        isUnderWay = CWaitDlg(m_names, m_resources, m_owner).Switch(on);

    const bool isOn = IsOn();
    for (const StatusService::Kind kind : kServices) {
        const StatusService service(kind, m_names);
        if (service.Check() == State::NotInstalled) {
            if (isOn || (isUnderWay && on))
                service.Install();
        } else if (!isOn || (isUnderWay && !on)) {
            service.Remove();
        }
    }
}

void SharedMonitoring::SetSAgent7(bool on) const
{
    const CNestLog log(L"CKelvEnvDlg::SetSAgent7");
    const CString program = GetInstalledFilePath(L"K_RMAF", {}, m_names);
    if (program.IsEmpty())
        return;

    const bool addsException = on && AskForFirewallException();
    log.Write(L"bMustRegistFwExp=%d\n", addsException);
    const wchar_t* const option = !on ? L"/SU" : addsException ? L"/SS" : L"/SI";
    const CString parameters =
        FormatText(L"%s /P:%s /D:%s", option, QuoteArgument(m_names.printerName), QuoteArgument(m_names.driverName));
    log.Write(L"FileName=%s, Param=%s\n", program, parameters);

    // Through the shell, which can ask for the rights that the program needs.
    const bool started = CJobClogUtyTool::QoShellExecuteEx(m_owner, program, parameters, false);
    log.Write(L"bRet = %d, GetLastError[%d]\n", started, GetLastError());
}

bool SharedMonitoring::AskForFirewallException() const
{
    const CNestLog log(L"AskForFirewallException");
    const CString question = GetLocalizedString(L"IDS_DAVI_FW_EXCEPTION_MSG");
    const CString title = GetLocalizedString(L"IDS_TITLE");
    log.Write(L"csFwExpMsg=%s\n", question);
    log.Write(L"csFwExpTitle=%s\n", title);
    if (question.IsEmpty())
        return false;

    CAgentCtrl agent;
    agent.LoadAgentModule(m_names.driverName, m_names.printerName);
    if (agent.IsAddedAllowList().value_or(true))
        return false;
    const UINT direction = JudRtlReading() ? MB_RTLREADING | MB_RIGHT : 0;
    return MessageBoxW(m_owner, question, title, MB_YESNO | MB_ICONQUESTION | direction) == IDYES;
}

bool SharedMonitoring::JudRtlReading() const
{
    const CNestLog log(L"CKelvEnvDlg::JudRtlReading\n");
    const std::optional<bool> rightToLeft = DialogReadsRightToLeft(m_resources, IDD_EXTENDED_PREFERENCES);
    if (!rightToLeft)
        return false;
    log.Write(L"CKelvEnvDlg::JudRtlReading() NULL != hResource\n");
    return *rightToLeft;
}

bool SharedMonitoring::IsNwLinkInstalled() const
{
    return CCheckBid(m_names.driverName, m_names.printerName).Kind() == BidModuleKind::Qbapi &&
           CRegistry(HKEY_LOCAL_MACHINE, L"Enum\\Network\\NWLINK").IsOpen();
}

} // namespace kelv
