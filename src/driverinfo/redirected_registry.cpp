#include "driverinfo/redirected_registry.h"

#include "common/system.h"
#include "driverinfo/audf.h"

#include <atomic>
#include <mutex>

namespace kelv {
namespace {

// The module's interface deletes a key only by a name below a handle, so a key is deleted on its own handle by that
// handle and a null name. The library deletes so only keys that it reached as themselves or that its own create just
// made, a target made through a link among them: none is a link or can become one, whatever values it is given later.
// That the module's delete then takes the handle's own key is the module's to keep.
LSTATUS WINAPI DeleteModuleKey(HKEY key)
{
    return AudfRegDeleteKeyW(key, nullptr);
}

constexpr RegistryFunctions kModuleFunctions{
    .openKey = AudfRegOpenKeyExW,
    .createKey = AudfRegCreateKeyExW,
    .closeKey = AudfRegCloseKey,
    .deleteKey = AudfRegDeleteKeyW,
    .deleteOpenKey = DeleteModuleKey,
    .enumKey = AudfRegEnumKeyExW,
    .queryInfoKey = AudfRegQueryInfoKeyW,
    .enumValue = AudfRegEnumValueW,
    .queryValue = AudfRegQueryValueExW,
    .setValue = AudfRegSetValueExW,
    .deleteValue = AudfRegDeleteValueW,
    .mayHoldUsersKeys = true,
};

// The switch, and who needs it to stay on.
constinit struct
{
    std::mutex lock;
    std::atomic<bool> isOn = false;
    bool isOnUntilClose = false;
    int scopes = 0;
} g_redirection;

const RegistryFunctions& CurrentFunctions()
{
    return g_redirection.isOn ? kModuleFunctions : WindowsRegistry();
}

RedirectResult TurnOn(RedirectBy by, const CString& name)
{
    if (g_redirection.isOn)
        return RedirectResult::On;
    if (!IsWindowsXPOrGreater())
        return RedirectResult::SystemTooOld;
    g_redirection.isOn = by == RedirectBy::PrinterName
                             ? AudfInit(name.GetString())
                             : by == RedirectBy::DriverName && AudfInitForDriver(name.GetString());
    return g_redirection.isOn ? RedirectResult::On : RedirectResult::Failed;
}

void TurnOff()
{
    g_redirection.isOnUntilClose = false;
    if (g_redirection.isOn.exchange(false))
        AudfTerm();
}

} // namespace

QOAUDFRegistry::QOAUDFRegistry() : CRegistry(CurrentFunctions) {}

QOAUDFRegistry::QOAUDFRegistry(HKEY root, const CString& subKey, Mode mode, REGSAM access)
    : CRegistry(CurrentFunctions, root, subKey, mode, access)
{
}

RedirectResult QOAUDFRegistry::Initialize(RedirectBy by, const CString& name)
{
    const std::lock_guard held(g_redirection.lock);
    const RedirectResult result = TurnOn(by, name);
    g_redirection.isOnUntilClose = result == RedirectResult::On;
    return result;
}

void QOAUDFRegistry::Close()
{
    const std::lock_guard held(g_redirection.lock);
    TurnOff();
}

bool QOAUDFRegistry::IsRedirecting()
{
    return g_redirection.isOn;
}

bool QOAUDFRegistry::Open(const CString& subKey, REGSAM access)
{
    return CRegistry::Open(HKEY_LOCAL_MACHINE, subKey, access);
}

void QOAUDFRegistry::CloseKey()
{
    CRegistry::Close();
}

const RegistryFunctions& ModuleRegistry::Functions()
{
    return AudfIsSupportedOS() ? kModuleFunctions : WindowsRegistry();
}

ModuleRegistry::ModuleRegistry(HKEY root, const CString& subKey, Mode mode, REGSAM access)
    : CRegistry(Functions, root, subKey, mode, access)
{
}

ScopedRedirection::ScopedRedirection(RedirectBy by, const CString& name)
{
    const std::lock_guard held(g_redirection.lock);
    m_result = TurnOn(by, name);
    if (m_result == RedirectResult::On)
        ++g_redirection.scopes;
}

ScopedRedirection::~ScopedRedirection()
{
    const std::lock_guard held(g_redirection.lock);
    if (m_result == RedirectResult::On && --g_redirection.scopes == 0 && !g_redirection.isOnUntilClose)
        TurnOff();
}

} // namespace kelv
