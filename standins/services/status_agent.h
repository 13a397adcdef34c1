// The status agent behind the driver's agent-control module. It starts stopped and off the firewall's allow list.
#pragma once

#include "standins/state/store.h"

namespace standin::status_agent {

inline constexpr wchar_t kModuleFile[] = L"QBSHARE.DLL";

/// What CheckSAgent reports; 0 is stopped, and StartSAgent makes it 1.
void SetState(int state);
int State();

void SetOnAllowList(bool allowed);
bool IsOnAllowList();

/// Makes an export, such as L"StartSAgent", answer `result` and do nothing.
void InjectResult(const CString& function, int result);

/// The calls so far, such as "StartSAgent(Norvo Jet 400 Series)".
std::vector<CString> Calls();

/// For the module: notes a call, and gives its injected result.
std::optional<int> BeginCall(const CString& function, const CString& agentName = {});

} // namespace standin::status_agent
