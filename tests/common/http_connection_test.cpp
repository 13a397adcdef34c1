/*
 * Drives the HTTP connection against a local server that records requests and gives the answers
 * set for it. A connection is opened, sent and then asked for its status or redirect, in that
 * order; a login at a proxy repeats the send without opening again. The proxy lookup takes no
 * opened connection and fetches a configuration script from the same kind of server.
 */
#include "common/http_connection.h"

#include "standins/services/http_server.h"
#include "support/rig.h"

namespace kelv {
namespace {

TEST(HttpConnection, SendsTheBodyAndItsFurtherBlocks)
{
    standin::HttpServer server;
    server.Answer({.status = 404});
    CHttpConnection http;
    ASSERT_TRUE(http.Open({.address = server.Address(L"/collect?v=1"), .verb = L"POST"}));
    // The blocks are joined in order with nothing between them, so the server sees one body.
    ASSERT_TRUE(http.Send(AsBytes("one,"), {AsBytes("two,"), AsBytes("three")}));
    const HttpReply reply = http.ReceiveStatus();
    EXPECT_EQ(reply.status, 404u);
    EXPECT_TRUE(reply.ReachedServer());

    const standin::HttpRequest request = server.Requests().at(0);
    EXPECT_EQ(request.verb + " " + request.target + " " + request.body, "POST /collect?v=1 one,two,three");
    EXPECT_EQ(request.Header("user-agent"), "Kelvora");
    EXPECT_EQ(request.Header("content-type"), "application/x-www-unknown");

    // Both calls fail on a connection that was open before, and the send after them must fail too
    // instead of reusing the old request.
    EXPECT_FALSE(http.Open({.address = L"no address"}));
    EXPECT_FALSE(http.Open({.address = server.Address(), .proxy = L"no proxy"}));
    EXPECT_FALSE(http.Send());
    EXPECT_FALSE(http.GetProxyForUrl(L"no address", server.Address(L"/proxy.pac")));
    // The server still answers 404, so there is no script. That gives an empty proxy, the same as
    // DIRECT, whereas the unreadable address above gives no result at all.
    EXPECT_EQ(http.GetProxyForUrl(L"http://www.norvo.example/", server.Address(L"/proxy.pac")), CString());
}

TEST(HttpConnection, AsksTheConfigurationScriptForTheProxy)
{
    standin::HttpServer server;
    server.Answer({.headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}},
                   .body = "function FindProxyForURL(url, host) {\n"
                           "  return host == 'direct.example' ? 'DIRECT' : 'PROXY proxy.norvo.example:3128';\n"
                           "}\n"});
    CHttpConnection http;
    EXPECT_EQ(http.GetProxyForUrl(L"http://www.norvo.example/a", server.Address(L"/proxy.pac")),
              CString(L"http://proxy.norvo.example:3128"));
    EXPECT_EQ(http.GetProxyForUrl(L"http://direct.example/", server.Address(L"/proxy.pac")), CString());
    // Only the first request is checked, so the test does not depend on how often the script is
    // fetched.
    EXPECT_EQ(server.Requests().at(0).target, "/proxy.pac");
}

TEST(HttpConnection, ReportsRedirectsAndFailuresOfTheProxy)
{
    const struct
    {
        int status;
        const char* location;
        const wchar_t* reported;
        bool reachedServer;
    } cases[] = {
        {302, "http://login.hotel.example/", L"http://login.hotel.example/", true},
        {301, "https://www.norvo.example/new", L"", true},
        {301, "https://www.norvo.example.org/", L"https://www.norvo.example.org/", true},
        {200, "http://login.hotel.example/", L"", true},
        {502, "", L"", false},
        {0, "", L"", false},
    };
    standin::HttpServer server;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status);
        server.Answer({.status = row.status, .headers = {{"Location", row.location}}});
        CHttpConnection http;
        ASSERT_TRUE(http.Open({.address = server.Address()}) && http.Send());
        const HttpReply reply = http.ReceiveRedirect();
        EXPECT_EQ(reply.location, row.reported);
        EXPECT_EQ(reply.ReachedServer(), row.reachedServer);
    }
    // One request for each row, failures included, shows that none is repeated.
    EXPECT_EQ(server.Requests().size(), std::size(cases));
}

TEST(HttpConnection, AnswersTheProxysChallenge)
{
    standin::HttpServer proxy;
    proxy.RequireProxyLogin("ann", "secret");
    CHttpConnection http;
    ASSERT_TRUE(http.Open({.address = L"http://www.norvo.example:8080/a",
                           .proxy = proxy.Address(),
                           .login = ProxyLogin{L"ann", L"secret"}}));
    ASSERT_TRUE(http.Send());
    const HttpReply challenge = http.ReceiveStatus();
    EXPECT_EQ(challenge.status, 407u);
    // Receiving the 407 already puts the login on the open request, so the next send needs only to
    // repeat it.
    EXPECT_TRUE(challenge.credentialsSet);

    ASSERT_TRUE(http.Send());
    EXPECT_EQ(http.ReceiveStatus().status, 200u);
    // The full address as target shows that the request went through the proxy; sent directly it
    // would be "/a".
    EXPECT_EQ(proxy.Requests().back().target, "http://www.norvo.example:8080/a");
}

} // namespace
} // namespace kelv
