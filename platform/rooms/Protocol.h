#pragma once
// The room service's wire protocol: channels, message kinds and their fields.
// Every message starts with its kind byte; the decoders check each field and
// reject short, long (trailing bytes) or mistyped input. Messages are never
// cast onto structs: each field is read on its own.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rooms/ByteReader.h"
#include "platform/rooms/ByteWriter.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

constexpr uint16_t kProtocolVersion = 1;

// Channel 0 reliable and ordered: control, room and player events, objects,
// ownership, remote calls. Channel 1 unreliable sequenced: streams, newest wins.
// Channel 2 unreliable: voice frames.
enum Channel : uint8_t { kChannelReliable = 0, kChannelStream = 1, kChannelVoice = 2 };
constexpr uint8_t kChannelCount = 3;

constexpr int kMaxRoomMembers = 13;
constexpr uint32_t kViewBlock = 1000;          // view id = actor * 1000 + k, k in 1..999
constexpr size_t kMaxSpawnDataBytes = 16 * 1024;
constexpr size_t kMaxNameBytes = 64;           // user ids, room names, prefab and method names
constexpr size_t kMaxVersionBytes = 32;
constexpr size_t kMaxNickBytes = 128;          // before normalisation
constexpr size_t kMaxPropertyKeyBytes = 32;
constexpr size_t kMaxProperties = 16;
constexpr size_t kMaxFriendIds = 100;
constexpr size_t kMaxRoomListEntries = 500;
constexpr size_t kMaxStreamEntries = 256;
// The largest message either side sends: ENet refuses larger packets, so a
// bigger message would be lost without a word. Senders refuse or trim instead.
constexpr size_t kMaxMessageBytes = 64 * 1024;

// Why a connection ended. Carried in ENet's disconnect data; 0 means the link
// timed out without a word.
enum class DisconnectReason : uint32_t {
    None = 0,
    ByRequest = 1,
    Timeout = 2,
    RateLimit = 3,
    ServerShutdown = 4,
    Refused = 5, // bad hello, wrong protocol, server full
};
const char* DisconnectReasonName(DisconnectReason reason);

enum class MsgType : uint8_t {
    // client -> server
    Hello = 0x01,
    SetNick = 0x02,
    CreateRoom = 0x03,
    JoinRoom = 0x04,
    JoinRandom = 0x05,
    LeaveRoom = 0x06,
    SetRoomOptions = 0x07,
    FindFriends = 0x08,
    Instantiate = 0x10,
    Destroy = 0x11,
    RequestOwnership = 0x12,
    SetViewOption = 0x13,
    RemoteCall = 0x14,
    StreamBatch = 0x20,    // channel 1
    StreamReliable = 0x21, // channel 0, the resend after a second of silence
    // server -> client
    Welcome = 0x81,
    PoolCount = 0x82,
    NickSet = 0x83,
    RoomList = 0x84,
    JoinedRoom = 0x85,
    OperationFailed = 0x86,
    PlayerEntered = 0x87,
    PlayerLeft = 0x88,
    PlayerNick = 0x89,
    RoomUpdated = 0x8A,
    LeftRoom = 0x8B,
    FriendsInfo = 0x8C,
    Instantiated = 0x90,
    Destroyed = 0x91,
    OwnershipChanged = 0x92,
    ViewOptionChanged = 0x93,
    RemoteCallDelivered = 0x94,
    StreamForward = 0xA0,         // channel 1
    StreamForwardReliable = 0xA1, // channel 0
};

enum class Operation : uint8_t {
    CreateRoom = 1,
    JoinRoom = 2,
    JoinRandom = 3,
    SetRoomOptions = 4,
    Instantiate = 5,
    Destroy = 6,
    RequestOwnership = 7,
    SetViewOption = 8,
    RemoteCall = 9,
    FindFriends = 10,
    LeaveRoom = 11,
};

enum class FailCode : uint8_t {
    NotFound = 1,
    Full = 2,
    NameTaken = 3,
    InvalidProperties = 4,
    NoMatch = 5,
    AlreadyInRoom = 6,
    NotInRoom = 7,
    NotMaster = 8,
    InvalidName = 9,
    InvalidValue = 10,
    Throttled = 11,
    NotAllowed = 12,
    LimitReached = 13,
    InUse = 14,
    NotOwner = 15,
    NoTakeover = 16,
};
const char* FailCodeName(FailCode code);

enum class OwnershipOption : uint8_t { Fixed = 0, Takeover = 1 };

using PropertyList = std::vector<std::pair<std::string, int32_t>>;

// ---- client -> server ----
struct HelloMsg {
    uint16_t protocol = kProtocolVersion;
    std::string userId, appVersion, nick;
    // A room ticket from the cloud service (see RoomTicket.h); sent after the
    // other fields only when there is one, so a hello without it is unchanged.
    std::string ticket;
};
struct SetNickMsg {
    std::string nick;
};
struct CreateRoomMsg {
    std::string name;
    PropertyList props;
    std::vector<std::string> lobbyProps;
    uint8_t maxPlayers = 0; // 0: the hard cap
    bool visible = true;
    bool publishUserIds = false;
};
struct JoinRoomMsg {
    std::string name;
};
struct JoinRandomMsg {
    PropertyList expected;
    uint8_t expectedMaxPlayers = 0; // 0: any
};
enum RoomOptionFields : uint8_t { kSetMaxPlayers = 1, kSetVisible = 2, kSetProperties = 4 };
struct SetRoomOptionsMsg {
    uint8_t fields = 0;
    uint8_t maxPlayers = 0;
    bool visible = true;
    PropertyList props; // merged into the room's
};
struct FindFriendsMsg {
    std::vector<std::string> userIds;
};
struct InstantiateMsg {
    uint32_t viewId = 0;
    bool roomObject = false;
    std::string prefab;
    Vector3 position;
    Quaternion rotation;
    OwnershipOption option = OwnershipOption::Fixed;
    std::span<const uint8_t> spawnData; // an encoded object array, checked
};
struct ViewIdMsg { // Destroy, RequestOwnership
    uint32_t viewId = 0;
};
struct SetViewOptionMsg {
    uint32_t viewId = 0;
    OwnershipOption option = OwnershipOption::Fixed;
};
struct RemoteCallMsg {
    uint32_t viewId = 0;
    std::string_view method;
    std::span<const uint8_t> args; // an encoded object array, checked
};

// ---- server -> client ----
struct WelcomeMsg {
    uint16_t protocol = kProtocolVersion;
    std::string nick;
    uint32_t poolCount = 0;
    // The user id the server gave the session when it is not the one the hello
    // claimed (a guest's, or the ticket's); sent last, only then.
    std::string userId;
};
struct RoomListEntry {
    std::string name;
    uint8_t players = 0, maxPlayers = 0;
    PropertyList props; // the properties listed in the lobby
};
struct PlayerInfo {
    int32_t actor = 0;
    std::string nick, userId;
};
struct ObjectInfo {
    uint32_t viewId = 0;
    std::string prefab;
    int32_t creator = 0; // 0 for room objects
    int32_t owner = 0;
    Vector3 position;
    Quaternion rotation;
    OwnershipOption option = OwnershipOption::Fixed;
    std::vector<uint8_t> spawnData; // encoded object array
};
struct JoinedRoomMsg {
    std::string name;
    PropertyList props;
    std::vector<std::string> lobbyProps;
    uint8_t maxPlayers = 0;
    bool visible = true;
    bool publishUserIds = false;
    int32_t localActor = 0, masterActor = 0;
    std::vector<PlayerInfo> players;
    std::vector<ObjectInfo> objects; // in creation order
};
struct OperationFailedMsg {
    Operation op = Operation::CreateRoom;
    FailCode code = FailCode::NotFound;
    uint32_t viewId = 0;
};
struct PlayerLeftMsg {
    int32_t actor = 0, masterActor = 0;
};
struct PlayerNickMsg {
    int32_t actor = 0;
    std::string nick;
};
struct RoomUpdatedMsg {
    uint8_t maxPlayers = 0;
    bool visible = true;
    PropertyList props;
};
struct FriendEntry {
    std::string userId;
    bool online = false, inRoom = false;
    std::string room;
};
struct FriendsInfoMsg {
    bool throttled = false;
    std::vector<FriendEntry> friends;
};
struct OwnershipChangedMsg {
    uint32_t viewId = 0;
    int32_t owner = 0, previous = 0;
};
struct RemoteCallDeliveredMsg {
    uint32_t viewId = 0;
    int32_t sender = 0;
    std::string_view method;
    std::span<const uint8_t> args;
};

// Encoders write the kind byte and the fields.
void Encode(ByteWriter& w, const HelloMsg& m);
void Encode(ByteWriter& w, const SetNickMsg& m);
void Encode(ByteWriter& w, const CreateRoomMsg& m);
void Encode(ByteWriter& w, const JoinRoomMsg& m);
void Encode(ByteWriter& w, const JoinRandomMsg& m);
void EncodeLeaveRoom(ByteWriter& w);
void Encode(ByteWriter& w, const SetRoomOptionsMsg& m);
void Encode(ByteWriter& w, const FindFriendsMsg& m);
void Encode(ByteWriter& w, const InstantiateMsg& m);
void EncodeViewId(ByteWriter& w, MsgType type, uint32_t viewId);
void Encode(ByteWriter& w, const SetViewOptionMsg& m);
void Encode(ByteWriter& w, const RemoteCallMsg& m);

void Encode(ByteWriter& w, const WelcomeMsg& m);
void EncodePoolCount(ByteWriter& w, uint32_t count);
void EncodeNickSet(ByteWriter& w, std::string_view nick);
void EncodeRoomList(ByteWriter& w, const std::vector<RoomListEntry>& rooms);
void Encode(ByteWriter& w, const JoinedRoomMsg& m);
void Encode(ByteWriter& w, const OperationFailedMsg& m);
void EncodePlayerEntered(ByteWriter& w, const PlayerInfo& p);
void Encode(ByteWriter& w, const PlayerLeftMsg& m);
void Encode(ByteWriter& w, const PlayerNickMsg& m);
void Encode(ByteWriter& w, const RoomUpdatedMsg& m);
void EncodeLeftRoom(ByteWriter& w);
void Encode(ByteWriter& w, const FriendsInfoMsg& m);
void EncodeInstantiated(ByteWriter& w, const ObjectInfo& o);
void Encode(ByteWriter& w, const OwnershipChangedMsg& m);
void Encode(ByteWriter& w, const RemoteCallDeliveredMsg& m);
void EncodeViewOptionChanged(ByteWriter& w, const SetViewOptionMsg& m);

// The kind byte of a packet, if it is a known kind.
bool PeekType(std::span<const uint8_t> packet, MsgType& type);

// Decoders take the whole packet (kind byte included) and fail unless it is
// exactly one well-formed message of that kind. Views and spans in the result
// point into the packet.
bool Decode(std::span<const uint8_t> p, HelloMsg& m);
bool Decode(std::span<const uint8_t> p, SetNickMsg& m);
bool Decode(std::span<const uint8_t> p, CreateRoomMsg& m);
bool Decode(std::span<const uint8_t> p, JoinRoomMsg& m);
bool Decode(std::span<const uint8_t> p, JoinRandomMsg& m);
bool DecodeEmpty(std::span<const uint8_t> p, MsgType type);
bool Decode(std::span<const uint8_t> p, SetRoomOptionsMsg& m);
bool Decode(std::span<const uint8_t> p, FindFriendsMsg& m);
bool Decode(std::span<const uint8_t> p, InstantiateMsg& m);
bool DecodeViewId(std::span<const uint8_t> p, MsgType type, uint32_t& viewId);
bool Decode(std::span<const uint8_t> p, SetViewOptionMsg& m);
bool Decode(std::span<const uint8_t> p, RemoteCallMsg& m);

bool Decode(std::span<const uint8_t> p, WelcomeMsg& m);
bool DecodePoolCount(std::span<const uint8_t> p, uint32_t& count);
bool DecodeNickSet(std::span<const uint8_t> p, std::string& nick);
bool DecodeRoomList(std::span<const uint8_t> p, std::vector<RoomListEntry>& rooms);
bool Decode(std::span<const uint8_t> p, JoinedRoomMsg& m);
bool Decode(std::span<const uint8_t> p, OperationFailedMsg& m);
bool DecodePlayerEntered(std::span<const uint8_t> p, PlayerInfo& player);
bool Decode(std::span<const uint8_t> p, PlayerLeftMsg& m);
bool Decode(std::span<const uint8_t> p, PlayerNickMsg& m);
bool Decode(std::span<const uint8_t> p, RoomUpdatedMsg& m);
bool Decode(std::span<const uint8_t> p, FriendsInfoMsg& m);
bool DecodeInstantiated(std::span<const uint8_t> p, ObjectInfo& o);
bool Decode(std::span<const uint8_t> p, OwnershipChangedMsg& m);
bool Decode(std::span<const uint8_t> p, RemoteCallDeliveredMsg& m);
bool DecodeViewOptionChanged(std::span<const uint8_t> p, SetViewOptionMsg& m);

// ---- streams ----
// A batch is: kind, [sender actor for forwards], u16 count, then per entry:
// view id (varint), u16 sequence, payload length (varint), payload.
struct StreamEntry {
    uint32_t viewId = 0;
    uint16_t seq = 0;
    std::span<const uint8_t> payload;
};

// Writes a batch: begin, add entries, end (patches the count).
class StreamBatchWriter {
public:
    StreamBatchWriter(std::vector<uint8_t>& buf, MsgType type, int32_t sender = 0);
    void add(uint32_t viewId, uint16_t seq, std::span<const uint8_t> payload);
    size_t count() const { return count_; }
    void end();

private:
    ByteWriter w_;
    size_t countAt_ = 0;
    uint16_t count_ = 0;
};

// Reads a batch entry by entry without allocating. `next` fails on a malformed
// entry; `finish` tells whether the batch ended exactly after its last entry.
class StreamBatchReader {
public:
    // Accepts StreamBatch/StreamReliable (client batches) or
    // StreamForward/StreamForwardReliable (with a sender).
    bool open(std::span<const uint8_t> packet);
    MsgType type() const { return type_; }
    int32_t sender() const { return sender_; }
    uint16_t count() const { return count_; }
    bool next(StreamEntry& e);
    bool finish() const { return r_.ok() && read_ == count_ && r_.atEnd(); }

private:
    ByteReader r_;
    MsgType type_ = MsgType::StreamBatch;
    int32_t sender_ = 0;
    uint16_t count_ = 0, read_ = 0;
};

// Whether a is a later sequence number than b (16-bit, wrapping).
inline bool SeqNewer(uint16_t a, uint16_t b) { return a != b && uint16_t(a - b) < 0x8000; }

// Text checks shared by client and server.
bool IsValidName(std::string_view s); // 1..64 bytes of UTF-8 without control characters
bool IsValidPropertyKey(std::string_view s);

} // namespace platform::rooms
