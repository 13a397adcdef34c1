// The driver's registry-access module. It keeps HKEY_LOCAL_MACHINE under a key
// of the current user (RedirectedKey) and leaves everything else to the real
// registry; registry_access.def gives the entries their ordinals.

#include "standins/driver/driver_package.h"

#include <windows.h>

namespace {

struct Location
{
    HKEY root;
    std::wstring path;
};

Location Redirect(HKEY key, const wchar_t* subKey)
{
    const std::wstring path = subKey ? subKey : L"";
    if (key == HKEY_LOCAL_MACHINE)
        return {HKEY_CURRENT_USER, standin::RedirectedKey(path)};
    return {key, path};
}

bool RefusesOptions(DWORD options)
{
    return (options & REG_OPTION_OPEN_LINK) != 0 && standin::RegistryAccessRefusesOpenLink();
}

} // namespace

extern "C" {

LSTATUS WINAPI CreateKey(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* keyClass, DWORD options,
                         REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition)
{
    if (RefusesOptions(options))
        return ERROR_INVALID_PARAMETER;
    const Location at = Redirect(key, subKey);
    return RegCreateKeyExW(at.root, at.path.c_str(), reserved, keyClass, options, access, security, result,
                           disposition);
}

LSTATUS WINAPI OpenKey(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result)
{
    if (RefusesOptions(options))
        return ERROR_INVALID_PARAMETER;
    const Location at = Redirect(key, subKey);
    return RegOpenKeyExW(at.root, at.path.c_str(), options, access, result);
}

LSTATUS WINAPI DeleteKey(HKEY key, const wchar_t* subKey)
{
    const Location at = Redirect(key, subKey);
    return RegDeleteKeyW(at.root, at.path.c_str());
}

// Only its shape is known. The answer lets a test see that the call arrived.
int WINAPI Entry20(DWORD value, void*, void*)
{
    return static_cast<int>(value);
}

} // extern "C"
