#include "brs/registry_calls.h"

#include "driverinfo/audf.h"

namespace kelv {

bool IsNt5OrLater()
{
    return AudfIsSupportedOS();
}

LSTATUS BrsRegOpenKey(HKEY key, const wchar_t* subKey, REGSAM access, HKEY* result)
{
    if (!key || !subKey || access == 0 || !result)
        return ERROR_SUCCESS;
    return (IsNt5OrLater() ? AudfRegOpenKeyExW : RegOpenKeyExW)(key, subKey, 0, access, result);
}

LSTATUS BrsRegCreateKey(HKEY key, const wchar_t* subKey, HKEY* result, DWORD* disposition)
{
    if (!key || !subKey || !result)
        return ERROR_SUCCESS;
    DWORD unwanted = 0;
    const auto create = IsNt5OrLater() ? AudfRegCreateKeyExW : RegCreateKeyExW;
    return create(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                  disposition ? disposition : &unwanted);
}

LSTATUS BrsRegQueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (!key || !name || !size)
        return ERROR_SUCCESS;
    return (IsNt5OrLater() ? AudfRegQueryValueExW : RegQueryValueExW)(key, name, nullptr, type, data, size);
}

LSTATUS BrsRegSetValue(HKEY key, const wchar_t* name, DWORD type, ByteSpan data)
{
    if (!key || !name)
        return ERROR_SUCCESS;
    const auto set = IsNt5OrLater() ? AudfRegSetValueExW : RegSetValueExW;
    return set(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

LSTATUS BrsRegCloseKey(HKEY key)
{
    return key ? (IsNt5OrLater() ? AudfRegCloseKey : RegCloseKey)(key) : ERROR_SUCCESS;
}

} // namespace kelv
