#include "platform/rooms/Host.h"

#include <enet/enet.h>

#include "engine/core/Log.h"
#include "platform/rooms/Crc32.h"
#include "platform/rooms/DatagramFilter.h"

namespace platform::rooms {

struct Host::Impl {
    ENetHost* host = nullptr;
    HostLimits limits;
    ~Impl() {
        if (host) enet_host_destroy(host);
    }
    ENetPeer* peer(PeerId id) const {
        if (!host || id >= host->peerCount) return nullptr;
        ENetPeer* p = &host->peers[id];
        return p->state == ENET_PEER_STATE_DISCONNECTED ? nullptr : p;
    }
};

namespace {

// The most datagrams ENet reads from the socket in one servicing pass.
constexpr uint32_t kPassDatagrams = 256;

// ENet's checksum callback: the CRC-32 of the datagram, in network byte order.
enet_uint32 ENET_CALLBACK DatagramChecksum(const ENetBuffer* buffers, size_t bufferCount) {
    uint32_t crc = kCrc32Start;
    for (size_t i = 0; i < bufferCount; ++i)
        crc = Crc32Update(crc, static_cast<const uint8_t*>(buffers[i].data), buffers[i].dataLength);
    return ENET_HOST_TO_NET_32(~crc);
}

// ENet's intercept callback: 1 drops the datagram before ENet reads it.
int ENET_CALLBACK InspectDatagram(ENetHost* host, ENetEvent*) {
    auto expected = [host](uint16_t peerId, uint8_t channel) -> std::optional<uint16_t> {
        if (peerId >= host->peerCount) return std::nullopt;
        const ENetPeer& p = host->peers[peerId];
        if (p.state != ENET_PEER_STATE_CONNECTED || channel >= p.channelCount) return std::nullopt;
        return uint16_t(p.channels[channel].incomingReliableSequenceNumber + 1);
    };
    return DatagramWithinLimits({host->receivedData, host->receivedDataLength}, host->maximumPacketSize, expected)
               ? 0
               : 1;
}

ENetHost* CreateHost(const ENetAddress* address, const HostLimits& limits) {
    // On every platform we build for, ENet's initialisation is stateless; it
    // is called for each host so that no process-wide set-up is needed.
    if (enet_initialize() != 0) return nullptr;
    ENetHost* h = enet_host_create(address, limits.peerCount, 3, 0, 0);
    if (!h) return nullptr;
    h->checksum = DatagramChecksum;
    h->intercept = InspectDatagram;
    h->maximumPacketSize = limits.maxPacketSize;
    h->maximumWaitingData = limits.maxWaitingData;
    h->duplicatePeers = limits.maxPeersPerAddress;
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, limits.socketBufferBytes);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, limits.socketBufferBytes);
    return h;
}

void ApplyPeerLimits(ENetPeer* p, const HostLimits& limits) {
    enet_peer_timeout(p, limits.timeoutLimit, limits.timeoutMinimumMs, limits.timeoutMaximumMs);
    enet_peer_ping_interval(p, limits.pingIntervalMs);
}

// ENet drops unreliable packets when the round trip grows beyond its running
// mean; a server that sends once per tick adds up to a tick to every round
// trip, which would cost half the stream updates. Streams are small and
// newest-wins, so the throttle is kept open. Set on this side only (the
// sender's throttle is the one that drops) and only once connected: the
// handshake checks that both sides still have the values it carried.
void KeepThrottleOpen(ENetPeer* p) { p->packetThrottleDeceleration = 0; }

enet_uint32 Flags(Delivery d, size_t size, size_t mtu) {
    switch (d) {
    case Delivery::Reliable: return ENET_PACKET_FLAG_RELIABLE;
    case Delivery::Sequenced: return size > mtu ? ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT : 0;
    case Delivery::Unsequenced:
        return ENET_PACKET_FLAG_UNSEQUENCED | (size > mtu ? ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT : 0);
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

} // namespace

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Host::~Host() = default;

std::unique_ptr<Host> Host::Listen(const std::string& bindAddress, uint16_t port, const HostLimits& limits) {
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, bindAddress.c_str()) != 0) {
        engine::Log::Error("rooms: cannot resolve bind address ", bindAddress);
        return nullptr;
    }
    address.port = port;
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    impl->host = CreateHost(&address, limits);
    if (!impl->host) {
        engine::Log::Error("rooms: cannot listen on ", bindAddress, ":", port);
        return nullptr;
    }
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

std::unique_ptr<Host> Host::Outgoing(const HostLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    impl->host = CreateHost(nullptr, limits);
    if (!impl->host) {
        engine::Log::Error("rooms: cannot create a client socket");
        return nullptr;
    }
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

uint16_t Host::port() const {
    ENetAddress a{};
    if (enet_socket_get_address(impl_->host->socket, &a) != 0) return 0;
    return a.port;
}

PeerId Host::connect(const std::string& address, uint16_t port, uint32_t data) {
    ENetAddress a{};
    if (enet_address_set_host_ip(&a, address.c_str()) != 0 && enet_address_set_host(&a, address.c_str()) != 0)
        return kNoPeer;
    a.port = port;
    ENetPeer* p = enet_host_connect(impl_->host, &a, 3, data);
    if (!p) return kNoPeer;
    ApplyPeerLimits(p, impl_->limits);
    return PeerId(p - impl_->host->peers);
}

bool Host::send(PeerId peer, uint8_t channel, std::span<const uint8_t> data, Delivery delivery) {
    ENetPeer* p = impl_->peer(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED) return false;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), Flags(delivery, data.size(), p->mtu));
    if (!packet) return false;
    if (enet_peer_send(p, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void Host::broadcast(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> data,
                     Delivery delivery) {
    if (peers.empty()) return;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), Flags(delivery, data.size(), 1200));
    if (!packet) return;
    for (PeerId id : peers) {
        ENetPeer* p = impl_->peer(id);
        if (p && p->state == ENET_PEER_STATE_CONNECTED) enet_peer_send(p, channel, packet);
    }
    // ENet destroys a packet when its last reference is sent; one nobody took is ours.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void Host::disconnectLater(PeerId peer, uint32_t data) {
    if (ENetPeer* p = impl_->peer(peer)) enet_peer_disconnect_later(p, data);
}

void Host::disconnectNow(PeerId peer, uint32_t data) {
    if (ENetPeer* p = impl_->peer(peer)) enet_peer_disconnect_now(p, data);
}

void Host::reset(PeerId peer) {
    if (ENetPeer* p = impl_->peer(peer)) enet_peer_reset(p);
}

int Host::service(uint32_t timeoutMs, const Handler& handler) {
    ENetEvent ev;
    int count = 0;
    ++stats_.rounds;
    ENetHost* h = impl_->host;
    if (timeoutMs > 0) wait(timeoutMs);
    // Without an event slot ENet reads up to kPassDatagrams datagrams per pass
    // and queues every event instead of stopping at the first connect. A pass
    // that read fewer found the socket empty: what arrives after it waits for
    // the next round, so that a busy socket does not cost a pass (two walks
    // over every peer) for each few datagrams that trickle in meanwhile.
    for (int pass = 0; pass < 64; ++pass) {
        uint32_t before = h->totalReceivedPackets;
        ++stats_.passes;
        if (enet_host_service(h, nullptr, 0) < 0) break;
        if (h->totalReceivedPackets - before < kPassDatagrams) break;
    }
    int r = enet_host_check_events(h, &ev);
    while (r > 0) {
        HostEvent out;
        out.peer = PeerId(ev.peer - impl_->host->peers);
        out.channel = ev.channelID;
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            out.type = HostEvent::Type::Connect;
            out.disconnectData = ev.data;
            ApplyPeerLimits(ev.peer, impl_->limits);
            KeepThrottleOpen(ev.peer);
            handler(out);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            out.type = HostEvent::Type::Receive;
            out.reliable = (ev.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
            out.data = std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength);
            handler(out);
            enet_packet_destroy(ev.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            out.type = HostEvent::Type::Disconnect;
            out.disconnectData = ev.data;
            handler(out);
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
        ++count;
        r = enet_host_check_events(impl_->host, &ev);
    }
    pullStats();
    return count;
}

void Host::flush() {
    enet_host_flush(impl_->host);
    pullStats();
}

void Host::wait(uint32_t timeoutMs) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    enet_socket_wait(impl_->host->socket, &condition, timeoutMs);
}

uint32_t Host::roundTripMs(PeerId peer) const {
    ENetPeer* p = impl_->peer(peer);
    return p ? p->roundTripTime : 0;
}

void Host::pullStats() {
    ENetHost* h = impl_->host;
    stats_.bytesSent += h->totalSentData;
    stats_.bytesReceived += h->totalReceivedData;
    stats_.packetsSent += h->totalSentPackets;
    stats_.packetsReceived += h->totalReceivedPackets;
    h->totalSentData = h->totalReceivedData = h->totalSentPackets = h->totalReceivedPackets = 0;
}

} // namespace platform::rooms
