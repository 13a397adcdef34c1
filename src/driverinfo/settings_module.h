#pragma once

#include "driverinfo/driver_module_interfaces.h"
#include "driverinfo/install_paths.h"
#include "platform/handles.h"

namespace kelv {

// The driver's settings module, which names the paper sizes, sources and media that a printer reports by number.
class CDrvSetupModule : Pinned
{
public:
    static constexpr int kUnavailable = -7;

    CDrvSetupModule(const CString& driverName, const CString& modelId, const CString& printerName,
                    const CString& portName);
    ~CDrvSetupModule();

    bool IsLoaded() const { return m_isLoaded; }

    // Each is empty when the module is missing or does not know the value.
    CString GetPaperSizeString(DWORD value) { return GetName(SettingsItem::PaperSize, value); }
    CString GetPaperSourceString(DWORD value) { return GetName(SettingsItem::PaperSource, value); }
    CString GetMediaString(DWORD value) { return GetName(SettingsItem::Media, value); }

    // A settings handle, which the names do without: 0 when it is open, else the module's code or kUnavailable.
    int Open();
    bool Close();
    // These need the handle. The device context belongs to this object.
    HDC CreateDeviceContext();
    bool DeleteDeviceContext();
    int GetDevMode(DEVMODEW* mode, DWORD* size);

private:
    bool FindEntries();
    CString GetName(SettingsItem item, DWORD value);

    CString m_printerName;
    CString m_portName;
    UniqueModule m_module;
    bool m_isLoaded = false;
    HANDLE m_settings = nullptr;
    HDC m_deviceContext = nullptr;

    int (*m_open)(const wchar_t* printer, const wchar_t* port, int, int, HANDLE* settings) = nullptr;
    int (*m_getData)(HANDLE, DWORD, SettingsDataRequest*) = nullptr;
    HDC (*m_createDC)(HANDLE) = nullptr;
    BOOL (*m_deleteDC)(HANDLE, HDC) = nullptr;
    int (*m_getDevMode)(HANDLE, DEVMODEW*, DWORD*) = nullptr;
    BOOL (*m_close)(HANDLE) = nullptr;
};

} // namespace kelv
