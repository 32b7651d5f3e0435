#pragma once
// The cloud server: the account and database services of one data folder over
// HTTP, for many devices. Bound to loopback unless told otherwise; requests carry
// the session as a bearer token. Limits on request body and header sizes, on
// the time a whole request may take to arrive, on connections per address, and
// on connections overall (the threads serving them plus a bounded queue; beyond
// that a new connection is answered 503).
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/auth/service/AuthService.h"
#include "platform/clouddb/store/DatabaseService.h"
#include "platform/tasks/Result.h"

namespace platform::clouddb {

// Written into the data folder at start: the hexadecimal public key that room
// servers check room tickets with.
constexpr const char* kRoomTicketKeyFile = "room_ticket.pub";

struct CloudServerSettings {
    std::string host = "127.0.0.1";
    int port = 8787; // 0: any free port
    std::string dataFolder;
    auth::AuthServiceSettings auth; // its data folder is the one above
    DatabaseLimits limits;
    std::size_t maxBodyBytes = 256 * 1024 + 4096; // a largest value and its framing
    std::size_t maxHeaderBytes = 8192;
    std::chrono::milliseconds timeout{10000}; // for a whole request to arrive; for one write
    int threads = 8;
    int maxQueuedConnections = 64;
    // Fewer than the threads, so that one address cannot hold them all.
    int maxConnectionsPerAddress = 4;
};

class CloudServer {
public:
    explicit CloudServer(CloudServerSettings settings);
    ~CloudServer(); // stops
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens the stores, binds and starts serving on a thread of its own; the port.
    Result<int> Start();
    // Stops accepting, lets the requests in progress finish, closes the stores' use.
    void Stop();
    int Port() const;
    std::string Address() const; // "http://host:port"
    std::string OutboxFolder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::clouddb
