#pragma once

#include <windows.h>

// The client of the driver's registry-access module ("AUDF"), which holds the driver's machine-wide values in place of
// the registry. The first module that is loaded serves the whole process until AudfTerm. Nothing here takes a lock:
// the library switches it only through QOAUDFRegistry.
namespace kelv {

// The answer of every registry operation while the module is not loaded or lacks an entry.
inline constexpr LSTATUS kAudfUnavailable = ERROR_INVALID_ACCESS;

bool AudfIsSupportedOS();

// Each takes a wide (wchar_t) or an ANSI (char) text, and is true when a module is loaded afterwards, even one that
// lacks entries. A null text gives false.
template <class Char>
bool AudfInit(const Char* printerName);
template <class Char>
bool AudfInitForDriver(const Char* driverName);
template <class Char>
bool AudfInitForDataFile(const Char* vifFile);
template <class Char>
bool AudfInitFromPath(const Char* modulePath);
void AudfTerm();

// Like their Win32 namesakes. An empty subkey name reaches the module as null.
LSTATUS WINAPI AudfRegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* keyClass, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LSTATUS WINAPI AudfRegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS WINAPI AudfRegDeleteKeyW(HKEY key, const wchar_t* subKey);
LSTATUS WINAPI AudfRegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                                 wchar_t* keyClass, DWORD* classLength, FILETIME* lastWrite);
LSTATUS WINAPI AudfRegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                                    DWORD* size);
LSTATUS WINAPI AudfRegDeleteValueW(HKEY key, const wchar_t* name);
LSTATUS WINAPI AudfRegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD size);
LSTATUS WINAPI AudfRegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved, DWORD* type,
                                 BYTE* data, DWORD* size);
LSTATUS WINAPI AudfRegQueryInfoKeyW(HKEY key, wchar_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                                    DWORD* longestSubKey, DWORD* longestClass, DWORD* values, DWORD* longestName,
                                    DWORD* largestData, DWORD* securitySize, FILETIME* lastWrite);
LSTATUS WINAPI AudfRegCloseKey(HKEY key);

// The module's ordinal 20, of which only the shape is known. -1 when it is not there.
int AudfCallEntry20(DWORD value, void* first, void* second);

} // namespace kelv
