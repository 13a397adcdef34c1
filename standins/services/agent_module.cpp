// The driver's agent-control module.
#include "standins/services/status_agent.h"

using namespace standin::status_agent;

namespace {

template <class Work>
int Serve(const wchar_t* function, const wchar_t* agentName, Work work)
{
    if (const auto injected = BeginCall(function, agentName))
        return *injected;
    work();
    return 0;
}

} // namespace

extern "C" {

int InstallSAgent(const wchar_t* name)
{
    return BeginCall(L"InstallSAgent", name).value_or(0);
}

int StartSAgent(const wchar_t* name, int start)
{
    return Serve(L"StartSAgent", name, [&] { SetState(start); });
}

int CheckSAgent(const wchar_t* name, DWORD* state)
{
    return Serve(L"CheckSAgent", name, [&] { *state = static_cast<DWORD>(State()); });
}

int UninstallSAgent(const wchar_t* name)
{
    return Serve(L"UninstallSAgent", name, [] { SetState(0); });
}

int IsAddedAllowList(const wchar_t*)
{
    return BeginCall(L"IsAddedAllowList").value_or(IsOnAllowList());
}

int AddFirewallAllowList()
{
    return Serve(L"AddFirewallAllowList", nullptr, [] { SetOnAllowList(true); });
}

} // extern "C"
