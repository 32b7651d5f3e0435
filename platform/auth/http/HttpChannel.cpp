/*
 * Sends one request at a time over a kept-alive httplib client and returns status and body. Any
 * HTTP status counts as a reply here, a 404 or 500 included; an Error means that no request was
 * made or no reply came back.
 */
#include "platform/auth/http/HttpChannel.h"

#include <httplib.h>

namespace platform::auth {

struct HttpChannel::Impl {
    httplib::Client client;
    explicit Impl(const std::string& url) : client(url) {}
};

HttpChannel::HttpChannel(const std::string& baseUrl, HttpSettings settings) : impl_(std::make_unique<Impl>(baseUrl)) {
    auto& c = impl_->client;
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true); // small requests, one at a time: do not wait to coalesce
    c.set_connection_timeout(settings.connectTimeout);
    c.set_read_timeout(settings.readTimeout);
    // Writes share the read timeout.
    c.set_write_timeout(settings.readTimeout);
}

// Defined here, where Impl is complete, because destroying the unique_ptr needs its full type.
HttpChannel::~HttpChannel() = default;

Result<HttpReply> HttpChannel::Send(const std::string& method, const std::string& target, const std::string& body,
                                    const std::string& bearer) {
    if (!impl_->client.is_valid()) return Error{ErrorCode::Unavailable, "the server address is not valid"};
    httplib::Headers headers;
    // The header is left out altogether for calls made without a token.
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    const char* type = "application/json";
    auto& c = impl_->client;
    auto send = [&]() -> httplib::Result {
        if (method == "GET") return c.Get(target, headers);
        if (method == "PUT") return c.Put(target, headers, body, type);
        if (method == "POST") return c.Post(target, headers, body, type);
        return c.Delete(target, headers, body, type);
    };
    // Must come before send(), whose last branch issues a DELETE for whatever method the others
    // did not match.
    if (method != "GET" && method != "PUT" && method != "POST" && method != "DELETE")
        return Error{ErrorCode::InvalidArgument, "unknown method " + method};
    httplib::Result r = send();
    if (!r) return Error{ErrorCode::Unavailable, "the server cannot be reached: " + httplib::to_string(r.error())};
    return HttpReply{r->status, r->body};
}

} // namespace platform::auth
