/*
 * Joins the ENet host to the server core. start opens the host and builds the core on top of it;
 * each service round then passes transport events to the core, runs its periodic work and flushes
 * what it queued. The core answers through HostTransport, which forwards to the same host. A null
 * host means the server is not running, and the other methods check for that first.
 */
#include "platform/rooms/Server.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "platform/rooms/ServerCore.h"

namespace platform::rooms {
namespace {

uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class HostTransport : public ServerTransport {
public:
    Host* host = nullptr;
    void send(PeerId peer, uint8_t channel, std::span<const uint8_t> data, Delivery delivery) override {
        host->send(peer, channel, data, delivery);
    }
    void broadcast(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> data,
                   Delivery delivery) override {
        host->broadcast(peers, channel, data, delivery);
    }
    void disconnect(PeerId peer, DisconnectReason reason) override { host->disconnectLater(peer, uint32_t(reason)); }
};

} // namespace

// core is declared after transport, which it refers to, so it is destroyed before it.
struct Server::Impl {
    ServerSettings settings;
    std::unique_ptr<Host> host;
    HostTransport transport;
    std::unique_ptr<ServerCore> core;
    HostStats lastStats;
    std::chrono::steady_clock::time_point roundStart;
};

Server::Server(ServerSettings settings) : impl_(std::make_unique<Impl>()) { impl_->settings = std::move(settings); }

Server::~Server() { stop(0); }

bool Server::start() {
    // Starting twice is harmless. After a failed start host stays null, so start can be called
    // again.
    if (impl_->host) return true;
    auto& s = impl_->settings;
    HostLimits limits;
    limits.peerCount = s.maxPeers;
    limits.maxPacketSize = s.maxPacketSize;
    limits.maxWaitingData = s.maxWaitingData;
    limits.maxPeersPerAddress = s.maxPeersPerAddress;
    limits.timeoutMinimumMs = s.timeoutMinimumMs;
    limits.timeoutMaximumMs = s.timeoutMaximumMs;
    limits.socketBufferBytes = s.socketBufferBytes;
    impl_->host = Host::Listen(s.bindAddress, s.port, limits);
    if (!impl_->host) return false;
    // The transport needs its host before the core exists, since the core sends through it.
    impl_->transport.host = impl_->host.get();
    impl_->core = std::make_unique<ServerCore>(s, impl_->transport);
    engine::Log::Info("rooms: server listening on ", s.bindAddress, ":", impl_->host->port());
    return true;
}

bool Server::running() const { return impl_->host != nullptr; }

uint16_t Server::port() const { return impl_->host ? impl_->host->port() : 0; }

int Server::service(uint32_t timeoutMs) {
    if (!impl_->host) return 0;
    ServerCore& core = *impl_->core;
    impl_->roundStart = std::chrono::steady_clock::now();
    int events = impl_->host->service(timeoutMs, [&](const HostEvent& e) {
        uint64_t now = NowMs();
        switch (e.type) {
        case HostEvent::Type::Connect: core.onConnect(e.peer, now); break;
        case HostEvent::Type::Receive: core.onReceive(e.peer, e.channel, e.reliable, e.data, now); break;
        case HostEvent::Type::Disconnect: core.onDisconnect(e.peer, now); break;
        }
    });
    // Tick before the flush, so that messages queued by the periodic work leave in this round too.
    core.tick(NowMs());
    impl_->host->flush();
    impl_->lastStats = impl_->host->stats();
    return events;
}

void Server::pace(int lastRoundEvents) {
    if (!impl_->host) return;
    if (lastRoundEvents == 0) {
        impl_->host->wait(5);
        return;
    }
    uint32_t hz = impl_->settings.tickRateHz;
    if (hz == 0) return;
    // The rest is measured from the start of the round: at 30 Hz a tick is 33333 microseconds, so
    // a round of 10 ms sleeps about 23 ms, and one longer than the tick does not sleep.
    std::this_thread::sleep_until(impl_->roundStart + std::chrono::microseconds(1'000'000 / hz));
}

void Server::wait(uint32_t timeoutMs) {
    if (impl_->host) impl_->host->wait(timeoutMs);
}

void Server::stop(uint32_t graceMs) {
    if (!impl_->host) return;
    impl_->core->shutdown();
    impl_->host->flush();
    // The core keeps a closing session until its disconnect event arrives, so the loop has to go
    // on servicing. With graceMs 0, as in the destructor, it is skipped.
    uint64_t until = NowMs() + graceMs;
    while (NowMs() < until && impl_->core->snapshot().sessions > 0) service(10);
    // Kept so that transportStats still answers after the host is gone.
    impl_->lastStats = impl_->host->stats();
    impl_->core.reset();
    impl_->host.reset();
    engine::Log::Info("rooms: server stopped");
}

ServerSnapshot Server::snapshot() const { return impl_->core ? impl_->core->snapshot() : ServerSnapshot{}; }

HostStats Server::transportStats() const { return impl_->lastStats; }

} // namespace platform::rooms
