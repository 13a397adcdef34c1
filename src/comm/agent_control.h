#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/thread.h"

#include <atomic>
#include <optional>

namespace kelv {

enum class AgentCommand {
    Install = 1,
    InstallAndStart = 2,
    Uninstall = 3,
    InstallStartAndAllow = 4, ///< Also puts the agent on the firewall's allow list.
};

/// The result of a command that could not be run, or that raised an exception in the module.
inline constexpr int kAgentFailed = -1;

/// Installs, starts and removes the status agent, which lets other computers watch a shared printer, through the
/// driver's agent-control module. The destructor waits for a command that is still running.
class CAgentCtrl
{
public:
    enum class Dispatch { NotLoaded = -1, OnWorker = 0, Done = 1 };

    /// False when the driver names no module, or one that lacks an export.
    bool LoadAgentModule(const CString& driverName, const CString& printerName);
    bool IsLoaded() const { return m_loaded; }

    /// What starting or removing the agent answered, else 0. With a window and a message, the window is also posted the
    /// command (wParam) and that result (lParam).
    int ExecCommand(AgentCommand command, HWND window = nullptr, UINT message = 0);
    /// With a window and a message, runs the command on a worker once the last one has ended; without, runs it here.
    Dispatch ExecCommandAsync(AgentCommand command, HWND window, UINT message);

    /// The state that CheckSAgent leaves, whatever it answers; 0 is "not running".
    DWORD AgentState();
    /// Whether the firewall lets the agent through; nothing when the module cannot be asked.
    std::optional<bool> IsAddedAllowList();

private:
    struct EntryPoints
    {
        int (*InstallSAgent)(const wchar_t* name);
        int (*StartSAgent)(const wchar_t* name, int start);
        int (*CheckSAgent)(const wchar_t* name, DWORD* state);
        int (*UninstallSAgent)(const wchar_t* name);
        int (*IsAddedAllowList)(const wchar_t* reserved);
        int (*AddFirewallAllowList)();
    };

    bool LoadModuleOf(const CString& printerName);
    int Run(AgentCommand command);
    template <class Entry, class... Args>
    int Call(Entry* EntryPoints::* entry, Args... args);

    CCriticalSection m_lock; ///< Held around each call into the module, and while the next three change.
    UniqueModule m_module;
    EntryPoints m_entry{};
    CString m_agentName;
    std::atomic<bool> m_loaded = false;
    Thread m_worker;
};

} // namespace kelv
