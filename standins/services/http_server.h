#pragma once

#include "platform/cstring.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {

struct HttpRequest
{
    std::string verb{};
    std::string target{};                         // "/path?query"; the whole address when sent to a proxy.
    std::map<std::string, std::string> headers{}; // Names in lower case.
    std::string body{};

    // Empty when there is no such header.
    std::string Header(const std::string& lowerCaseName) const;
};

struct HttpResponse
{
    int status = 200; // 0: the connection is closed without an answer.
    std::map<std::string, std::string> headers{};
    std::string body{};
};

// A real web server on a free port of the loopback interface, run by a thread of this process. It serves as a proxy
// too: it then answers in place of whichever host is named, and forwards nothing. It speaks no TLS.
class HttpServer
{
public:
    HttpServer();
    ~HttpServer();

    int Port() const;
    // "http://127.0.0.1:PORT" and the path.
    kelv::CString Address(const kelv::CString& path = {}) const;

    // How every request is answered from now on; at first with an empty 200. The function runs on the server's thread.
    void Answer(const HttpResponse& response);
    void AnswerWith(std::function<HttpResponse(const HttpRequest&)> answer);
    // Requests without this Basic login for the proxy then get 407.
    void RequireProxyLogin(const std::string& user, const std::string& password);

    // Oldest first, refused ones included. A request is listed before it is answered.
    std::vector<HttpRequest> Requests() const;

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace standin
