#pragma once
// The client side of the services' HTTP wire: one keep-alive connection to the
// cloud server, used by one thread at a time (the client's call worker).
#include <chrono>
#include <memory>
#include <string>

#include "platform/tasks/Result.h"

namespace platform::auth {

struct HttpSettings {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds readTimeout{15000};
};

struct HttpReply {
    int status = 0;
    std::string body;
};

class HttpChannel {
public:
    // `baseUrl` like "http://127.0.0.1:8787".
    HttpChannel(const std::string& baseUrl, HttpSettings settings = {});
    ~HttpChannel();
    HttpChannel(const HttpChannel&) = delete;
    HttpChannel& operator=(const HttpChannel&) = delete;

    // Sends one request ("GET", "PUT", "POST", "DELETE") with a JSON body and, when
    // not empty, a bearer token. Unavailable when the server cannot be reached.
    Result<HttpReply> Send(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& bearer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::auth
