#pragma once
// One ENet host (a UDP socket and its peers) behind our own types. Used by the
// server, the client and the raw test client; no ENet type leaves this folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform::rooms {

using PeerId = uint32_t; // the peer's slot in its host
constexpr PeerId kNoPeer = 0xFFFFFFFF;

enum class Delivery : uint8_t {
    Reliable,    // resent until acknowledged, in order per channel
    Sequenced,   // unreliable; older packets than the last one received are dropped
    Unsequenced, // unreliable, in any order
};

struct HostLimits {
    size_t peerCount = 1;
    size_t maxPacketSize = 64 * 1024;      // larger packets are refused by ENet
    size_t maxWaitingData = 256 * 1024;    // per peer, data received but not yet delivered
    size_t maxPeersPerAddress = 0xFFF;     // connections from one address
    uint32_t timeoutLimit = 32;            // ENet's retry count before the timeout bounds apply
    uint32_t timeoutMinimumMs = 3000;
    uint32_t timeoutMaximumMs = 8000;
    uint32_t pingIntervalMs = 500;
    // Socket buffers, so that a burst from many peers is not dropped by the
    // kernel between two rounds (the kernel may cap it).
    int socketBufferBytes = 256 * 1024;
};

struct HostEvent {
    enum class Type { Connect, Receive, Disconnect } type = Type::Receive;
    PeerId peer = kNoPeer;
    uint8_t channel = 0;
    bool reliable = false; // the packet came on a reliable command
    std::span<const uint8_t> data; // valid during the handler only
    uint32_t disconnectData = 0;   // sent with the disconnect, 0 for a timeout
};

struct HostStats {
    uint64_t bytesSent = 0, bytesReceived = 0, packetsSent = 0, packetsReceived = 0;
    uint64_t rounds = 0; // service() calls
    uint64_t passes = 0; // ENet's servicing passes within them, each a walk over every peer slot
};

class Host {
public:
    using Handler = std::function<void(const HostEvent&)>;

    // A listening host on bindAddress:port; port 0 takes an ephemeral port.
    // Null when the address cannot be bound.
    static std::unique_ptr<Host> Listen(const std::string& bindAddress, uint16_t port, const HostLimits& limits);
    // A host that makes outgoing connections.
    static std::unique_ptr<Host> Outgoing(const HostLimits& limits);

    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    uint16_t port() const;
    // Starts a connection; the Connect event follows. kNoPeer on failure.
    PeerId connect(const std::string& address, uint16_t port, uint32_t data = 0);

    bool send(PeerId peer, uint8_t channel, std::span<const uint8_t> data, Delivery delivery);
    // One packet to many peers (shared, not copied per peer).
    void broadcast(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> data, Delivery delivery);
    // Graceful: queued data goes out first, then the Disconnect event.
    void disconnectLater(PeerId peer, uint32_t data);
    // Graceful, now; no Disconnect event follows on this side.
    void disconnectNow(PeerId peer, uint32_t data);
    // Drops the peer without telling the other side (it will time out).
    void reset(PeerId peer);

    // Waits up to timeoutMs for traffic, then hands every pending event to the
    // handler. Sends nothing itself: call flush() afterwards. Returns the number of events.
    int service(uint32_t timeoutMs, const Handler& handler);
    void flush();
    // Blocks until a datagram is waiting or timeoutMs passes, without servicing.
    void wait(uint32_t timeoutMs);
    // Round-trip time estimate of a peer, milliseconds.
    uint32_t roundTripMs(PeerId peer) const;
    HostStats stats() const { return stats_; }

private:
    struct Impl;
    explicit Host(std::unique_ptr<Impl> impl);
    void pullStats();
    std::unique_ptr<Impl> impl_;
    HostStats stats_;
};

} // namespace platform::rooms
