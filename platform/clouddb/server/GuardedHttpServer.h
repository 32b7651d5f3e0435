#pragma once
// The HTTP server with the cloud server's connection rules on top of the
// library's request handling: each request (its headers and body) must arrive
// within a deadline however slowly it trickles in, one address holds at most a
// set number of connections, and a connection that finds the server full is
// answered 503 at once rather than left waiting. Range headers are ignored.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::clouddb {

struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10000}; // the whole request, headers and body
    std::chrono::milliseconds ioTimeout{10000};       // one wait to read or write
    std::chrono::milliseconds keepAliveTimeout{1000}; // an idle kept-alive connection closes
    int keepAliveMaxRequests = 1000;
    int maxConnectionsPerAddress = 4;
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {}

    // Set on the accepting thread while it hands over a connection that the
    // worker queue has no room for: that connection is answered 503 and closed.
    static void MarkOverloaded(bool overloaded);
    // Called by a handler on the serving thread: the connection closes once the
    // reply is written (a refused request whose body was never read).
    static void CloseAfterReply();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool Admit(const std::string& address);
    void Release(const std::string& address);

    ConnectionLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> open_; // connections being served, per address
};

} // namespace platform::clouddb
