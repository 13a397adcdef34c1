/*
 * Maps each OsKind to the lowest Windows version that satisfies it. The enumerators' own numbers
 * do not follow the order of the versions and cannot be compared instead: Windows8 is 4,
 * Windows7Workstation 6.
 */
#include "common/os_version.h"

#include "common/system.h"

namespace kelv {
namespace {

bool IsWorkstation()
{
    OSVERSIONINFOEXW version{.dwOSVersionInfoSize = sizeof version, .wProductType = VER_NT_WORKSTATION};
    return VerifyVersionInfoW(&version, VER_PRODUCT_TYPE, VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL)) != FALSE;
}

} // namespace

bool IsOsAtLeast(OsKind kind)
{
    switch (kind) {
    case OsKind::Windows2000:
        return IsWindowsVersionAtLeast(5, 0);
    case OsKind::WindowsXP:
        return IsWindowsVersionAtLeast(5, 1);
    case OsKind::Vista:
        return IsWindowsVersionAtLeast(6, 0);
    case OsKind::Windows8:
        return IsWindowsVersionAtLeast(6, 2);
    case OsKind::Windows7Workstation:
        // Also true on later client systems, such as Windows 10, but false on servers.
        return IsWindowsVersionAtLeast(6, 1) && IsWorkstation();
    case OsKind::Windows10:
        return IsWindowsVersionAtLeast(10, 0);
    }
    return false;
}

} // namespace kelv
