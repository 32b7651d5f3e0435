/*
 * Checks the byte formats of the rooms service from the inside out: single values and object
 * arrays, the typed streams, then whole messages and stream batches that carry such encoded bytes.
 * The usual path is to encode, decode and compare, followed by the same bytes cut short,
 * lengthened or altered, which the decoder has to refuse. Nick clean-up and name checks are tested
 * here too, since they settle which texts are accepted or shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rooms/Protocol.h"
#include "platform/rooms/StreamReader.h"
#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/Utf8.h"
#include "platform/rooms/ValueCodec.h"

using namespace platform::rooms;

namespace {

// Copies the bits instead of converting the number, which is how a NaN with a chosen payload can
// be made without breaking the aliasing rules.
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A refused encoding is recorded as a failure but does not stop the test, so the caller still
// receives whatever bytes were produced.
std::vector<uint8_t> Enc(const ObjectArray& a) {
    bool ok = false;
    auto bytes = EncodeObjectArrayToBytes(a, &ok);
    EXPECT_TRUE(ok);
    return bytes;
}

} // namespace

TEST(ValueCodec, EveryTypeRoundTripsBitExact) {
    ObjectArray sticker = {Vector3{1, 2, 3}, 1.5f, int32_t(-1), uint8_t(1), Value(), std::string("Hi")};
    ObjectArray a = {
        Value(),
        true,
        false,
        uint8_t(255),
        int32_t(std::numeric_limits<int32_t>::min()),
        int64_t(-1234567890123456789LL),
        FromBits(0x7FC00001), // a NaN with a payload
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::string("Ünïcødé ✓"),
        std::string(),
        Vector2{0.1f, -2},
        Vector3{0.1f, 0.2f, 0.3f},
        Quaternion{0, 0.7071f, 0, 0.7071f},
        sticker,
        ObjectArray{},
    };
    ObjectArray back;
    ASSERT_TRUE(DecodeObjectArrayFromBytes(Enc(a), back));
    // The array holds a NaN, which never equals itself as a float, so this passes only because
    // Value compares floats by their bits.
    EXPECT_EQ(back, a);
    EXPECT_FALSE(back == ObjectArray{}) << "comparison must see a difference";
    // -0 and +0 differ bit-wise, and must be kept apart.
    EXPECT_FALSE(Value(-0.0f) == Value(0.0f));
}

TEST(ValueCodec, NestingStopsAtDepthTwo) {
    ObjectArray deep = {ObjectArray{ObjectArray{int32_t(1)}}};
    // Starts out true so that the encoder has to clear it; a flag left untouched would fail the
    // check.
    bool ok = true;
    EncodeObjectArrayToBytes(deep, &ok);
    EXPECT_FALSE(ok);

    // Hand-made depth-3 input is refused by the decoder too.
    std::vector<uint8_t> bytes = {1, uint8_t(ValueType::Array), 1, uint8_t(ValueType::Array), 0};
    // The bytes read as count 1, an array of count 1, and in it an array of count 0. The innermost
    // is empty, so it is the nesting alone that gets refused, not any value inside.
    ObjectArray out;
    EXPECT_FALSE(DecodeObjectArrayFromBytes(bytes, out));
    // Skipping walks the same bytes without building values, and has to keep the same depth limit
    // as decoding.
    ByteReader r(bytes);
    EXPECT_FALSE(SkipObjectArray(r));
}

TEST(ValueCodec, RejectsShortLongAndMistypedInput) {
    // An encoding is a count followed by a type tag and data for each value. The cases below each
    // break one part of that: {200} promises 200 values with no bytes behind it, and 0x81 0x00
    // spells the count 1 in two bytes where one would do.
    std::vector<uint8_t> good = Enc({int32_t(7), std::string("abc"), Vector3{1, 2, 3}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"count beyond bytes", {200}},
        {"unknown tag", {1, 42}},
        {"bool not 0 or 1", {1, uint8_t(ValueType::Bool), 2}},
        {"int32 cut short", {1, uint8_t(ValueType::Int32), 1, 2}},
        {"string longer than the input", {1, uint8_t(ValueType::String), 10, 'a'}},
        {"string not UTF-8", {1, uint8_t(ValueType::String), 2, 0xC0, 0x80}},
        {"UTF-16 surrogate in UTF-8", {1, uint8_t(ValueType::String), 3, 0xED, 0xA0, 0x80}},
        {"overlong varint", {0x81, 0x00, uint8_t(ValueType::Null)}},
        {"trailing byte", [&] { auto b = good; b.push_back(0); return b; }()},
        {"vector3 cut short", {1, uint8_t(ValueType::Vector3), 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        ObjectArray out;
        EXPECT_FALSE(DecodeObjectArrayFromBytes(c.bytes, out)) << c.what;
    }
    // Every strict prefix of a good encoding is short input.
    for (size_t n = 0; n < good.size(); ++n) {
        // The count stands in front, so a cut anywhere leaves fewer values than promised or a
        // value without all its data. A fresh array each time keeps one attempt from affecting the
        // next.
        ObjectArray out;
        EXPECT_FALSE(DecodeObjectArrayFromBytes(std::span(good).first(n), out)) << "prefix " << n;
    }
    // Shows that the uncut bytes do decode, so the refusals above come from the cuts and not from
    // a bad sample.
    ObjectArray out;
    EXPECT_TRUE(DecodeObjectArrayFromBytes(good, out));
}

TEST(ValueCodec, EncoderRefusesTextsItCouldNotDecode) {
    bool ok = true;
    EncodeObjectArrayToBytes({std::string("\xFF")}, &ok);
    EXPECT_FALSE(ok);
}

TEST(Stream, TypedValuesReadBackWithPeekAndMismatchFails) {
    StreamWriter w;
    w.write(int64_t(1234567890123LL));
    w.write(int32_t(-5));
    w.write(uint8_t(104));
    w.write(3.25f);
    w.write(Quaternion{0, 1, 0, 0});
    w.write("abc");
    ASSERT_TRUE(StreamReader::Validate(w.bytes()));

    // Values carry their type, so a reader can look at the next one with peekType before choosing
    // what to read. Peeking does not consume it: each read after a peek still gets that same
    // value.
    StreamReader r(w.bytes());
    int64_t l = 0;
    int32_t i = 0;
    uint8_t b = 0;
    float f = 0;
    Quaternion q;
    std::string_view s;
    EXPECT_EQ(r.peekType(), ValueType::Int64);
    ASSERT_TRUE(r.read(l));
    EXPECT_EQ(l, 1234567890123LL);
    EXPECT_EQ(r.peekType(), ValueType::Int32);
    ASSERT_TRUE(r.read(i));
    EXPECT_EQ(i, -5);
    // The byte is optional in the car stream; a reader tells it apart by type.
    EXPECT_EQ(r.peekType(), ValueType::UInt8);
    ASSERT_TRUE(r.read(b));
    EXPECT_EQ(b, 104);
    ASSERT_TRUE(r.read(f));
    EXPECT_EQ(f, 3.25f);
    ASSERT_TRUE(r.read(q));
    EXPECT_EQ(q, (Quaternion{0, 1, 0, 0}));
    ASSERT_TRUE(r.read(s));
    EXPECT_EQ(s, "abc");
    EXPECT_FALSE(r.hasMore());
    EXPECT_EQ(r.peekType(), std::nullopt);

    // The stream begins with an int64. Asking for an int32 fails, and the next read asks for the
    // right type, so only the remembered error can be what refuses it.
    StreamReader wrong(w.bytes());
    EXPECT_FALSE(wrong.read(i)) << "an int64 is not an int32";
    EXPECT_FALSE(wrong.ok());
    EXPECT_FALSE(wrong.read(l)) << "errors latch";
}

TEST(Stream, WriterCapsThePayloadAndValidateRejectsArraysAndCuts) {
    StreamWriter w;
    // Keeps writing without looking at the flag, as a careless caller might: the writer must hold
    // the payload within its cap by itself and report the overflow.
    for (int k = 0; k < 300; ++k) w.write(int32_t(k));
    EXPECT_TRUE(w.overflowed());
    EXPECT_LE(w.bytes().size(), StreamWriter::kMaxPayload);

    // An empty array is a proper value in an object array, yet streams take none. The second input
    // has three of the eight bytes an int64 needs.
    std::vector<uint8_t> array = {uint8_t(ValueType::Array), 0};
    EXPECT_FALSE(StreamReader::Validate(array));
    std::vector<uint8_t> cut = {uint8_t(ValueType::Int64), 1, 2, 3};
    EXPECT_FALSE(StreamReader::Validate(cut));
}

TEST(Nick, NormalisedLikeTheServerShowsIt) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  Speedy  ", "Speedy"},
        {"a\tb\nc\x7F", "abc"},
        {"", "Player"},
        {" \t ", "Player"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"Ünï  cødé", "Ünï  cødé"},
        {"日本語のニックネームはとても長いですけれども二十四文字まで", "日本語のニックネームはとても長いですけれども二十"},
    };
    // The limit of 24 counts characters, not bytes: the Japanese nick is cut to 24 characters,
    // which take 72 bytes in UTF-8. Blanks are trimmed at the ends but kept inside, control
    // characters go wherever they stand, and a nick with nothing left becomes the fallback.
    for (auto& c : cases) EXPECT_EQ(NormaliseNick(c.in, 24, "Player"), c.out) << c.in;
}

TEST(Protocol, MessagesRoundTripAndRejectEveryCut) {
    JoinedRoomMsg m;
    m.name = "123_45678";
    m.props = {{"L", -10}, {"S", 2}, {"P", 0}};
    m.lobbyProps = {"L", "S", "P"};
    m.maxPlayers = 13;
    m.localActor = 3;
    m.masterActor = 1;
    m.players = {{1, "a", "u1"}, {3, "b", "u3"}};
    ObjectInfo o;
    o.viewId = 1001;
    o.prefab = "car13";
    o.creator = 1;
    o.owner = 3;
    // Spawn data travels inside the message as bytes already encoded, so the test compares it
    // below as bytes and not as values.
    o.spawnData = Enc({std::string("name"), Vector3{0.1f, 0.2f, 0.3f}});
    m.objects = {o};

    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    Encode(w, m);
    JoinedRoomMsg back;
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_EQ(back.props, m.props);
    ASSERT_EQ(back.objects.size(), 1u);
    EXPECT_EQ(back.objects[0].spawnData, o.spawnData);
    EXPECT_EQ(back.players[1].userId, "u3");

    for (size_t n = 0; n < bytes.size(); ++n) {
        // The objects come last in what is filled in here and the lists have varied lengths, so
        // trying each prefix cuts through every field in turn.
        JoinedRoomMsg cut;
        EXPECT_FALSE(Decode(std::span(bytes).first(n), cut)) << "prefix " << n;
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(Decode(longer, back));
    // A message of another kind is not this one.
    bytes[0] = uint8_t(MsgType::PlayerEntered);
    EXPECT_FALSE(Decode(bytes, back));
}

TEST(Protocol, FieldChecks) {
    // Builds a message around the given list and returns only what Decode says of it, so the
    // refusals below are those of the receiving side.
    auto props = [](PropertyList p) {
        std::vector<uint8_t> b;
        ByteWriter w(b);
        Encode(w, JoinRandomMsg{std::move(p), 0});
        JoinRandomMsg out;
        return Decode(b, out);
    };
    EXPECT_TRUE(props({{"L", 1}, {"S", 0}}));
    EXPECT_FALSE(props({{"L", 1}, {"L", 2}})) << "a key twice";
    EXPECT_FALSE(props({{"", 1}})) << "an empty key";

    // A spawn array inside an instantiation is checked as an object array.
    std::vector<uint8_t> notAnArray = {1, 42};
    // Everything else in this message is filled in properly; the spawn data claims one value of
    // the unknown type 42, and that alone has to sink the whole message.
    InstantiateMsg inst;
    inst.viewId = 1001;
    inst.prefab = "car1";
    inst.spawnData = notAnArray;
    std::vector<uint8_t> b;
    ByteWriter w(b);
    Encode(w, inst);
    InstantiateMsg out;
    EXPECT_FALSE(Decode(b, out));

    EXPECT_FALSE(IsValidName(""));
    EXPECT_FALSE(IsValidName(std::string(65, 'a')));
    EXPECT_FALSE(IsValidName("a\nb"));
    EXPECT_TRUE(IsValidName("v9.1"));
}

TEST(Protocol, StreamBatchReaderStopsAtBadEntries) {
    std::vector<uint8_t> buf;
    StreamBatchWriter w(buf, MsgType::StreamForward, 4);
    uint8_t payload[] = {uint8_t(ValueType::UInt8), 9};
    w.add(4001, 65535, payload);
    w.add(4002, 0, payload);
    w.end();
    // A reader is opened, stepped with next until it returns false, then asked through finish
    // whether that was the true end. The false from next cannot tell a complete batch from a
    // damaged one.
    StreamBatchReader r;
    ASSERT_TRUE(r.open(buf));
    EXPECT_EQ(r.sender(), 4);
    StreamEntry e;
    ASSERT_TRUE(r.next(e));
    EXPECT_EQ(e.viewId, 4001u);
    ASSERT_TRUE(r.next(e));
    EXPECT_EQ(e.seq, 0);
    EXPECT_FALSE(r.next(e));
    EXPECT_TRUE(r.finish());
    // Sequence numbers wrap: 0 follows 65535.
    EXPECT_TRUE(SeqNewer(0, 65535));
    EXPECT_FALSE(SeqNewer(65535, 0));
    EXPECT_FALSE(SeqNewer(7, 7));

    buf.pop_back();
    // With the last byte gone the second payload is one short. Opening still works and the first
    // entry is still delivered; the damage shows only at the second, and finish then reports it.
    ASSERT_TRUE(r.open(buf));
    ASSERT_TRUE(r.next(e));
    EXPECT_FALSE(r.next(e));
    EXPECT_FALSE(r.finish());
}
