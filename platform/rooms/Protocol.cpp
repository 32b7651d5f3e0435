/*
 * Turns room messages into packets and back, with a type byte first and the fields after it in a
 * fixed order. Each Encode appends to the caller's ByteWriter, and its Decode must read the same
 * fields in the same order, since nothing on the wire names a field. A decoder starts with Open,
 * reads through the Read helpers, which check lengths, counts and text as they go, and ends with
 * Done. When it returns false the output message may be partly filled and has to be discarded.
 * Stream packets use their own writer and reader classes, because their entries are added and
 * consumed one at a time.
 */
#include "platform/rooms/Protocol.h"

#include <algorithm>

#include "platform/rooms/RoomTicket.h"
#include "platform/rooms/Utf8.h"
#include "platform/rooms/ValueCodec.h"

namespace platform::rooms {

// The switch has no default, so a compiler can warn about an enumerator left out. A number cast to
// the enum that matches no case ends at the final return and gives "?", never a null pointer.
const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
    case DisconnectReason::None: return "none";
    case DisconnectReason::ByRequest: return "by request";
    case DisconnectReason::Timeout: return "timeout";
    case DisconnectReason::RateLimit: return "rate limit";
    case DisconnectReason::ServerShutdown: return "server shutdown";
    case DisconnectReason::Refused: return "refused";
    }
    return "?";
}

// Works like DisconnectReasonName: a value with no case here is shown as "?". A new code needs a
// case here and, if it comes after NoTakeover, a wider range check in the OperationFailedMsg
// decoder.
const char* FailCodeName(FailCode code) {
    switch (code) {
    case FailCode::NotFound: return "not found";
    case FailCode::Full: return "full";
    case FailCode::NameTaken: return "name taken";
    case FailCode::InvalidProperties: return "invalid properties";
    case FailCode::NoMatch: return "no match";
    case FailCode::AlreadyInRoom: return "already in a room";
    case FailCode::NotInRoom: return "not in a room";
    case FailCode::NotMaster: return "not the master client";
    case FailCode::InvalidName: return "invalid name";
    case FailCode::InvalidValue: return "invalid value";
    case FailCode::Throttled: return "throttled";
    case FailCode::NotAllowed: return "not allowed";
    case FailCode::LimitReached: return "limit reached";
    case FailCode::InUse: return "in use";
    case FailCode::NotOwner: return "not the owner";
    case FailCode::NoTakeover: return "takeover not allowed";
    }
    return "?";
}

// The limit counts bytes, not characters, so a name in a multi-byte script holds fewer letters.
// Empty names and ASCII control characters are refused.
bool IsValidName(std::string_view s) {
    if (s.empty() || s.size() > kMaxNameBytes || !IsValidUtf8(s)) return false;
    // The cast matters where char is signed: the UTF-8 lead byte 0xC3 would compare as -61, fall
    // below 0x20 and make every accented name invalid. As uint8_t it is 195 and passes.
    return std::none_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

// A key follows the name rules under its own byte limit. Whichever of the two limits is smaller
// decides, because IsValidName still applies kMaxNameBytes.
bool IsValidPropertyKey(std::string_view s) { return s.size() <= kMaxPropertyKeyBytes && IsValidName(s); }

namespace {

// ---- field helpers ----
void Begin(ByteWriter& w, MsgType t) { w.u8(uint8_t(t)); }

// The comma operator evaluates left to right, so x, y, z is a guaranteed wire order. The same
// holds for the && chains in the readers, which also stop at the first failed read.
void WriteVec3(ByteWriter& w, Vector3 v) { w.f32(v.x), w.f32(v.y), w.f32(v.z); }
void WriteQuat(ByteWriter& w, Quaternion q) { w.f32(q.x), w.f32(q.y), w.f32(q.z), w.f32(q.w); }
bool ReadVec3(ByteReader& r, Vector3& v) { return r.f32(v.x) && r.f32(v.y) && r.f32(v.z); }
bool ReadQuat(ByteReader& r, Quaternion& q) { return r.f32(q.x) && r.f32(q.y) && r.f32(q.z) && r.f32(q.w); }

// For free text such as nicks: it must be valid UTF-8 and fit maxBytes, but the name rules are not
// applied. The bytes are copied into out only after the check, so a refused text leaves out as it
// was.
bool ReadText(ByteReader& r, std::string& out, size_t maxBytes) {
    std::string_view s;
    if (!r.str(s, maxBytes)) return false;
    if (!IsValidUtf8(s)) {
        // Marks the reader as failed as well as returning false, so that a later Done on the same
        // reader cannot succeed.
        r.fail();
        return false;
    }
    out.assign(s);
    return true;
}
// The strict counterpart of ReadText, for identifiers such as room names and prefabs: an empty
// string or one with control characters fails the whole packet.
bool ReadName(ByteReader& r, std::string& out) {
    std::string_view s;
    if (!r.str(s, kMaxNameBytes)) return false;
    if (!IsValidName(s)) {
        r.fail();
        return false;
    }
    out.assign(s);
    return true;
}
// A name that may also be empty.
bool ReadOptionalName(ByteReader& r, std::string& out) {
    std::string_view s;
    if (!r.str(s, kMaxNameBytes)) return false;
    // Only the emptiness rule is relaxed. A non-empty string must still pass IsValidName, so
    // callers have just two cases to handle: no name, or a valid one.
    if (!s.empty() && !IsValidName(s)) {
        r.fail();
        return false;
    }
    out.assign(s);
    return true;
}

// Reads an element count and bounds it before the caller sizes a container by it. Every listed
// element takes at least one byte, so a count above the bytes left cannot be true: with 5 bytes
// remaining, a count of 200 fails here, before memory for 200 elements is allocated.
bool ReadCount(ByteReader& r, uint32_t& n, size_t max) {
    if (!r.varint(n)) return false;
    if (n > max || n > r.remaining()) {
        r.fail();
        return false;
    }
    return true;
}

// The caller must keep the list within kMaxProperties and its keys valid and distinct, because
// ReadProps refuses the packet otherwise.
void WriteProps(ByteWriter& w, const PropertyList& props) {
    w.varint(uint32_t(props.size()));
    for (auto& [k, v] : props) {
        w.str(k);
        w.i32(v);
    }
}
// Replaces the contents of props with the decoded list, keeping the wire order. If an entry is
// bad, the entries before it stay in props, though the result is false.
bool ReadProps(ByteReader& r, PropertyList& props) {
    uint32_t n = 0;
    if (!ReadCount(r, n, kMaxProperties)) return false;
    props.clear();
    props.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        std::string_view key;
        int32_t value = 0;
        if (!r.str(key, kMaxPropertyKeyBytes) || !r.i32(value)) return false;
        if (!IsValidPropertyKey(key)) {
            r.fail();
            return false;
        }
        // A linear search over the keys accepted so far. The total work grows with the square of
        // the count, which stays acceptable because ReadCount has capped n at kMaxProperties.
        for (auto& [k, v] : props)
            if (k == key) { // a key twice is mistyped input
                r.fail();
                return false;
            }
        props.emplace_back(std::string(key), value);
    }
    return true;
}

void WriteNames(ByteWriter& w, const std::vector<std::string>& names) {
    w.varint(uint32_t(names.size()));
    for (auto& n : names) w.str(n);
}
// Sizes the vector first and fills it in place, so after a failure the remaining elements may be
// empty or left over from an earlier use. Unlike property keys, repeated names are accepted.
bool ReadNames(ByteReader& r, std::vector<std::string>& names, size_t max) {
    uint32_t n = 0;
    if (!ReadCount(r, n, max)) return false;
    names.resize(n);
    for (auto& name : names)
        if (!ReadName(r, name)) return false;
    return true;
}

// An embedded object array: its byte length, then the array, which must fill it.
void WriteArrayBytes(ByteWriter& w, std::span<const uint8_t> bytes) {
    w.varint(uint32_t(bytes.size()));
    w.bytes(bytes.data(), bytes.size());
}
// On success out is a view into the packet and not a copy, so it must not be used after the packet
// buffer is gone or overwritten.
bool ReadArrayBytes(ByteReader& r, std::span<const uint8_t>& out, size_t maxBytes) {
    uint32_t n = 0;
    if (!r.varint(n)) return false;
    if (n > maxBytes || !r.bytes(out, n)) {
        r.fail();
        return false;
    }
    // A second reader walks just the embedded bytes, while r has already moved past them. If the
    // length says 10 but the array ends after 8, inner is not at its end and the packet is
    // refused. Code that later decodes the array can therefore count on one complete array with
    // nothing behind it.
    ByteReader inner(out);
    if (!SkipObjectArray(inner) || !inner.atEnd()) {
        r.fail();
        return false;
    }
    return true;
}

// Only 0 and 1 are accepted, checked before the cast so that no other number becomes an
// OwnershipOption. A further option needs this bound raised.
bool ReadOption(ByteReader& r, OwnershipOption& o) {
    uint8_t b = 0;
    if (!r.u8(b)) return false;
    if (b > 1) {
        r.fail();
        return false;
    }
    o = OwnershipOption(b);
    return true;
}

// Opens a packet of the given kind; the decoder then reads the fields and
// calls Done, which also rejects trailing bytes.
bool Open(ByteReader& r, std::span<const uint8_t> p, MsgType type) {
    // Points the decoder's default-constructed reader at the packet. An empty packet fails on the
    // type byte, and a packet of another type fails on the comparison, before any message field is
    // touched.
    r = ByteReader(p);
    uint8_t t = 0;
    return r.u8(t) && t == uint8_t(type);
}
bool Done(const ByteReader& r) { return r.ok() && r.atEnd(); }

// Shared by the room snapshot in JoinedRoomMsg and the single Instantiated message, so a change to
// the layout affects both and must be matched in ReadObject.
void WriteObject(ByteWriter& w, const ObjectInfo& o) {
    w.u32(o.viewId);
    w.str(o.prefab);
    w.i32(o.creator);
    w.i32(o.owner);
    WriteVec3(w, o.position);
    WriteQuat(w, o.rotation);
    w.u8(uint8_t(o.option));
    WriteArrayBytes(w, o.spawnData);
}
bool ReadObject(ByteReader& r, ObjectInfo& o) {
    std::span<const uint8_t> spawn;
    if (!(r.u32(o.viewId) && ReadName(r, o.prefab) && r.i32(o.creator) && r.i32(o.owner) &&
          ReadVec3(r, o.position) && ReadQuat(r, o.rotation) && ReadOption(r, o.option) &&
          ReadArrayBytes(r, spawn, kMaxSpawnDataBytes)))
        return false;
    // Copies the spawn data out of the packet, so an ObjectInfo can be kept after the packet is
    // gone. InstantiateMsg, by contrast, keeps the borrowed span.
    o.spawnData.assign(spawn.begin(), spawn.end());
    return true;
}

void WritePlayer(ByteWriter& w, const PlayerInfo& p) {
    w.i32(p.actor);
    w.str(p.nick);
    w.str(p.userId);
}
// The nick is free text, while the user id follows the name rules but may be empty.
bool ReadPlayer(ByteReader& r, PlayerInfo& p) {
    return r.i32(p.actor) && ReadText(r, p.nick, kMaxNickBytes) && ReadOptionalName(r, p.userId);
}

} // namespace

// ---- client -> server ----
void Encode(ByteWriter& w, const HelloMsg& m) {
    Begin(w, MsgType::Hello);
    w.u16(m.protocol);
    w.str(m.userId);
    w.str(m.appVersion);
    w.str(m.nick);
    // The ticket is an optional last field without a presence flag: when it is empty nothing is
    // written, and the end of the packet tells the decoder so. A field added after it would be
    // taken for a ticket whenever the ticket is left out.
    if (!m.ticket.empty()) w.str(m.ticket);
}
bool Decode(std::span<const uint8_t> p, HelloMsg& m) {
    ByteReader r;
    if (!Open(r, p, MsgType::Hello)) return false;
    std::string_view version;
    // The user id may be empty: a guest lets the server choose one.
    if (!(r.u16(m.protocol) && ReadOptionalName(r, m.userId) && r.str(version, kMaxVersionBytes) &&
          ReadText(r, m.nick, kMaxNickBytes)))
        return false;
    // The version was read as a raw view, so the name rules are applied here before it is copied.
    // An empty version is refused.
    if (!IsValidName(version)) return false;
    m.appVersion.assign(version);
    // Cleared first because m may be reused, and a ticket from an earlier decode must not survive
    // a packet that has none.
    m.ticket.clear();
    if (!r.atEnd()) {
        std::string_view ticket;
        // A ticket that is present but empty is refused, since the encoder expresses that case by
        // leaving the field out.
        if (!r.str(ticket, kMaxRoomTicketBytes) || ticket.empty()) return false;
        m.ticket.assign(ticket);
    }
    return Done(r);
}

void Encode(ByteWriter& w, const SetNickMsg& m) {
    Begin(w, MsgType::SetNick);
    w.str(m.nick);
}
bool Decode(std::span<const uint8_t> p, SetNickMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::SetNick) && ReadText(r, m.nick, kMaxNickBytes) && Done(r);
}

void Encode(ByteWriter& w, const CreateRoomMsg& m) {
    Begin(w, MsgType::CreateRoom);
    w.str(m.name);
    WriteProps(w, m.props);
    WriteNames(w, m.lobbyProps);
    w.u8(m.maxPlayers);
    w.boolean(m.visible);
    w.boolean(m.publishUserIds);
}
// One chain in the encoder's field order, which stops at the first bad field. It checks form only:
// whether a lobbyProps name also occurs in props is not compared here.
bool Decode(std::span<const uint8_t> p, CreateRoomMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::CreateRoom) && ReadName(r, m.name) && ReadProps(r, m.props) &&
           ReadNames(r, m.lobbyProps, kMaxProperties) && r.u8(m.maxPlayers) && r.boolean(m.visible) &&
           r.boolean(m.publishUserIds) && Done(r);
}

void Encode(ByteWriter& w, const JoinRoomMsg& m) {
    Begin(w, MsgType::JoinRoom);
    w.str(m.name);
}
bool Decode(std::span<const uint8_t> p, JoinRoomMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::JoinRoom) && ReadName(r, m.name) && Done(r);
}

void Encode(ByteWriter& w, const JoinRandomMsg& m) {
    Begin(w, MsgType::JoinRandom);
    WriteProps(w, m.expected);
    w.u8(m.expectedMaxPlayers);
}
bool Decode(std::span<const uint8_t> p, JoinRandomMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::JoinRandom) && ReadProps(r, m.expected) && r.u8(m.expectedMaxPlayers) && Done(r);
}

void EncodeLeaveRoom(ByteWriter& w) { Begin(w, MsgType::LeaveRoom); }
// For messages that consist of the type byte alone, such as LeaveRoom and LeftRoom. Any further
// byte makes Done fail.
bool DecodeEmpty(std::span<const uint8_t> p, MsgType type) {
    ByteReader r;
    return Open(r, p, type) && Done(r);
}

// All three values are written whatever the mask in fields says, so the layout stays fixed and the
// mask alone tells which of them are meant.
void Encode(ByteWriter& w, const SetRoomOptionsMsg& m) {
    Begin(w, MsgType::SetRoomOptions);
    w.u8(m.fields);
    w.u8(m.maxPlayers);
    w.boolean(m.visible);
    WriteProps(w, m.props);
}
bool Decode(std::span<const uint8_t> p, SetRoomOptionsMsg& m) {
    ByteReader r;
    if (!(Open(r, p, MsgType::SetRoomOptions) && r.u8(m.fields) && r.u8(m.maxPlayers) && r.boolean(m.visible) &&
          ReadProps(r, m.props)))
        return false;
    // An update that selects nothing is refused, and so is one with a bit outside the three known
    // flags. A new flag must be added to this mask, or packets using it are turned down.
    if (m.fields == 0 || (m.fields & ~uint8_t(kSetMaxPlayers | kSetVisible | kSetProperties))) return false;
    return Done(r);
}

void Encode(ByteWriter& w, const FindFriendsMsg& m) {
    Begin(w, MsgType::FindFriends);
    WriteNames(w, m.userIds);
}
bool Decode(std::span<const uint8_t> p, FindFriendsMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::FindFriends) && ReadNames(r, m.userIds, kMaxFriendIds) && Done(r);
}

void Encode(ByteWriter& w, const InstantiateMsg& m) {
    Begin(w, MsgType::Instantiate);
    w.u32(m.viewId);
    w.boolean(m.roomObject);
    w.str(m.prefab);
    WriteVec3(w, m.position);
    WriteQuat(w, m.rotation);
    w.u8(uint8_t(m.option));
    WriteArrayBytes(w, m.spawnData);
}
// spawnData stays a view into p, so the packet must outlive the use of m. Copy the bytes if they
// are to be kept.
bool Decode(std::span<const uint8_t> p, InstantiateMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::Instantiate) && r.u32(m.viewId) && r.boolean(m.roomObject) &&
           ReadName(r, m.prefab) && ReadVec3(r, m.position) && ReadQuat(r, m.rotation) &&
           ReadOption(r, m.option) && ReadArrayBytes(r, m.spawnData, kMaxSpawnDataBytes) && Done(r);
}

// One body for the message types that carry nothing but a view id. The caller chooses the type and
// must pass the same one to DecodeViewId, which refuses a packet of another type.
void EncodeViewId(ByteWriter& w, MsgType type, uint32_t viewId) {
    Begin(w, type);
    w.u32(viewId);
}
bool DecodeViewId(std::span<const uint8_t> p, MsgType type, uint32_t& viewId) {
    ByteReader r;
    return Open(r, p, type) && r.u32(viewId) && Done(r);
}

// The request and its broadcast carry the same body under two message types.
static void EncodeViewOption(ByteWriter& w, MsgType type, const SetViewOptionMsg& m) {
    Begin(w, type);
    w.u32(m.viewId);
    w.u8(uint8_t(m.option));
}
// Comparing the type keeps the two directions apart even though the bodies match: a SetViewOption
// packet does not decode as ViewOptionChanged, or the reverse.
static bool DecodeViewOption(std::span<const uint8_t> p, MsgType type, SetViewOptionMsg& m) {
    ByteReader r;
    return Open(r, p, type) && r.u32(m.viewId) && ReadOption(r, m.option) && Done(r);
}
void Encode(ByteWriter& w, const SetViewOptionMsg& m) { EncodeViewOption(w, MsgType::SetViewOption, m); }
bool Decode(std::span<const uint8_t> p, SetViewOptionMsg& m) { return DecodeViewOption(p, MsgType::SetViewOption, m); }
void EncodeViewOptionChanged(ByteWriter& w, const SetViewOptionMsg& m) {
    EncodeViewOption(w, MsgType::ViewOptionChanged, m);
}
bool DecodeViewOptionChanged(std::span<const uint8_t> p, SetViewOptionMsg& m) {
    return DecodeViewOption(p, MsgType::ViewOptionChanged, m);
}

void Encode(ByteWriter& w, const RemoteCallMsg& m) {
    Begin(w, MsgType::RemoteCall);
    w.u32(m.viewId);
    w.str(m.method);
    WriteArrayBytes(w, m.args);
}
bool Decode(std::span<const uint8_t> p, RemoteCallMsg& m) {
    ByteReader r;
    if (!(Open(r, p, MsgType::RemoteCall) && r.u32(m.viewId) && r.str(m.method, kMaxNameBytes))) return false;
    // The method was read with only a length limit, so the name rules are checked separately,
    // before the arguments are looked at.
    if (!IsValidName(m.method)) return false;
    // The arguments share the size limit of spawn data, so changing kMaxSpawnDataBytes changes
    // what a remote call may carry too. Like spawn data, they remain a view into the packet.
    return ReadArrayBytes(r, m.args, kMaxSpawnDataBytes) && Done(r);
}

// ---- server -> client ----
void Encode(ByteWriter& w, const WelcomeMsg& m) {
    Begin(w, MsgType::Welcome);
    w.u16(m.protocol);
    w.str(m.nick);
    w.u32(m.poolCount);
    // Optional last field, marked by its absence in the same way as the ticket in HelloMsg.
    if (!m.userId.empty()) w.str(m.userId);
}
bool Decode(std::span<const uint8_t> p, WelcomeMsg& m) {
    ByteReader r;
    if (!(Open(r, p, MsgType::Welcome) && r.u16(m.protocol) && ReadText(r, m.nick, kMaxNickBytes) &&
          r.u32(m.poolCount)))
        return false;
    // Cleared so that a reused message reports no user id when the packet has none. If bytes do
    // remain, ReadName demands a valid, non-empty id.
    m.userId.clear();
    if (!r.atEnd() && !ReadName(r, m.userId)) return false;
    return Done(r);
}

void EncodePoolCount(ByteWriter& w, uint32_t count) {
    Begin(w, MsgType::PoolCount);
    w.u32(count);
}
bool DecodePoolCount(std::span<const uint8_t> p, uint32_t& count) {
    ByteReader r;
    return Open(r, p, MsgType::PoolCount) && r.u32(count) && Done(r);
}

void EncodeNickSet(ByteWriter& w, std::string_view nick) {
    Begin(w, MsgType::NickSet);
    w.str(nick);
}
bool DecodeNickSet(std::span<const uint8_t> p, std::string& nick) {
    ByteReader r;
    return Open(r, p, MsgType::NickSet) && ReadText(r, nick, kMaxNickBytes) && Done(r);
}

// The count is written as it is, so the caller must keep the list within kMaxRoomListEntries. The
// decoder refuses a longer list as a whole and does not shorten it.
void EncodeRoomList(ByteWriter& w, const std::vector<RoomListEntry>& rooms) {
    Begin(w, MsgType::RoomList);
    w.varint(uint32_t(rooms.size()));
    for (auto& e : rooms) {
        w.str(e.name);
        w.u8(e.players);
        w.u8(e.maxPlayers);
        WriteProps(w, e.props);
    }
}
bool DecodeRoomList(std::span<const uint8_t> p, std::vector<RoomListEntry>& rooms) {
    ByteReader r;
    uint32_t n = 0;
    if (!(Open(r, p, MsgType::RoomList) && ReadCount(r, n, kMaxRoomListEntries))) return false;
    rooms.resize(n);
    for (auto& e : rooms)
        if (!(ReadName(r, e.name) && r.u8(e.players) && r.u8(e.maxPlayers) && ReadProps(r, e.props))) return false;
    return Done(r);
}

// A full snapshot of the room: its options, the local and master actors, then all players and all
// objects. Players and objects each have their own count in front, and the decoder relies on
// players coming first.
void Encode(ByteWriter& w, const JoinedRoomMsg& m) {
    Begin(w, MsgType::JoinedRoom);
    w.str(m.name);
    WriteProps(w, m.props);
    WriteNames(w, m.lobbyProps);
    w.u8(m.maxPlayers);
    w.boolean(m.visible);
    w.boolean(m.publishUserIds);
    w.i32(m.localActor);
    w.i32(m.masterActor);
    w.varint(uint32_t(m.players.size()));
    for (auto& pl : m.players) WritePlayer(w, pl);
    w.varint(uint32_t(m.objects.size()));
    for (auto& o : m.objects) WriteObject(w, o);
}
bool Decode(std::span<const uint8_t> p, JoinedRoomMsg& m) {
    ByteReader r;
    if (!(Open(r, p, MsgType::JoinedRoom) && ReadName(r, m.name) && ReadProps(r, m.props) &&
          ReadNames(r, m.lobbyProps, kMaxProperties) && r.u8(m.maxPlayers) && r.boolean(m.visible) &&
          r.boolean(m.publishUserIds) && r.i32(m.localActor) && r.i32(m.masterActor)))
        return false;
    uint32_t n = 0;
    if (!ReadCount(r, n, kMaxRoomMembers)) return false;
    m.players.resize(n);
    for (auto& pl : m.players)
        if (!ReadPlayer(r, pl)) return false;
    // n is used again for the second list. Up to 65536 objects are accepted, and ReadCount also
    // holds the number to the bytes left, so a short packet cannot cause a large resize.
    if (!ReadCount(r, n, 1u << 16)) return false;
    m.objects.resize(n);
    for (auto& o : m.objects)
        if (!ReadObject(r, o)) return false;
    return Done(r);
}

void Encode(ByteWriter& w, const OperationFailedMsg& m) {
    Begin(w, MsgType::OperationFailed);
    w.u8(uint8_t(m.op));
    w.u8(uint8_t(m.code));
    w.u32(m.viewId);
}
bool Decode(std::span<const uint8_t> p, OperationFailedMsg& m) {
    ByteReader r;
    uint8_t op = 0, code = 0;
    if (!(Open(r, p, MsgType::OperationFailed) && r.u8(op) && r.u8(code) && r.u32(m.viewId) && Done(r)))
        return false;
    // Both enums start at 1 on the wire, so 0 is refused, and the upper bounds are the last
    // accepted enumerators. An operation or code added after LeaveRoom or NoTakeover is rejected
    // until its bound moves. The check comes before the casts, so m.op and m.code are set only
    // from numbers in range.
    if (op < 1 || op > uint8_t(Operation::LeaveRoom) || code < 1 || code > uint8_t(FailCode::NoTakeover)) return false;
    m.op = Operation(op);
    m.code = FailCode(code);
    return true;
}

void EncodePlayerEntered(ByteWriter& w, const PlayerInfo& pl) {
    Begin(w, MsgType::PlayerEntered);
    WritePlayer(w, pl);
}
bool DecodePlayerEntered(std::span<const uint8_t> p, PlayerInfo& pl) {
    ByteReader r;
    return Open(r, p, MsgType::PlayerEntered) && ReadPlayer(r, pl) && Done(r);
}

// The master actor travels with every departure, so a receiver learns who left and who is master
// from one packet and needs no second message that could arrive later.
void Encode(ByteWriter& w, const PlayerLeftMsg& m) {
    Begin(w, MsgType::PlayerLeft);
    w.i32(m.actor);
    w.i32(m.masterActor);
}
bool Decode(std::span<const uint8_t> p, PlayerLeftMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::PlayerLeft) && r.i32(m.actor) && r.i32(m.masterActor) && Done(r);
}

void Encode(ByteWriter& w, const PlayerNickMsg& m) {
    Begin(w, MsgType::PlayerNick);
    w.i32(m.actor);
    w.str(m.nick);
}
bool Decode(std::span<const uint8_t> p, PlayerNickMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::PlayerNick) && r.i32(m.actor) && ReadText(r, m.nick, kMaxNickBytes) && Done(r);
}

// Has no field mask, unlike SetRoomOptionsMsg: maxPlayers, visible and props are all sent each
// time.
void Encode(ByteWriter& w, const RoomUpdatedMsg& m) {
    Begin(w, MsgType::RoomUpdated);
    w.u8(m.maxPlayers);
    w.boolean(m.visible);
    WriteProps(w, m.props);
}
bool Decode(std::span<const uint8_t> p, RoomUpdatedMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::RoomUpdated) && r.u8(m.maxPlayers) && r.boolean(m.visible) && ReadProps(r, m.props) &&
           Done(r);
}

void EncodeLeftRoom(ByteWriter& w) { Begin(w, MsgType::LeftRoom); }

void Encode(ByteWriter& w, const FriendsInfoMsg& m) {
    Begin(w, MsgType::FriendsInfo);
    w.boolean(m.throttled);
    w.varint(uint32_t(m.friends.size()));
    for (auto& f : m.friends) {
        w.str(f.userId);
        w.boolean(f.online);
        w.boolean(f.inRoom);
        w.str(f.room);
    }
}
// The room name may be empty and is not compared with inRoom, so a caller should not take one as
// proof of the other.
bool Decode(std::span<const uint8_t> p, FriendsInfoMsg& m) {
    ByteReader r;
    uint32_t n = 0;
    if (!(Open(r, p, MsgType::FriendsInfo) && r.boolean(m.throttled) && ReadCount(r, n, kMaxFriendIds))) return false;
    m.friends.resize(n);
    for (auto& f : m.friends)
        if (!(ReadName(r, f.userId) && r.boolean(f.online) && r.boolean(f.inRoom) && ReadOptionalName(r, f.room)))
            return false;
    return Done(r);
}

void EncodeInstantiated(ByteWriter& w, const ObjectInfo& o) {
    Begin(w, MsgType::Instantiated);
    WriteObject(w, o);
}
bool DecodeInstantiated(std::span<const uint8_t> p, ObjectInfo& o) {
    ByteReader r;
    return Open(r, p, MsgType::Instantiated) && ReadObject(r, o) && Done(r);
}

void Encode(ByteWriter& w, const OwnershipChangedMsg& m) {
    Begin(w, MsgType::OwnershipChanged);
    w.u32(m.viewId);
    w.i32(m.owner);
    w.i32(m.previous);
}
bool Decode(std::span<const uint8_t> p, OwnershipChangedMsg& m) {
    ByteReader r;
    return Open(r, p, MsgType::OwnershipChanged) && r.u32(m.viewId) && r.i32(m.owner) && r.i32(m.previous) &&
           Done(r);
}

// The RemoteCall body with the sender's actor number inserted after the view id, so the two
// layouts are not interchangeable.
void Encode(ByteWriter& w, const RemoteCallDeliveredMsg& m) {
    Begin(w, MsgType::RemoteCallDelivered);
    w.u32(m.viewId);
    w.i32(m.sender);
    w.str(m.method);
    WriteArrayBytes(w, m.args);
}
bool Decode(std::span<const uint8_t> p, RemoteCallDeliveredMsg& m) {
    ByteReader r;
    if (!(Open(r, p, MsgType::RemoteCallDelivered) && r.u32(m.viewId) && r.i32(m.sender) &&
          r.str(m.method, kMaxNameBytes)))
        return false;
    if (!IsValidName(m.method)) return false;
    return ReadArrayBytes(r, m.args, kMaxSpawnDataBytes) && Done(r);
}

// Looks at the first byte only, to let a caller choose the decoder; the rest of the packet may
// still turn out to be malformed. When the result is false, type is left unchanged.
bool PeekType(std::span<const uint8_t> packet, MsgType& type) {
    if (packet.empty()) return false;
    uint8_t t = packet[0];
    // Casting first and then matching against listed enumerators turns away unknown numbers. A new
    // message type must be added to this list, or its packets are reported as unknown.
    switch (MsgType(t)) {
    case MsgType::Hello: case MsgType::SetNick: case MsgType::CreateRoom: case MsgType::JoinRoom:
    case MsgType::JoinRandom: case MsgType::LeaveRoom: case MsgType::SetRoomOptions: case MsgType::FindFriends:
    case MsgType::Instantiate: case MsgType::Destroy: case MsgType::RequestOwnership: case MsgType::SetViewOption:
    case MsgType::RemoteCall: case MsgType::StreamBatch: case MsgType::StreamReliable: case MsgType::Welcome:
    case MsgType::PoolCount: case MsgType::NickSet: case MsgType::RoomList: case MsgType::JoinedRoom:
    case MsgType::OperationFailed: case MsgType::PlayerEntered: case MsgType::PlayerLeft: case MsgType::PlayerNick:
    case MsgType::RoomUpdated: case MsgType::LeftRoom: case MsgType::FriendsInfo: case MsgType::Instantiated:
    case MsgType::Destroyed: case MsgType::OwnershipChanged: case MsgType::ViewOptionChanged:
    case MsgType::RemoteCallDelivered: case MsgType::StreamForward: case MsgType::StreamForwardReliable:
        type = MsgType(t);
        return true;
    }
    return false;
}

// ---- streams ----
StreamBatchWriter::StreamBatchWriter(std::vector<uint8_t>& buf, MsgType type, int32_t sender) : w_(buf) {
    // Drops whatever the caller's buffer held, so one buffer can serve batch after batch. The
    // writer keeps working on that buffer, which must outlive it and not be changed elsewhere
    // until end().
    buf.clear();
    w_.u8(uint8_t(type));
    // Only the two forward types carry a sender. For the others the argument is ignored, and
    // StreamBatchReader reports 0.
    if (type == MsgType::StreamForward || type == MsgType::StreamForwardReliable) w_.i32(sender);
    // The number of entries is not known yet, so its position is remembered and a zero holds the
    // place. For a StreamBatch that position is 1, right after the type byte.
    countAt_ = w_.size();
    w_.u16(0);
}

// Appends one entry and counts it, without checking a limit. The caller must stop at
// kMaxStreamEntries, because the reader refuses a batch that announces more.
void StreamBatchWriter::add(uint32_t viewId, uint16_t seq, std::span<const uint8_t> payload) {
    w_.varint(viewId);
    w_.u16(seq);
    w_.varint(uint32_t(payload.size()));
    w_.bytes(payload.data(), payload.size());
    ++count_;
}

// Must be called after the last add(). Three entries followed by end() put 3 into the reserved
// place; without it the reader would see a count of 0 and return no entries.
void StreamBatchWriter::end() { w_.patchU16(countAt_, count_); }

// Resets the position, type and sender, so one reader can be used for many packets. type_ is
// stored before it is checked, so it means something only if open() returned true.
bool StreamBatchReader::open(std::span<const uint8_t> packet) {
    r_ = ByteReader(packet);
    read_ = 0;
    uint8_t t = 0;
    if (!r_.u8(t)) return false;
    type_ = MsgType(t);
    sender_ = 0;
    switch (type_) {
    case MsgType::StreamBatch:
    case MsgType::StreamReliable: break;
    case MsgType::StreamForward:
    case MsgType::StreamForwardReliable:
        if (!r_.i32(sender_)) return false;
        break;
    default: return false;
    }
    if (!r_.u16(count_)) return false;
    // Checks only the announced number. Whether the packet really holds that many entries shows up
    // during next().
    return count_ <= kMaxStreamEntries;
}

// Returns false both after the last entry and on a damaged one, and entries handed out before the
// damage are not taken back. On false, e may be half filled. The payload is a view into the packet
// given to open(), which must stay alive while it is used.
bool StreamBatchReader::next(StreamEntry& e) {
    if (read_ >= count_ || !r_.ok()) return false;
    uint32_t len = 0;
    if (!(r_.varint(e.viewId) && r_.u16(e.seq) && r_.varint(len) && r_.bytes(e.payload, len))) return false;
    // Counted only after the whole entry was read, so read_ is the number of complete entries
    // returned.
    ++read_;
    return true;
}

} // namespace platform::rooms
