/*
 * Sends hits over WinHTTP as POST requests without a body, and finds out whether the printer's
 * traffic needs a proxy. Send opens a session, splits the address, connects and posts, giving up
 * at the first step that fails. CheckConnectionServer calls Send without naming a proxy and, if
 * that fails, again with the one that FindUserProxy reports. What worked is kept in the registry,
 * where later calls of Send find the proxy.
 */
#include "usage/analytics_http.h"

#include "common/trace_log.h"
#include "common/web_url.h"
#include "driverinfo/redirected_registry.h"
#include "usage/analytics_values.h"

#include <winhttp.h>

namespace kelv::analytics {
namespace {

using InternetHandle = Unique<HINTERNET, WinHttpCloseHandle>;

// Traces a step that has failed, and passes its result on.
template <typename Result>
Result Checked(const CNestLog& log, const wchar_t* step, Result result)
{
    // Serves a BOOL, a handle and an optional alike. An optional that holds an empty string counts
    // as a success.
    if (!result)
        log.Write(L"%s fail\r\n", step);
    return result;
}

InternetHandle OpenSession(const CNestLog& log, const wchar_t* proxyName)
{
    // The default proxy is WinHTTP's own machine setting, not the user's Internet Options, which
    // GetIEProxySetting reads separately.
    const DWORD access = proxyName ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
    InternetHandle session(Checked(log, L"WinHttpOpen", WinHttpOpen(kUserAgent, access, proxyName, nullptr, 0)));
    // A session whose timeouts cannot be set is given up, rather than left to wait for as long as
    // the system's defaults allow.
    if (session &&
        !Checked(log, L"WinHttpSetTimeouts",
                 WinHttpSetTimeouts(session.Get(), kWebTimeoutMs, kWebTimeoutMs, kWebTimeoutMs, kWebTimeoutMs)))
        session.Reset();
    return session;
}

std::optional<Url> Crack(const CNestLog& log, const CString& address)
{
    return Checked(log, L"WinHttpCrackUrl", CrackUrl(address));
}

InternetHandle OpenSessionThrough(const CNestLog& log, const CString& proxy)
{
    log.Write(proxy.IsEmpty() ? L"ProxySetting not exist\r\n" : L"ProxySetting exist\r\n");
    if (proxy.IsEmpty())
        return OpenSession(log, nullptr);
    const auto url = Crack(log, proxy);
    // A proxy that cannot be split gives no session at all, not one without the proxy.
    return url ? OpenSession(log, url->fromHost) : InternetHandle();
}

bool Post(const CNestLog& log, HINTERNET connection, const Url& url)
{
    const InternetHandle request(WinHttpOpenRequest(connection, L"POST", url.resource, L"HTTP/1.1", nullptr, nullptr,
                                                    url.isSecure ? WINHTTP_FLAG_SECURE : 0));
    DWORD status = 0;
    DWORD size = sizeof status;
    // The order is fixed: the response can be awaited only once the request is sent, and the
    // status read only once the response is there. The number flag makes WinHTTP write the status
    // as a DWORD. Another status, such as 204, gives false without a line in the trace.
    return Checked(log, L"WinHttpSendRequest", WinHttpSendRequest(request.Get(), nullptr, 0, nullptr, 0, 0, 0)) &&
           Checked(log, L"WinHttpReceiveResponse", WinHttpReceiveResponse(request.Get(), nullptr)) &&
           Checked(log, L"WinHttpQueryHeaders",
                   WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr,
                                       &status, &size, nullptr)) &&
           status == HTTP_STATUS_OK;
}

CString FindUserProxy(const CNestLog& log, const CString& target)
{
    const UserProxy setting = GetIEProxySetting();
    if (setting.kind != UserProxy::Kind::Script)
        return setting.address;
    log.Write(L"ProxySetting PROXY_AUTO\r\n");
    // A script that fails and a script that chooses no proxy both end as an empty string, which
    // CheckConnectionServer takes as nothing to try.
    return Checked(log, L"GetAutoProxyServer", GetAutoProxyServer(target, setting.address)).value_or(CString());
}

} // namespace

bool Send(const CString& url, const CString& proxy)
{
    const CNestLog log(L"GAMainThread::Send\r\n");
    if (url.IsEmpty()) {
        log.Write(L"param error\r\n");
        return false;
    }
    // An empty argument falls back to the stored proxy and, if none is stored, to WinHTTP's
    // default.
    const InternetHandle session = OpenSessionThrough(log, proxy.IsEmpty() ? GetProxySettingFromReg() : proxy);
    // Without a session the parts stay empty too, so the one test below covers both failures.
    const auto parts = session ? Crack(log, url) : std::nullopt;
    if (!parts)
        return false;
    const InternetHandle connection(
        Checked(log, L"WinHttpConnect", WinHttpConnect(session.Get(), parts->host, parts->port, 0)));
    return connection && Post(log, connection.Get(), *parts);
}

std::optional<CString> GetAutoProxyServer(const CString& url, const CString& scriptUrl)
{
    const CNestLog log(L"GAMainThread::GetAutoProxyServer\r\n");
    if (url.IsEmpty()) {
        log.Write(L"param error\r\n");
        return std::nullopt;
    }
    const InternetHandle session = OpenSession(log, nullptr);
    // The address is split only to refuse a malformed one before the script runs; the parts are
    // not used.
    if (!session || !Crack(log, url))
        return std::nullopt;
    const auto proxy = Checked(log, L"WinHttpGetProxyForUrl", RunProxyScript(session.Get(), url, scriptUrl));
    if (proxy && proxy->IsEmpty())
        log.Write(L"ProxyInfo.lpszProxy = null\r\n");
    return proxy;
}

bool IsAlreadyCheckConnection()
{
    const CNestLog log(L"GAMainThread::IsAlreadyCheckConnection\r\n");
    return QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey()).QueryCheckProxySetting() == 1;
}

void SetCheckConnectionFlg()
{
    const CNestLog log(L"GAMainThread::SetCheckConnectionFlg\r\n");
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey(), CRegistry::Mode::Create, KEY_WRITE)
        .SetDWORDValue(L"CheckProxySetting", 1);
}

void CheckConnectionServer(const CString& target)
{
    const CNestLog log(L"GAMainThread::CheckConnectionServer\r\n");
    if (Send(target)) {
        log.Write(L"ProxySetting not need\r\n");
        SetCheckConnectionFlg();
        return;
    }
    // When this way fails as well, no flag is set, so the worker makes the check again at its next
    // start.
    const CString proxy = FindUserProxy(log, target);
    if (proxy.IsEmpty() || !Send(target, proxy))
        return;
    log.Write(L"ProxySetting is needed, Connect success\r\n");
    // The flag makes the printer's key, without which the proxy would not be stored.
    SetCheckConnectionFlg();
    SetProxySettingToReg(proxy);
}

} // namespace kelv::analytics
