#include "common/internet.h"

#include "platform/module.h"

namespace kelv {
namespace {

bool QueryInternetConnectedState()
{
    const UniqueModule module = LoadSystemModule(L"WININET.DLL");
    BOOL(WINAPI * getState)(DWORD * flags, DWORD reserved) = nullptr;
    DWORD flags = 0;
    return FindEntry(module.Get(), "InternetGetConnectedState", getState) && getState(&flags, 0);
}

} // namespace

bool IsInternetConnected()
{
    constexpr int kAttempts = 2;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (QueryInternetConnectedState())
            return true;
    }
    return false;
}

} // namespace kelv
