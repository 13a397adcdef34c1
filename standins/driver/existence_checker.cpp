// The driver's existence checker. It knows every printer whose name begins with "Norvo".
#include <windows.h>

#include <algorithm>
#include <string_view>

extern "C" int WINAPI TDX_GetInfoW(const wchar_t* printer, const wchar_t*, DWORD kind, wchar_t* buffer, DWORD* size)
{
    constexpr DWORD kCommModuleName = 3;
    constexpr wchar_t kName[] = L"K_COMM.DLL";
    if (kind != kCommModuleName || !std::wstring_view(printer).starts_with(L"Norvo"))
        return 0;
    const bool fits = buffer && *size >= sizeof kName;
    *size = sizeof kName;
    if (fits)
        std::ranges::copy(kName, buffer);
    return fits;
}
