// Registry calls that go straight to the driver's registry-access module, whether or not redirection is on, and to
// Windows only where that is too old for the module. They give Win32 results; one that lacks an argument does nothing
// and gives 0.
#pragma once

#include "platform/byte_reader.h"

#include <windows.h>

namespace kelv {

bool IsNt5OrLater();

LSTATUS BrsRegOpenKey(HKEY key, const wchar_t* subKey, REGSAM access, HKEY* result);
// Always with KEY_ALL_ACCESS.
LSTATUS BrsRegCreateKey(HKEY key, const wchar_t* subKey, HKEY* result, DWORD* disposition = nullptr);
LSTATUS BrsRegQueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data, DWORD* size);
LSTATUS BrsRegSetValue(HKEY key, const wchar_t* name, DWORD type, ByteSpan data);
LSTATUS BrsRegCloseKey(HKEY key);

} // namespace kelv
