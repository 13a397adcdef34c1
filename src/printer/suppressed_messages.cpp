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

void SuppressMessage(const CString& driverName, SuppressibleMessage message, CRegistry::Mode mode)
{
    const CNestLog log(L"SuppressMessage");
    CRegistry key(HKEY_CURRENT_USER, KeyOf(driverName), mode, KEY_READ | KEY_WRITE);
    if (!key.IsOpen()) {
        log.Write(L"open error , GetLastError()=[%d]\r\n", GetLastError());
        return;
    }
    DWORD flags = key.QueryDWORDValue(kFlags, 0);
    log.Write(L"read dwValue=[%d] , GetLastError()=[%d]\r\n", flags, GetLastError());
    flags |= static_cast<DWORD>(message);
    key.SetDWORDValue(kFlags, flags);
    log.Write(L"set dwValue=[%d] , GetLastError()=[%d]\r\n", flags, GetLastError());
}

bool IsMessageSuppressed(const CString& driverName, SuppressibleMessage message)
{
    const CRegistry key(HKEY_CURRENT_USER, KeyOf(driverName));
    return (key.QueryDWORDValue(kFlags, 0) & static_cast<DWORD>(message)) != 0;
}

} // namespace kelv
