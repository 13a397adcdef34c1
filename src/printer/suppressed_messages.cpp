/*
 * Sets and tests single bits of one DWORD in the driver's key under the current user's hive.
 * Setting a bit reads the value, adds the bit and writes the result back, with a missing value
 * read as 0. The caller's choice of SuppressionKey decides whether the key is made at once or only
 * after a failed open.
 */
#include "printer/suppressed_messages.h"

#include "common/trace_log.h"

namespace kelv {
namespace {

constexpr wchar_t kFlags[] = L"MESDLG_FLAG";

CString KeyOf(const CString& driverName)
{
    return L"Software\\NORVO\\PRINTER\\" + driverName;
}

} // namespace

void SuppressMessage(const CString& driverName, SuppressibleMessage message, SuppressionKey how, const CNestLog* log)
{
    constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
    const auto trace = [log](const wchar_t* format, auto... arguments) {
        if (log)
            log->Write(format, arguments...);
    };
    const DWORD bit = static_cast<DWORD>(message);
    if (how == SuppressionKey::OpenOrCreate) {
        CRegistry key(HKEY_CURRENT_USER, KeyOf(driverName), CRegistry::Mode::Create, kAccess);
        // With Postcard (0x400000) stored, adding PaperJam (0x800000) writes 0xC00000.
        key.SetDWORDValue(kFlags, key.QueryDWORDValue(kFlags, 0) | bit);
        return;
    }

    CRegistry key;
    if (key.Open(HKEY_CURRENT_USER, KeyOf(driverName), kAccess)) {
        key.SetDWORDValue(kFlags, key.QueryDWORDValue(kFlags, 0) | bit);
        return;
    }
    // GetLastError() is evaluated before the lambda runs, so writing the log cannot change the
    // reported code.
    trace(L"open error , GetLastError()=[%d]\r\n", GetLastError());
    // A key that another program has made meanwhile is left alone.
    if (!key.Create(HKEY_CURRENT_USER, KeyOf(driverName), kAccess))
        return;
    if (how == SuppressionKey::OpenElseNewTracingTheTest)
        trace(L"if (FALSE != RegDat.IsOpen() )\r\n");
    // A key just made has no flags yet, so the default of 0 leaves the new bit alone.
    DWORD flags = key.QueryDWORDValue(kFlags, 0);
    trace(L"read dwValue=[%d] , GetLastError()=[%d]\r\n", flags, GetLastError());
    flags |= bit;
    key.SetDWORDValue(kFlags, flags);
    trace(L"set dwValue=[%d] , GetLastError()=[%d]\r\n", flags, GetLastError());
}

bool IsMessageSuppressed(const CString& driverName, SuppressibleMessage message)
{
    const CRegistry key(HKEY_CURRENT_USER, KeyOf(driverName));
    return (key.QueryDWORDValue(kFlags, 0) & static_cast<DWORD>(message)) != 0;
}

} // namespace kelv
