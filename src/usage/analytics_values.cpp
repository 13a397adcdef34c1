/*
 * Gives the analytics sender its stored state and its facts about the system. The date of the last
 * hit and the proxy that worked lie under one key, which GetPrinterRegBaseKey builds from the
 * application's driver and printer names, so these must be set before any of the functions that
 * use it. IsGALogSendDue rests on the stored date. Nothing is cached here: each call asks the
 * registry or the system anew.
 */
#include "usage/analytics_values.h"

#include "app/application.h"
#include "common/os_version.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "links/registered_links.h"

#include <rpc.h>

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kSendDateValue[] = L"GALogSendDate";
constexpr wchar_t kProxyValue[] = L"ProxySetting";
constexpr DWORD kLongestTextBytes = MAX_PATH * sizeof(wchar_t);
// Bytes, not characters: a stored proxy of 130 characters or more, its terminating zero counted, reads as none.
constexpr DWORD kLongestProxyBytes = MAX_PATH;

// Of a list such as "http=a:80;https=b:443": the first for https, or else the last for http.
CString ChooseProxy(const CString& servers)
{
    const CString secure = L"https=";
    const CString plain = L"http=";
    CString chosen;
    for (const CString& server : servers.Split(L';')) {
        if (server.StartsWith(secure))
            return server.Mid(secure.GetLength());
        if (server.StartsWith(plain))
            chosen = server.Mid(plain.GetLength());
    }
    return chosen;
}

CString WithScheme(const CString& proxy)
{
    return proxy.IsEmpty() || proxy.Contains(L"://") ? proxy : CString(L"http://") + proxy;
}

} // namespace

CString GetPrinterRegBaseKey()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    return MachineKey(printer.driverName, printer.printerName);
}

std::optional<std::int64_t> GetPrevGALogSendDate()
{
    const CNestLog log(L"Global Proc GetPrevGALogSendDate() start\r\n");
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey(), CRegistry::Mode::Create, KEY_READ);
    std::int64_t time = 0;
    // A value of any size but 8 bytes counts as no date, and so makes a send due.
    if (key.GetValueSize(kSendDateValue) != sizeof time || !key.QueryValue(&time, sizeof time, kSendDateValue))
        return std::nullopt;
    return time;
}

void SetPrevGALogSendDate()
{
    const CNestLog log(L"Global Proc SetPrevGALogSendDate() start\r\n");
    const std::int64_t now = std::time(nullptr);
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey(), CRegistry::Mode::Create, KEY_WRITE)
        .SetBinaryValue(kSendDateValue, BytesOf(now));
}

// The times are compared in full. A difference cut to 32 bits would wrap round for a send more than 2^31 seconds
// before, or for a stored date that is garbage, and so would hold back the next send for good.
bool IsGALogSendDue(std::int64_t now)
{
    // 604800 seconds. With `now` at 1000000 the limit is 395200: a hit sent at 395199 makes the
    // next one due, one sent at 395200 does not yet.
    constexpr std::int64_t kSevenDays = std::int64_t{7} * 24 * 60 * 60;
    const auto previous = GetPrevGALogSendDate();
    return !previous || *previous < now - kSevenDays;
}

DWORD GetCXGAAccepted()
{
    QOAUDFRegistry key;
    OpenMachineKeyInEitherView(key, L"Software\\NORVO\\CXGA");
    return key.QueryDWORDValue(L"Accepted", 0);
}

CString GetOSName()
{
    // Newest first, because the search stops at the first row that the system reaches: Windows 10
    // is also at least Windows 7, and in the opposite order would be named "WinXP". A system newer
    // than the first row is named "Win10".
    constexpr std::pair<OsKind, const wchar_t*> kNames[] = {
        {OsKind::Windows10, L"Win10"}, {OsKind::Windows8, L"Win8"},   {OsKind::Windows7Workstation, L"Win7"},
        {OsKind::Vista, L"WinVista"},  {OsKind::WindowsXP, L"WinXP"},
    };
    const auto name = std::ranges::find_if(kNames, [](const auto& row) { return IsOsAtLeast(row.first); });
    return CString(name == std::end(kNames) ? L"Unknown" : name->second) + L"x64";
}

CString GetUUIDText()
{
    UUID id{};
    UuidCreate(&id);
    // The fixed widths keep leading zeros: a Data1 of 0x1A gives "0000001A". 8, 4 and 4 digits,
    // and then two for each of 8 bytes, make 32.
    CString text = FormatText(L"%08X%04X%04X", id.Data1, id.Data2, id.Data3);
    for (const std::uint8_t byte : id.Data4)
        text += FormatText(L"%02X", byte);
    return text;
}

UserProxy GetIEProxySetting()
{
    const CRegistry key(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    // A fixed server that is switched on takes precedence: the script is then not looked at, even
    // if the list yields no address.
    if (key.QueryDWORDValue(L"ProxyEnable") == 1) {
        const CString servers = key.QueryStringValue(L"ProxyServer", {}, kLongestTextBytes);
        return {.kind = UserProxy::Kind::Server, .address = WithScheme(ChooseProxy(servers))};
    }
    const CString script = key.QueryStringValue(L"AutoConfigURL", {}, kLongestTextBytes);
    return {.kind = script.IsEmpty() ? UserProxy::Kind::None : UserProxy::Kind::Script, .address = script};
}

void SetProxySettingToReg(const CString& proxy)
{
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey(), CRegistry::Mode::Open, KEY_WRITE)
        .SetStringValue(kProxyValue, proxy);
}

CString GetProxySettingFromReg()
{
    return QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey())
        .QueryStringValue(kProxyValue, {}, kLongestProxyBytes);
}

} // namespace kelv
