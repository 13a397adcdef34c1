#pragma once

#include "common/registry.h"

namespace kelv {

// What the name names by which the driver's registry-access module is found.
enum class RedirectBy { PrinterName = 1, DriverName = 2 };

enum class RedirectResult {
    Failed = -1,      // no module: callers skip their work on machine-wide values
    SystemTooOld = 0, // callers go on, with the Win32 registry
    On = 1,
};

// A machine-wide registry key. While redirection is on, it lives in the
// driver's registry-access module; otherwise in the Win32 registry. Redirection
// must not be switched while a key is open.
class QOAUDFRegistry : public CRegistry
{
public:
    QOAUDFRegistry();
    // The arguments are those of CRegistry.
    QOAUDFRegistry(HKEY root, const CString& subKey, Mode mode = Mode::Open, REGSAM access = 0);

    // Turns redirection on until Close. For the length of one call, use
    // ScopedRedirection instead. The first module that is loaded serves every
    // printer.
    static RedirectResult Initialize(RedirectBy by, const CString& name);
    // Turns redirection off and unloads the module, whoever still needs it. It
    // closes no key: see CloseKey.
    static void Close();
    static bool IsRedirecting();

    // Opens a key under HKEY_LOCAL_MACHINE; an access of 0 is KEY_READ.
    bool Open(const CString& subKey, REGSAM access = 0);
    void CloseKey();

    CString FirstSubKey() const { return EnumSubKeys(0); }
    bool DeleteBrsFileName() { return DeleteValue(L"BRSFileName"); }
    DWORD QueryCheckProxySetting() const { return QueryDWORDValue(L"CheckProxySetting"); }
};

// A key of the driver's registry-access module whether or not redirection is on, and of the Win32 registry only where
// the system is too old for the module. Without a loaded module nothing opens.
class ModuleRegistry : public CRegistry
{
public:
    // The arguments are those of CRegistry.
    ModuleRegistry(HKEY root, const CString& subKey, Mode mode = Mode::Open, REGSAM access = 0);

private:
    static const RegistryFunctions& Functions();
};

// Turns redirection on, and off again at the end of the scope unless somebody
// else has it on as well. Declare it before the keys that it serves.
class ScopedRedirection
{
public:
    ScopedRedirection(RedirectBy by, const CString& name);
    ~ScopedRedirection();
    ScopedRedirection(const ScopedRedirection&) = delete;
    ScopedRedirection& operator=(const ScopedRedirection&) = delete;

    RedirectResult Result() const { return m_result; }
    bool Failed() const { return m_result == RedirectResult::Failed; }

private:
    RedirectResult m_result;
};

} // namespace kelv
