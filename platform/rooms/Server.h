#pragma once
// The room server on ENet: one listening host feeding the server core. Runs in
// the `roomserver` app, or embedded in a test or benchmark on an ephemeral
// loopback port. Not thread-safe: serve it from one thread (BackgroundServer
// does that for you).
#include <cstdint>
#include <memory>

#include "platform/rooms/Host.h"
#include "platform/rooms/ServerSettings.h"
#include "platform/rooms/ServerSnapshot.h"

namespace platform::rooms {

class Server {
public:
    explicit Server(ServerSettings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the socket; false when it cannot (the reason is logged).
    bool start();
    bool running() const;
    uint16_t port() const;

    // One round: waits up to timeoutMs for traffic, handles everything that
    // arrived, runs the periodic work and sends what is due. Returns the number
    // of transport events handled.
    int service(uint32_t timeoutMs);
    // Waits for traffic without handling it (so a caller can hold a lock only while serving).
    void wait(uint32_t timeoutMs);
    // Between rounds of a serving loop: when the last round was busy, rests
    // until the tick is over, so that each peer's messages of the tick leave in
    // one datagram; when idle, waits for traffic.
    void pace(int lastRoundEvents);
    // Clean shutdown: every client is told the server is going down, then the
    // server serves up to graceMs more for the goodbyes and closes the socket.
    void stop(uint32_t graceMs = 300);

    ServerSnapshot snapshot() const;
    HostStats transportStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::rooms
