// Feeds a session script of packets from four peers to the server core: the
// decoders and every handler must survive any input, and whatever the server
// sends back must decode on a client.
#include <cstdlib>

#include "engine/core/Log.h"
#include "platform/rooms/ServerCore.h"
#include "platform/rooms/fuzz/FuzzChecks.h"

using namespace platform::rooms;

namespace {

class CheckingTransport : public ServerTransport {
public:
    void send(PeerId, uint8_t, std::span<const uint8_t> data, Delivery) override { check(data); }
    void broadcast(std::span<const PeerId>, uint8_t, std::span<const uint8_t> data, Delivery) override { check(data); }
    void disconnect(PeerId, DisconnectReason) override {}

private:
    static void check(std::span<const uint8_t> data) {
        if (!fuzz::DecodeAny(data)) std::abort(); // the server wrote something no client can read
    }
};

template <class M> std::vector<uint8_t> Bytes(const M& m) {
    std::vector<uint8_t> b;
    ByteWriter w(b);
    Encode(w, m);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
    CheckingTransport transport;
    ServerSettings settings;
    settings.maxObjectsPerActor = 4;
    ServerCore core(settings, transport);
    uint64_t now = 1000;

    // Peers 0 and 1 are in room "r", where peer 0 has a car that allows takeover;
    // peer 2 is in the lobby; peer 3 has only connected.
    for (PeerId p = 0; p < 4; ++p) core.onConnect(p, now);
    core.onReceive(0, kChannelReliable, true, Bytes(HelloMsg{kProtocolVersion, "10", "v9.1", "a"}), now);
    core.onReceive(1, kChannelReliable, true, Bytes(HelloMsg{kProtocolVersion, "11", "v9.1", "b"}), now);
    core.onReceive(2, kChannelReliable, true, Bytes(HelloMsg{kProtocolVersion, "12", "v9.1", "c"}), now);
    core.onReceive(0, kChannelReliable, true, Bytes(CreateRoomMsg{"r", {{"S", 1}}, {"S"}, 0, true, true}), now);
    core.onReceive(1, kChannelReliable, true, Bytes(JoinRoomMsg{"r"}), now);
    std::vector<uint8_t> spawn = {1, uint8_t(ValueType::Int32), 7, 0, 0, 0};
    InstantiateMsg car;
    car.viewId = 1001;
    car.prefab = "car1";
    car.option = OwnershipOption::Takeover;
    car.spawnData = spawn;
    core.onReceive(0, kChannelReliable, true, Bytes(car), now);

    for (const auto& step : fuzz::SplitSteps({data, size})) {
        now += step.advanceMs;
        fuzz::DecodeAny(step.packet);
        if (step.reconnect) {
            core.onDisconnect(step.peer, now);
            core.onConnect(step.peer, now);
        } else {
            core.onReceive(step.peer, step.channel, step.reliable, step.packet, now);
        }
        core.tick(now);
    }
    core.shutdown();
    return 0;
}
