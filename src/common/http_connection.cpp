#include "common/http_connection.h"

#include "common/web_url.h"

#include <winhttp.h>

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kProxyStatuses[] = {HTTP_STATUS_USE_PROXY, HTTP_STATUS_PROXY_AUTH_REQ, HTTP_STATUS_BAD_GATEWAY,
                                    HTTP_STATUS_GATEWAY_TIMEOUT};

constexpr DWORD kSchemesByStrength[] = {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM,
                                        WINHTTP_AUTH_SCHEME_PASSPORT, WINHTTP_AUTH_SCHEME_DIGEST,
                                        WINHTTP_AUTH_SCHEME_BASIC};

std::optional<Url> ParseUrl(const CString& address)
{
    return address.GetLength() > MAX_PATH ? std::nullopt : CrackUrl(address);
}

bool WriteBlock(HINTERNET request, ByteSpan block)
{
    while (!block.empty()) {
        DWORD written = 0;
        if (!WinHttpWriteData(request, block.data(), static_cast<DWORD>(block.size()), &written) || written == 0)
            return false;
        block = block.subspan(written);
    }
    return true;
}

} // namespace

bool HttpReply::ReachedServer() const
{
    return status != 0 && std::ranges::count(kProxyStatuses, status) == 0;
}

void CHttpConnection::CloseInternetHandle(void* handle)
{
    WinHttpCloseHandle(handle);
}

bool CHttpConnection::OpenSession(const CString& proxy)
{
    Close();
    CString proxyName;
    if (!proxy.IsEmpty()) {
        const auto url = ParseUrl(proxy);
        if (!url)
            return false;
        proxyName = url->host + L":" + std::to_wstring(url->port);
    }
    const DWORD access = proxy.IsEmpty() ? WINHTTP_ACCESS_TYPE_DEFAULT_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    m_session.Reset(WinHttpOpen(kUserAgent, access, proxy.IsEmpty() ? nullptr : proxyName.GetString(), nullptr, 0));
    return m_session && WinHttpSetTimeouts(m_session.Get(), kWebTimeoutMs, kWebTimeoutMs, kWebTimeoutMs, kWebTimeoutMs);
}

bool CHttpConnection::Open(const HttpTarget& target)
{
    const auto url = ParseUrl(target.address);
    if (!OpenSession(target.proxy) || !url)
        return false;
    m_connection.Reset(WinHttpConnect(m_session.Get(), url->host, url->port, 0));
    if (!m_connection)
        return false;
    m_request.Reset(WinHttpOpenRequest(m_connection.Get(), target.verb, url->resource, L"HTTP/1.1", nullptr, nullptr,
                                       url->isSecure ? WINHTTP_FLAG_SECURE : 0));

    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!m_request ||
        !WinHttpAddRequestHeaders(m_request.Get(), L"Content-Type: application/x-www-unknown\r\n", MAXDWORD,
                                  WINHTTP_ADDREQ_FLAG_ADD) ||
        !WinHttpSetOption(m_request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof redirects))
        return false;

    m_login = target.login;
    if (target.setCredentials)
        SetProxyCredentials();
    return true;
}

bool CHttpConnection::Send(ByteSpan body, std::initializer_list<ByteSpan> furtherBlocks)
{
    std::size_t total = body.size();
    for (const ByteSpan block : furtherBlocks)
        total += block.size();
    return total <= MAXDWORD &&
           WinHttpSendRequest(m_request.Get(), nullptr, 0, const_cast<std::uint8_t*>(body.data()),
                              static_cast<DWORD>(body.size()), static_cast<DWORD>(total), 0) &&
           std::ranges::all_of(furtherBlocks, [this](ByteSpan block) { return WriteBlock(m_request.Get(), block); });
}

HttpReply CHttpConnection::ReceiveStatus()
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpReceiveResponse(m_request.Get(), nullptr) ||
        !WinHttpQueryHeaders(m_request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status,
                             &size, nullptr))
        return {};
    return {.status = status, .credentialsSet = status == HTTP_STATUS_PROXY_AUTH_REQ && SetProxyCredentials()};
}

HttpReply CHttpConnection::ReceiveRedirect()
{
    HttpReply reply = ReceiveStatus();
    if (reply.status != HTTP_STATUS_MOVED && reply.status != HTTP_STATUS_REDIRECT)
        return reply;
    wchar_t location[MAX_PATH]{};
    DWORD size = sizeof location;
    if (WinHttpQueryHeaders(m_request.Get(), WINHTTP_QUERY_LOCATION, nullptr, location, &size, nullptr) &&
        !CString(location).StartsWith(kMakerWebSite))
        reply.location = location;
    return reply;
}

std::optional<CString> CHttpConnection::GetProxyForUrl(const CString& address, const CString& scriptAddress)
{
    if (!OpenSession({}) || !ParseUrl(address))
        return std::nullopt;
    return RunProxyScript(m_session.Get(), address, scriptAddress).value_or(CString());
}

bool CHttpConnection::SetProxyCredentials()
{
    DWORD offered = 0;
    DWORD first = 0;
    DWORD target = 0;
    if (!m_login || !WinHttpQueryAuthSchemes(m_request.Get(), &offered, &first, &target))
        return false;
    const auto scheme = std::ranges::find_if(kSchemesByStrength, [=](DWORD bit) { return (offered & bit) != 0; });
    return scheme != std::end(kSchemesByStrength) &&
           WinHttpSetCredentials(m_request.Get(), WINHTTP_AUTH_TARGET_PROXY, *scheme, m_login->user, m_login->password,
                                 nullptr);
}

void CHttpConnection::Close()
{
    m_request.Reset();
    m_connection.Reset();
    m_session.Reset();
    m_login.reset();
}

} // namespace kelv
