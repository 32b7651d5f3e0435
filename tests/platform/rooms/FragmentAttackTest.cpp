// The fragment attack on a live server: a connected peer sends reliable
// fragment commands, each a one-byte packet claiming a million fragments.
// ENet would keep a bitmap per claimed fragment count (128 KiB each) that its
// waiting-data limit does not count; the server must allocate nothing for them
// and keep serving.
#include <enet/enet.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "RoomsFixture.h"
#include "platform/rooms/Crc32.h"

using namespace rooms_test;

namespace {

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// The room service's datagram checksum, as its hosts set it.
enet_uint32 ENET_CALLBACK Checksum(const ENetBuffer* buffers, size_t count) {
    uint32_t crc = kCrc32Start;
    for (size_t i = 0; i < count; ++i)
        crc = Crc32Update(crc, static_cast<const uint8_t*>(buffers[i].data), buffers[i].dataLength);
    return ENET_HOST_TO_NET_32(~crc);
}

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

} // namespace

TEST(RoomAttacks, FragmentsClaimingAMillionPiecesCostTheServerNothing) {
    RoomsNet net;
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, 3, 0, 0);
    ASSERT_NE(host, nullptr);
    host->checksum = Checksum;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = net.port();
    ENetPeer* peer = enet_host_connect(host, &address, 3, 0);
    ASSERT_NE(peer, nullptr);
    bool connected = false;
    ENetEvent ev;
    ASSERT_TRUE(net.until([&] {
        while (enet_host_service(host, &ev, 0) > 0) connected |= ev.type == ENET_EVENT_TYPE_CONNECT;
        return connected;
    }));

    size_t before = ResidentBytes();
    uint16_t sequence = 1;
    for (int datagram = 0; datagram < 100; ++datagram) {
        std::vector<uint8_t> d;
        Put16(d, uint32_t(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) | peer->outgoingPeerID |
                     (uint32_t(peer->outgoingSessionID) << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
        Put16(d, 1);
        // The checksum is taken with the connection's id in its place.
        d.resize(d.size() + 4);
        std::memcpy(d.data() + 4, &peer->connectID, 4);
        for (int i = 0; i < 40; ++i, ++sequence) {
            d.insert(d.end(), {uint8_t(int(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE)), 0});
            Put16(d, sequence); // reliable sequence
            Put16(d, sequence); // start sequence
            Put16(d, 1);        // this fragment's length
            Put32(d, 1u << 20); // fragment count
            Put32(d, 0);        // fragment number
            Put32(d, 1);        // total length
            Put32(d, 0);        // offset
            d.push_back(0x55);
        }
        ENetBuffer whole{d.data(), d.size()};
        enet_uint32 sum = Checksum(&whole, 1);
        std::memcpy(d.data() + 4, &sum, 4);
        ENetBuffer buffer{d.data(), d.size()};
        ASSERT_GT(enet_socket_send(host->socket, &peer->address, &buffer, 1), 0);
        if (datagram % 10 == 0) net.runFor(2);
    }
    net.runFor(300);
    size_t grown = ResidentBytes() - std::min(before, ResidentBytes());
    // 4000 such fragments would take ENet 500 MB.
    EXPECT_LT(grown, size_t(64) << 20) << "the server grew by " << (grown >> 20) << " MB";
    // And it still lets players in.
    Client& later = net.connected("later");
    EXPECT_EQ(later.state(), ClientState::Connected);
    enet_peer_reset(peer);
    enet_host_destroy(host);
}
