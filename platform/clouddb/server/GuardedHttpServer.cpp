#include "platform/clouddb/server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/auth/http/Wire.h"

namespace platform::clouddb {
namespace {

using Clock = std::chrono::steady_clock;

thread_local bool tOverloaded = false;
thread_local bool tCloseAfterReply = false;

std::string AddressOf(int sock, bool peer, int* port = nullptr) {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    int r = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                 : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (r != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
        if (port) *port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
        if (port) *port = ntohs(a->sin6_port);
    }
    return text;
}

// Waits for the socket to be ready for `events`, at most `wait` (never negative).
bool WaitFor(int sock, short events, std::chrono::milliseconds wait) {
    pollfd p{sock, events, 0};
    int ms = int(std::max<int64_t>(0, wait.count()));
    int r;
    do {
        r = poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// The library's view of one connection: reads through a small buffer, and every
// read gives up once the request's deadline has passed.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

    void StartRequest() { deadline_ = Clock::now() + limits_.requestDeadline; }
    bool HasBuffered() const { return begin_ < end_; }

    bool is_readable() const override { return HasBuffered() || WaitFor(sock_, POLLIN, ReadWait()); }
    bool is_writable() const override { return WaitFor(sock_, POLLOUT, limits_.ioTimeout); }

    ssize_t read(char* ptr, size_t size) override {
        if (!HasBuffered()) {
            if (!WaitFor(sock_, POLLIN, ReadWait())) return -1;
            ssize_t n;
            do {
                n = recv(sock_, buffer_, sizeof(buffer_), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            begin_ = 0;
            end_ = size_t(n);
        }
        size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            n = send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = AddressOf(sock_, true, &port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = AddressOf(sock_, false, &port); }
    socket_t socket() const override { return sock_; }

private:
    std::chrono::milliseconds ReadWait() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        return std::min(left, limits_.ioTimeout);
    }

    int sock_;
    const ConnectionLimits& limits_;
    Clock::time_point deadline_ = Clock::now();
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
};

// A complete 503 reply, written without waiting: the connection is not served.
void AnswerBusy(int sock) {
    std::string body = auth::ErrorBody(Error{ErrorCode::Busy, "the server is busy; try again"});
    std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
    (void)send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // What the client sent (or sends within a few milliseconds) is read and
    // dropped, so that closing does not reset the connection before the reply
    // is read; a busy server waits no longer than that for it.
    shutdown(sock, SHUT_WR);
    char sink[4096];
    for (int i = 0; i < 16 && WaitFor(sock, POLLIN, std::chrono::milliseconds(5)); ++i)
        if (recv(sock, sink, sizeof(sink), MSG_DONTWAIT) <= 0) break;
}

void Close(int sock) {
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

} // namespace

void GuardedHttpServer::MarkOverloaded(bool overloaded) { tOverloaded = overloaded; }

void GuardedHttpServer::CloseAfterReply() { tCloseAfterReply = true; }

bool GuardedHttpServer::Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& n = open_[address];
    if (n >= limits_.maxConnectionsPerAddress) return false;
    ++n;
    return true;
}

void GuardedHttpServer::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    if (it != open_.end() && --it->second <= 0) open_.erase(it);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    std::string address = AddressOf(sock, true);
    if (tOverloaded || !Admit(address)) {
        AnswerBusy(sock);
        Close(sock);
        return false;
    }
    DeadlineStream stream(sock, limits_);
    bool ok = true;
    for (int left = limits_.keepAliveMaxRequests; left > 0 && is_running(); --left) {
        // Between requests a connection may rest for the keep-alive time.
        if (!stream.HasBuffered() && !WaitFor(sock, POLLIN, limits_.keepAliveTimeout)) break;
        stream.StartRequest();
        bool closed = false;
        tCloseAfterReply = false;
        // Values are answered whole: a Range header is ignored, so that many
        // overlapping ranges cannot multiply one value into a huge reply.
        ok = process_request(stream, left == 1, closed, [](httplib::Request& req) {
            req.ranges.clear();
            req.headers.erase("Range");
        });
        if (!ok || closed || tCloseAfterReply) break;
    }
    Release(address);
    Close(sock);
    return ok;
}

} // namespace platform::clouddb
