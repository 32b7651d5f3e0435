// Writes the fuzzers' seed corpus: well-formed messages and sessions, so that
// fuzzing starts from inputs that reach deep into the handlers.
// Usage: rooms_fuzz_corpus <corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rooms/Protocol.h"
#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/ValueCodec.h"
#include "platform/rooms/fuzz/FuzzChecks.h"

using namespace platform::rooms;
namespace fs = std::filesystem;

namespace {

// The overload of Encode for M sets the layout, so a message type needs one visible here before a
// session can use it.
template <class M> std::vector<uint8_t> Bytes(const M& m) {
    std::vector<uint8_t> b;
    ByteWriter w(b);
    Encode(w, m);
    return b;
}

// Binary mode keeps a 0x0A byte from being expanded on Windows. An existing file of that name is
// replaced, and the temporary stream closes it at the end of the statement.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rooms_fuzz_corpus <corpus folder>\n");
        return 2;
    }
    fs::path root = argv[1];
    // Has to come before the first Write, since ofstream creates no folders. Missing parents are
    // made too, so the corpus folder need not exist yet.
    fs::create_directories(root / "object_array");
    fs::create_directories(root / "server_packet");

    // The casts matter: the C++ type of each element picks the type of the Value it becomes, so
    // int32_t(-1) and uint8_t(0) seed different types.
    ObjectArray sticker = {Vector3{1, 2, 3}, Vector3{0, 90, 0}, Vector3{1, 1, 1}, Vector3{1, 1, 1}, 1.f, int32_t(-1),
                           uint8_t(0), Vector3{}, Vector3{}, std::string("TEXT"), uint8_t(2), uint8_t(1), uint8_t(0)};
    // The last element is the whole sticker array, which gives the fuzzer a nested array to start
    // from.
    ObjectArray car = {std::string("Player"), Vector3{0.1f, 0.2f, 0.3f}, Vector3{}, int32_t(0), Vector3{0.5f, 0.5f, 0.5f},
                       1.f, 1.f, int32_t(12), Vector2{-2, -2}, std::string("-2_-2_-2_-2_-2_-2_-2_-2_-2_"), uint8_t(3),
                       sticker};
    ObjectArray person = {std::string("Player"), int32_t(1001), int32_t(123456)};
    ObjectArray call = {uint8_t(22), std::string("1001"), std::string("0")};
    Write(root / "object_array" / "car_spawn", EncodeObjectArrayToBytes(car));
    Write(root / "object_array" / "person_spawn", EncodeObjectArrayToBytes(person));
    Write(root / "object_array" / "remote_call", EncodeObjectArrayToBytes(call));
    // Eleven elements of different types, from an empty Value to a nested one-element array.
    Write(root / "object_array" / "every_type",
          EncodeObjectArrayToBytes({Value(), true, uint8_t(1), int32_t(2), int64_t(3), 4.f, std::string("5"),
                                    Vector2{}, Vector3{}, Quaternion{}, ObjectArray{int32_t(1)}}));

    // Packs (peer, packet) pairs into one input in the order given. Each packet must have at least
    // one byte, because its first byte is read as the message kind.
    auto session = [&](const std::string& name, std::vector<std::pair<uint8_t, std::vector<uint8_t>>> packets) {
        std::vector<uint8_t> out;
        for (auto& [peer, p] : packets) {
            bool stream = p[0] == uint8_t(MsgType::StreamBatch);
            // A stream batch goes on the stream channel as unreliable, and other kinds go on the
            // reliable channel.
            fuzz::AppendStep(out, peer, stream ? kChannelStream : kChannelReliable, !stream, p);
        }
        Write(root / "server_packet" / name, out);
    };
    std::vector<uint8_t> carBytes = EncodeObjectArrayToBytes(car);
    std::vector<uint8_t> callBytes = EncodeObjectArrayToBytes(call);
    InstantiateMsg inst;
    // The server fuzz target has already spawned view 1001 for peer 0, so this object takes a
    // different id.
    inst.viewId = 1002;
    inst.prefab = "car13";
    inst.option = OwnershipOption::Takeover;
    inst.spawnData = carBytes;
    StreamWriter w;
    w.write(int64_t(1000000000000000000LL));
    w.write(int32_t(5));
    w.write(uint8_t(44));
    std::vector<uint8_t> batch;
    StreamBatchWriter bw(batch, MsgType::StreamBatch);
    bw.add(1001, 1, w.bytes());
    bw.end();
    std::vector<uint8_t> leave;
    ByteWriter lw(leave);
    EncodeLeaveRoom(lw);
    std::vector<uint8_t> take;
    ByteWriter tw(take);
    EncodeViewId(tw, MsgType::RequestOwnership, 1001);

    // Peer 0 creates view 1002 before calling on it, then streams view 1001, its car from the fuzz
    // target's setup. Peer 1 requests that car, which allows takeover, before streaming the same
    // view.
    session("objects", {{0, Bytes(inst)}, {0, Bytes(RemoteCallMsg{1002, "SendValueStr", callBytes})}, {0, batch},
                        {1, take}, {1, batch}});
    // The search for S = 1 fits the property room "r" is created with in the setup. Peer 3 has
    // only connected, so its Hello comes before its CreateRoom.
    session("rooms", {{2, Bytes(JoinRandomMsg{{{"S", 1}}, 0})}, {2, Bytes(SetRoomOptionsMsg{kSetVisible, 0, false, {}})},
                      {0, Bytes(SetRoomOptionsMsg{kSetMaxPlayers | kSetProperties, 2, true, {{"S", 3}}})},
                      {2, leave}, {3, Bytes(HelloMsg{kProtocolVersion, "13", "v9.2", "d"})},
                      {3, Bytes(CreateRoomMsg{"r", {}, {}, 13, true, false})}});
    // "10" and "11" are sent in the Hellos of peers 0 and 1, while "99" is sent by no peer, so the
    // lookup has names of both sorts. Peer 0 leaves before peer 1 changes the option on view 1001,
    // the car peer 0 spawned.
    session("friends_nick", {{2, Bytes(FindFriendsMsg{{"10", "11", "99"}})}, {1, Bytes(SetNickMsg{"  new nick "})},
                             {0, leave}, {1, Bytes(SetViewOptionMsg{1001, OwnershipOption::Fixed})}});
    std::printf("corpus written to %s\n", root.c_str());
    return 0;
}
