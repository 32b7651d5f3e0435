/*
 * Runs a packet through the decoder that fits its type, and converts between raw bytes and lists
 * of steps. DecodeAny picks the decoder from the message type and drops what it decoded, keeping
 * only success or failure. SplitSteps cuts bytes into steps of a three-byte header and a packet,
 * and AppendStep writes one step in that layout.
 */
#include "platform/rooms/fuzz/FuzzChecks.h"

#include <algorithm>

#include "platform/rooms/Protocol.h"

namespace platform::rooms::fuzz {

bool DecodeAny(std::span<const uint8_t> p) {
    MsgType type;
    if (!PeekType(p, type)) return false;
    switch (type) {
    case MsgType::Hello: { HelloMsg m; return Decode(p, m); }
    case MsgType::SetNick: { SetNickMsg m; return Decode(p, m); }
    case MsgType::CreateRoom: { CreateRoomMsg m; return Decode(p, m); }
    case MsgType::JoinRoom: { JoinRoomMsg m; return Decode(p, m); }
    case MsgType::JoinRandom: { JoinRandomMsg m; return Decode(p, m); }
    case MsgType::LeaveRoom: return DecodeEmpty(p, MsgType::LeaveRoom);
    case MsgType::SetRoomOptions: { SetRoomOptionsMsg m; return Decode(p, m); }
    case MsgType::FindFriends: { FindFriendsMsg m; return Decode(p, m); }
    case MsgType::Instantiate: { InstantiateMsg m; return Decode(p, m); }
    // These three share one body, so the peeked type is passed on to say which is expected.
    case MsgType::Destroy:
    case MsgType::RequestOwnership:
    case MsgType::Destroyed: { uint32_t id; return DecodeViewId(p, type, id); }
    case MsgType::SetViewOption: { SetViewOptionMsg m; return Decode(p, m); }
    case MsgType::RemoteCall: { RemoteCallMsg m; return Decode(p, m); }
    case MsgType::StreamBatch:
    case MsgType::StreamReliable:
    case MsgType::StreamForward:
    case MsgType::StreamForwardReliable: {
        StreamBatchReader r;
        if (!r.open(p)) return false;
        StreamEntry e;
        // The entries are only walked; finish gives the verdict once next stops.
        while (r.next(e)) {}
        return r.finish();
    }
    case MsgType::Welcome: { WelcomeMsg m; return Decode(p, m); }
    case MsgType::PoolCount: { uint32_t n; return DecodePoolCount(p, n); }
    case MsgType::NickSet: { std::string n; return DecodeNickSet(p, n); }
    case MsgType::RoomList: { std::vector<RoomListEntry> l; return DecodeRoomList(p, l); }
    case MsgType::JoinedRoom: { JoinedRoomMsg m; return Decode(p, m); }
    case MsgType::OperationFailed: { OperationFailedMsg m; return Decode(p, m); }
    case MsgType::PlayerEntered: { PlayerInfo m; return DecodePlayerEntered(p, m); }
    case MsgType::PlayerLeft: { PlayerLeftMsg m; return Decode(p, m); }
    case MsgType::PlayerNick: { PlayerNickMsg m; return Decode(p, m); }
    case MsgType::RoomUpdated: { RoomUpdatedMsg m; return Decode(p, m); }
    case MsgType::LeftRoom: return DecodeEmpty(p, MsgType::LeftRoom);
    case MsgType::FriendsInfo: { FriendsInfoMsg m; return Decode(p, m); }
    case MsgType::Instantiated: { ObjectInfo m; return DecodeInstantiated(p, m); }
    case MsgType::OwnershipChanged: { OwnershipChangedMsg m; return Decode(p, m); }
    case MsgType::ViewOptionChanged: { SetViewOptionMsg m; return DecodeViewOptionChanged(p, m); }
    case MsgType::RemoteCallDelivered: { RemoteCallDeliveredMsg m; return Decode(p, m); }
    }
    return false;
}

// Takes arbitrary bytes: a remainder shorter than a header is ignored, and empty input gives no
// steps.
std::vector<Step> SplitSteps(std::span<const uint8_t> data) {
    std::vector<Step> steps;
    size_t i = 0;
    while (i + 3 <= data.size()) {
        // Bits 0-1 are the peer, 2-3 the channel, 4 reliable, 5-7 the time in units of 100 ms:
        // 0x56 is peer 2, channel 1, reliable, 200 ms.
        uint8_t h = data[i];
        size_t len = size_t(data[i + 1]) | size_t(data[i + 2]) << 8;
        i += 3;
        // A length beyond the data is cut to what is left, so the last packet may be shorter than
        // its header says.
        len = std::min(len, data.size() - i);
        Step s;
        s.peer = h & 3;
        uint8_t ch = (h >> 2) & 3;
        s.reconnect = ch == 3;
        // Channel value 3 stands for a reconnect, and the step then carries channel 0.
        s.channel = ch == 3 ? 0 : ch;
        s.reliable = (h >> 4) & 1;
        s.advanceMs = uint32_t(h >> 5) * 100;
        s.packet = data.subspan(i, len);
        i += len;
        steps.push_back(s);
    }
    return steps;
}

// The time bits stay 0, so a step written here reads back with advanceMs 0, and channel 3 reads
// back as a reconnect. The length has two bytes, so packet must be at most 65535 bytes long.
void AppendStep(std::vector<uint8_t>& out, uint8_t peer, uint8_t channel, bool reliable,
                std::span<const uint8_t> packet) {
    out.push_back(uint8_t((peer & 3) | (channel & 3) << 2 | (reliable ? 1 : 0) << 4));
    out.push_back(uint8_t(packet.size()));
    out.push_back(uint8_t(packet.size() >> 8));
    out.insert(out.end(), packet.begin(), packet.end());
}

} // namespace platform::rooms::fuzz
