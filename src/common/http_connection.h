#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <initializer_list>
#include <optional>

namespace kelv {

// A redirect to this site is not reported.
inline constexpr wchar_t kMakerWebSite[] = L"https://www.norvo.example/";

struct ProxyLogin
{
    CString user{};
    CString password{};
};

struct HttpTarget
{
    CString address{};
    CString verb = L"GET";
    CString proxy{}; // Such as "http://host:8080". Empty: the system's default configuration.
    std::optional<ProxyLogin> login{};
    bool setCredentials = false; // Open also tries to set the login, which otherwise waits for the proxy's challenge.
};

struct HttpReply
{
    DWORD status = 0;            // 0: no reply.
    bool credentialsSet = false; // The proxy has asked for the login: send the request again.
    CString location{};          // Where a redirect leads, unless that is the maker's site.

    // The server itself has answered, with whatever status.
    bool ReachedServer() const;
};

// One request to a web server through WinHTTP. Redirects are never followed.
class CHttpConnection : Pinned
{
public:
    ~CHttpConnection() { Close(); }

    bool Open(const HttpTarget& target);
    // The request's body is `body` followed by the further blocks.
    bool Send(ByteSpan body = {}, std::initializer_list<ByteSpan> furtherBlocks = {});
    HttpReply ReceiveStatus();
    // The same, with the location of a 301 or 302 reply.
    HttpReply ReceiveRedirect();

    // The proxy that a configuration script names for an address, as "http://host:port"; empty when it names none.
    // Nothing when there is no session or the address is not valid. It closes the connection.
    std::optional<CString> GetProxyForUrl(const CString& address, const CString& scriptAddress);
    // Sets the login with the strongest scheme that the proxy has offered.
    bool SetProxyCredentials();
    void Close();

private:
    static void CloseInternetHandle(void* handle);
    using InternetHandle = Unique<void*, &CHttpConnection::CloseInternetHandle>;

    bool OpenSession(const CString& proxy);

    InternetHandle m_session;
    InternetHandle m_connection;
    InternetHandle m_request;
    std::optional<ProxyLogin> m_login;
};

} // namespace kelv
