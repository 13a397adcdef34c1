#include "comm/agent_control.h"

#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/vif_file.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"

namespace kelv {
namespace {

CString AgentModuleName(const CString& printerName)
{
    const CString vifFile = GetPrinterVifFileName(printerName);
    for (const wchar_t* section : {kVifCommonSection, kVifUserModeSection}) {
        const CString name = ReadIniString(vifFile, section, L"QBPShareDLL", {}, MAX_PATH + 1);
        if (!name.IsEmpty())
            return name.GetLength() < MAX_PATH ? name : CString();
    }
    return {};
}

} // namespace

bool CAgentCtrl::LoadAgentModule(const CString& driverName, const CString& printerName)
{
    const CriticalSectionLock lock(m_lock);
    if (!m_module) {
        const bool named = KelvDriverKey(driverName).GetLength() < MAX_PATH && !printerName.IsEmpty();
        if (!named || !LoadModuleOf(printerName))
            return false;
    }
    m_agentName = driverName;
    m_loaded = true;
    return true;
}

bool CAgentCtrl::LoadModuleOf(const CString& printerName)
{
    UniqueModule module = LoadModule(AgentModuleName(printerName));
    EntryPoints entry{};
    const bool complete = FindEntry(module.Get(), "InstallSAgent", entry.InstallSAgent) &&
                          FindEntry(module.Get(), "StartSAgent", entry.StartSAgent) &&
                          FindEntry(module.Get(), "CheckSAgent", entry.CheckSAgent) &&
                          FindEntry(module.Get(), "UninstallSAgent", entry.UninstallSAgent) &&
                          FindEntry(module.Get(), "IsAddedAllowList", entry.IsAddedAllowList) &&
                          FindEntry(module.Get(), "AddFirewallAllowList", entry.AddFirewallAllowList);
    if (complete) {
        m_module = std::move(module);
        m_entry = entry;
    }
    return complete;
}

/// Passes the agent's name, then `args`.
template <class Entry, class... Args>
int CAgentCtrl::Call(Entry* EntryPoints::* entry, Args... args)
{
    const CriticalSectionLock lock(m_lock);
    return CallEntry(kAgentFailed, m_entry.*entry, m_agentName.GetString(), args...);
}

int CAgentCtrl::Run(AgentCommand command)
{
    if (command == AgentCommand::Uninstall)
        return Call(&EntryPoints::UninstallSAgent);

    const bool allows = command == AgentCommand::InstallStartAndAllow;
    const bool starts = allows || command == AgentCommand::InstallAndStart;
    if (starts || command == AgentCommand::Install)
        Call(&EntryPoints::InstallSAgent);

    DWORD state = 0;
    if (!starts || Call(&EntryPoints::CheckSAgent, &state) != 0)
        return 0;
    const int result = state == 0 ? Call(&EntryPoints::StartSAgent, 1) : 0;
    if (allows) {
        const CriticalSectionLock lock(m_lock);
        CallEntry(kAgentFailed, m_entry.AddFirewallAllowList);
    }
    return result;
}

int CAgentCtrl::ExecCommand(AgentCommand command, HWND window, UINT message)
{
    const int result = Run(command);
    if (window && message)
        PostMessageW(window, message, static_cast<WPARAM>(command), result);
    return result;
}

CAgentCtrl::Dispatch CAgentCtrl::ExecCommandAsync(AgentCommand command, HWND window, UINT message)
{
    if (!m_loaded)
        return Dispatch::NotLoaded;
    if (!window || !message) {
        ExecCommand(command);
        return Dispatch::Done;
    }

    const auto work = [=, this] { ExecCommand(command, window, message); };
    // The window waits for the result, also when no thread can be had.
    if (!m_worker.Start(work))
        work();
    return Dispatch::OnWorker;
}

DWORD CAgentCtrl::AgentState()
{
    DWORD state = 0;
    Call(&EntryPoints::CheckSAgent, &state);
    return state;
}

std::optional<bool> CAgentCtrl::IsAddedAllowList()
{
    const CriticalSectionLock lock(m_lock);
    if (!m_loaded)
        return std::nullopt;
    // Only the low byte of the answer is set.
    return GuardForeignCall(std::nullopt,
                            [this] { return std::optional(LOBYTE(m_entry.IsAddedAllowList(nullptr)) != 0); });
}

} // namespace kelv
