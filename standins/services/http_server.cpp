#include "standins/services/http_server.h"

#include "platform/byte_reader.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "platform/thread.h"

#include <winsock2.h>

#include <wincrypt.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace standin {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

class Socket : kelv::Pinned
{
public:
    explicit Socket(SOCKET socket) : m_socket(socket) {}
    ~Socket() { closesocket(m_socket); }

    operator SOCKET() const { return m_socket; }

private:
    SOCKET m_socket;
};

struct Winsock : kelv::Pinned
{
    Winsock()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { WSACleanup(); }
};

std::string Base64(const std::string& text)
{
    std::string encoded(text.size() * 2 + 8, '\0');
    auto size = static_cast<DWORD>(encoded.size());
    CryptBinaryToStringA(kelv::AsBytes(text).data(), static_cast<DWORD>(text.size()),
                         CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, encoded.data(), &size);
    encoded.resize(size);
    return encoded;
}

// Removes the text before the delimiter, and that, from `rest`.
std::string TakeUntil(std::string_view& rest, std::string_view delimiter)
{
    const std::string taken(rest.substr(0, rest.find(delimiter)));
    rest.remove_prefix(std::min(rest.size(), taken.size() + delimiter.size()));
    return taken;
}

// Nothing until the request is complete.
std::optional<HttpRequest> ParseRequest(std::string_view received)
{
    if (received.find(kHeadEnd) == std::string_view::npos)
        return std::nullopt;
    const std::string head = TakeUntil(received, kHeadEnd);
    std::string_view lines = head;
    HttpRequest request{.verb = TakeUntil(lines, " "), .target = TakeUntil(lines, " "), .body = std::string(received)};
    TakeUntil(lines, kLineEnd);
    while (!lines.empty()) {
        std::string name = TakeUntil(lines, ": ");
        CharLowerA(name.data());
        request.headers[name] = TakeUntil(lines, kLineEnd);
    }
    const std::size_t length = kelv::ParseUnsigned(std::string_view(request.Header("content-length")));
    return request.body.size() >= length ? std::optional(request) : std::nullopt;
}

std::string TextOf(const HttpResponse& response)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    return text + "Content-Length: " + std::to_string(response.body.size()) + "\r\n\r\n" + response.body;
}

} // namespace

std::string HttpRequest::Header(const std::string& lowerCaseName) const
{
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

class HttpServer::Listener
{
public:
    Listener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        auto* const name = reinterpret_cast<sockaddr*>(&address);
        if (bind(m_socket, name, size) != 0 || listen(m_socket, SOMAXCONN) != 0 ||
            getsockname(m_socket, name, &size) != 0)
            throw std::runtime_error("the web server cannot listen");
        port = ntohs(address.sin_port);
        m_thread.Start([this] {
            while (AwaitInput(m_socket))
                Serve(Socket(accept(m_socket, nullptr, nullptr)));
        });
    }
    ~Listener() { m_isStopping = true; }

    int port = 0;
    std::mutex lock; // For the three below.
    std::function<HttpResponse(const HttpRequest&)> answer = [](const HttpRequest&) { return HttpResponse(); };
    std::string proxyLogin;
    std::vector<HttpRequest> requests;

private:
    // False when the server is to stop.
    bool AwaitInput(SOCKET socket) const
    {
        constexpr int kPollMs = 20;
        WSAPOLLFD wanted{.fd = socket, .events = POLLRDNORM, .revents = 0};
        while (!m_isStopping) {
            if (WSAPoll(&wanted, 1, kPollMs) != 0)
                return true;
        }
        return false;
    }

    void Serve(const Socket& client)
    {
        std::string received;
        std::optional<HttpRequest> request;
        while (!request) {
            char block[4096];
            const int count = AwaitInput(client) ? recv(client, block, sizeof block, 0) : 0;
            if (count <= 0)
                return;
            request = ParseRequest(received.append(block, count));
        }
        if (const HttpResponse response = Respond(*request); response.status != 0) {
            const std::string text = TextOf(response);
            send(client, text.data(), static_cast<int>(text.size()), 0);
        }
    }

    HttpResponse Respond(const HttpRequest& request)
    {
        std::unique_lock guard(lock);
        requests.push_back(request);
        if (!proxyLogin.empty() && request.Header("proxy-authorization") != proxyLogin)
            return {.status = 407, .headers = {{"Proxy-Authenticate", "Basic realm=\"proxy\""}}};
        const auto current = answer;
        guard.unlock();
        return current(request);
    }

    Winsock m_winsock;
    Socket m_socket{socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)};
    std::atomic<bool> m_isStopping = false;
    kelv::Thread m_thread;
};

HttpServer::HttpServer() : m_listener(std::make_unique<Listener>()) {}
HttpServer::~HttpServer() = default;

int HttpServer::Port() const
{
    return m_listener->port;
}

kelv::CString HttpServer::Address(const kelv::CString& path) const
{
    return kelv::FormatText(L"http://127.0.0.1:%d%s", Port(), path);
}

void HttpServer::Answer(const HttpResponse& response)
{
    AnswerWith([response](const HttpRequest&) { return response; });
}

void HttpServer::AnswerWith(std::function<HttpResponse(const HttpRequest&)> answer)
{
    const std::scoped_lock guard(m_listener->lock);
    m_listener->answer = std::move(answer);
}

void HttpServer::RequireProxyLogin(const std::string& user, const std::string& password)
{
    const std::scoped_lock guard(m_listener->lock);
    m_listener->proxyLogin = "Basic " + Base64(user + ":" + password);
}

std::vector<HttpRequest> HttpServer::Requests() const
{
    const std::scoped_lock guard(m_listener->lock);
    return m_listener->requests;
}

} // namespace standin
