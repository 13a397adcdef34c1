/*
 * Splits web addresses with WinHTTP and asks a given configuration script which proxy serves an
 * address.
 */
#include "common/web_url.h"

#include "platform/handles.h"

#include <winhttp.h>

namespace kelv {

std::optional<Url> CrackUrl(const CString& address)
{
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // Null pointers with non-zero lengths ask WinHTTP for pointers into the address instead of
    // copies.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = MAXDWORD;
    if (!WinHttpCrackUrl(address, 0, 0, &parts) || parts.dwHostNameLength == 0)
        return std::nullopt;
    const auto text = [](const wchar_t* start, DWORD length) {
        return start ? CString(start, static_cast<int>(length)) : CString();
    };
    // An address that goes on with host:8080/a?b after its scheme gives the resource /a?b. The
    // host pointer has no end of its own, so fromHost becomes host:8080/a?b.
    return Url{.host = text(parts.lpszHostName, parts.dwHostNameLength),
               .port = parts.nPort,
               .resource =
                   text(parts.lpszUrlPath, parts.dwUrlPathLength) + text(parts.lpszExtraInfo, parts.dwExtraInfoLength),
               .fromHost = parts.lpszHostName,
               .isSecure = parts.nScheme == INTERNET_SCHEME_HTTPS};
}

std::optional<CString> RunProxyScript(void* session, const CString& address, const CString& scriptAddress)
{
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptAddress;
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    if (!WinHttpGetProxyForUrl(session, address, &options, &info))
        return std::nullopt;
    // WinHTTP leaves both strings for the caller to free; the bypass list is taken over for that
    // alone.
    const UniqueGlobal<wchar_t> proxy(info.lpszProxy);
    const UniqueGlobal<wchar_t> bypass(info.lpszProxyBypass);
    return proxy ? CString(L"http://") + proxy.Get() : CString();
}

} // namespace kelv
