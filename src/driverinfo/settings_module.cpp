#include "driverinfo/settings_module.h"

#include "platform/guard.h"
#include "platform/module.h"

namespace kelv {
namespace {

constexpr DWORD kNameQuery = 1024;

} // namespace

CDrvSetupModule::CDrvSetupModule(const CString& driverName, const CString& modelId, const CString& printerName,
                                 const CString& portName)
    : m_printerName(printerName),
      m_portName(portName),
      m_module(LoadModule(GetInstallPath({driverName, modelId, printerName}) + L"qoset64.dll"))
{
    m_isLoaded = FindEntries();
}

CDrvSetupModule::~CDrvSetupModule()
{
    DeleteDeviceContext();
    Close();
}

bool CDrvSetupModule::FindEntries()
{
    const auto find = [this](const char* name, auto& entry) { return FindEntry(m_module.Get(), name, entry); };
    void (*uncalled)() = nullptr;
    return find("QODM_OpenW", m_open) && find("QODM_GetDriverInfo", uncalled) &&
           find("QODM_GetCommandLevel", uncalled) && find("QODM_GetRange", uncalled) &&
           find("QODM_GetData", m_getData) && find("QODM_SetData", uncalled) && find("QODM_CreateDC", m_createDC) &&
           find("QODM_ResetDC", uncalled) && find("QODM_DeleteDC", m_deleteDC) &&
           find("QODM_GetDevMode", m_getDevMode) && find("QODM_UpdateDevMode", uncalled) && find("QODM_Close", m_close);
}

int CDrvSetupModule::Open()
{
    if (m_settings && !Close())
        return kUnavailable;
    const int result = CallEntry(kUnavailable, m_open, m_printerName, m_portName, 1, 0, &m_settings);
    if (result != 0)
        m_settings = nullptr;
    return result;
}

bool CDrvSetupModule::Close()
{
    return m_close && (!m_settings || CallEntry(FALSE, m_close, std::exchange(m_settings, nullptr)));
}

HDC CDrvSetupModule::CreateDeviceContext()
{
    if (!m_settings)
        return nullptr;
    DeleteDeviceContext();
    m_deviceContext = CallEntry(nullptr, m_createDC, m_settings);
    return m_deviceContext;
}

bool CDrvSetupModule::DeleteDeviceContext()
{
    return m_deleteDC &&
           (!m_deviceContext || CallEntry(FALSE, m_deleteDC, m_settings, std::exchange(m_deviceContext, nullptr)));
}

int CDrvSetupModule::GetDevMode(DEVMODEW* mode, DWORD* size)
{
    return m_settings ? CallEntry(kUnavailable, m_getDevMode, m_settings, mode, size) : kUnavailable;
}

CString CDrvSetupModule::GetName(SettingsItem item, DWORD value)
{
    if (!m_isLoaded || Open() != 0)
        return {};
    const ScopeExit close([this] { Close(); });

    SettingsDataRequest request{.item = item, .value = value};
    const auto ask = [&] { return CallEntry(kUnavailable, m_getData, m_settings, kNameQuery, &request) == 0; };
    if (!ask())
        return {};
    std::vector<wchar_t> name(request.textBytes / sizeof(wchar_t) + 1);
    request.text = name.data();
    return ask() ? CString::FromField(name.data(), name.size() - 1) : CString();
}

} // namespace kelv
