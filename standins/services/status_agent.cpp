#include "standins/services/status_agent.h"

namespace standin::status_agent {
namespace {

Store Agent()
{
    return Store(L"StatusAgent");
}

} // namespace

void SetState(int state)
{
    Agent().SetNumber(L"State", state);
}

int State()
{
    return Agent().Number(L"State");
}

void SetOnAllowList(bool allowed)
{
    Agent().SetNumber(L"Allowed", allowed);
}

bool IsOnAllowList()
{
    return Agent().Number(L"Allowed") != 0;
}

void InjectResult(const CString& function, int result)
{
    Agent().Child(L"Results").SetNumber(function, result);
}

std::vector<CString> Calls()
{
    return Agent().Lines(L"Calls");
}

std::optional<int> BeginCall(const CString& function, const CString& agentName)
{
    Agent().Record(L"Calls", function + L"(" + agentName + L")");
    const Store results = Agent().Child(L"Results");
    return results.Has(function) ? std::optional(results.Number(function)) : std::nullopt;
}

} // namespace standin::status_agent
