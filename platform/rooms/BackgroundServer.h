#pragma once
// Runs a Server on a thread of its own, for tests, benchmarks and the load
// tool. Inspection is safe from any thread.
#include <cstdint>
#include <memory>

#include "platform/rooms/Server.h"

namespace platform::rooms {

class BackgroundServer {
public:
    explicit BackgroundServer(ServerSettings settings);
    ~BackgroundServer();
    BackgroundServer(const BackgroundServer&) = delete;
    BackgroundServer& operator=(const BackgroundServer&) = delete;

    bool start();
    void stop();
    uint16_t port() const;
    ServerSnapshot snapshot() const;
    HostStats transportStats() const;
    // CPU time the server thread has used so far, in seconds; and the part of
    // it spent in the kernel (system calls, the network stack), to the
    // scheduler tick (10 ms). Only the server thread is counted.
    double cpuSeconds() const;
    double kernelCpuSeconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::rooms
