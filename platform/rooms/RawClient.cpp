/*
 * Drives one outgoing connection by hand: the caller's bytes go to the host as they are, and
 * arriving packets are copied into a growing list. poll does the work, turning host events into
 * the connected flag, the disconnect reason and that list. connect and hello each start something
 * and then call poll in 5 ms slices until the answer shows or time runs out. Neither hello nor
 * send gets anywhere before the connection is up.
 */
#include "platform/rooms/RawClient.h"

#include <chrono>

namespace platform::rooms {
namespace {

uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

RawClient::RawClient() {
    HostLimits limits;
    // Large, so that oversized messages reach the server and its limits decide.
    limits.maxPacketSize = 1024 * 1024;
    host_ = Host::Outgoing(limits);
}

RawClient::~RawClient() {
    if (host_ && connected_) host_->disconnectNow(peer_, uint32_t(DisconnectReason::ByRequest));
}

bool RawClient::connect(const std::string& address, uint16_t port, uint32_t timeoutMs) {
    if (!host_) return false;
    peer_ = host_->connect(address, port);
    if (peer_ == kNoPeer) return false;
    uint64_t until = NowMs() + timeoutMs;
    while (!connected_ && NowMs() < until) poll(5);
    return connected_;
}

bool RawClient::hello(const std::string& userId, const std::string& version, const std::string& nick,
                      uint32_t timeoutMs) {
    std::vector<uint8_t> buf;
    ByteWriter w(buf);
    Encode(w, HelloMsg{kProtocolVersion, userId, version, nick});
    if (!send(buf)) return false;
    uint64_t until = NowMs() + timeoutMs;
    while (!find(MsgType::Welcome) && connected_ && NowMs() < until) poll(5);
    // A welcome still in the list from an earlier hello counts too, so empty received() before
    // greeting again.
    return find(MsgType::Welcome) != nullptr;
}

bool RawClient::send(std::span<const uint8_t> bytes, uint8_t channel, bool reliable) {
    if (!connected_) return false;
    bool ok = host_->send(peer_, channel, bytes, reliable ? Delivery::Reliable : Delivery::Sequenced);
    host_->flush();
    return ok;
}

void RawClient::poll(uint32_t ms) {
    uint64_t until = NowMs() + ms;
    // The body runs once even for ms = 0, so poll(0) still services the host.
    do {
        host_->service(1, [&](const HostEvent& e) {
            switch (e.type) {
            case HostEvent::Type::Connect: connected_ = true; break;
            case HostEvent::Type::Receive:
                received_.push_back({e.channel, std::vector<uint8_t>(e.data.begin(), e.data.end())});
                break;
            case HostEvent::Type::Disconnect:
                connected_ = false;
                reason_ = e.disconnectData == 0 ? DisconnectReason::Timeout : DisconnectReason(e.disconnectData);
                break;
            }
        });
        host_->flush();
    } while (NowMs() < until);
}

// The pointer reaches into received_ and may dangle once a later poll appends a message.
const RawClient::Received* RawClient::find(MsgType type) const {
    for (auto& r : received_)
        if (r.type() == type) return &r;
    return nullptr;
}

} // namespace platform::rooms
