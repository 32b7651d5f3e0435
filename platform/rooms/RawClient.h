#pragma once
// A bare connection to the room server that sends whatever bytes it is given,
// on any channel: forged, malformed or oversized messages, for tests that
// check the server stands up to them. It also records what comes back.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/rooms/Host.h"
#include "platform/rooms/Protocol.h"

namespace platform::rooms {

class RawClient {
public:
    struct Received {
        uint8_t channel = 0;
        std::vector<uint8_t> data;
        MsgType type() const { return data.empty() ? MsgType(0) : MsgType(data[0]); }
    };

    RawClient();
    ~RawClient();

    // Connects and waits (servicing `pump` between polls) until connected or timeoutMs.
    bool connect(const std::string& address, uint16_t port, uint32_t timeoutMs = 2000);
    // Sends a well-formed hello and waits for the welcome.
    bool hello(const std::string& userId, const std::string& version, const std::string& nick,
               uint32_t timeoutMs = 2000);
    bool send(std::span<const uint8_t> bytes, uint8_t channel = kChannelReliable, bool reliable = true);
    // Services the connection for up to ms, collecting what arrives.
    void poll(uint32_t ms);
    bool connected() const { return connected_; }
    DisconnectReason disconnectReason() const { return reason_; }
    std::vector<Received>& received() { return received_; }
    // The first received message of this kind, if any.
    const Received* find(MsgType type) const;

private:
    std::unique_ptr<Host> host_;
    PeerId peer_ = kNoPeer;
    bool connected_ = false;
    DisconnectReason reason_ = DisconnectReason::None;
    std::vector<Received> received_;
};

} // namespace platform::rooms
