// Codec speed, and proof that a stream update is written, batched, parsed and
// read without touching the heap.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/StreamReader.h"
#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/ValueCodec.h"

using namespace platform::rooms;

namespace {

// The car stream's full record: pose integers, wheel byte, drive integer, mileage float.
void WriteCar(StreamWriter& w, int64_t i) {
    w.write(int64_t(1'123'456'789'012'345'678LL + i));
    w.write(int32_t(112'345'678));
    w.write(uint8_t(44));
    w.write(int32_t(-105'030'450));
    w.write(-1234.5f);
}

// Reads in WriteCar's order, but two values are optional: the byte is taken only if the next value
// has that type, and the final float only if something is left. A record of just int64, int32,
// int32 therefore passes too.
bool ReadCar(StreamReader& r) {
    int64_t p;
    int32_t i, j;
    uint8_t b = 0;
    float m;
    if (!r.read(p) || !r.read(i)) return false;
    if (r.peekType() == ValueType::UInt8) r.read(b);
    return r.read(j) && (!r.hasMore() || r.read(m));
}

// Takes one update per iteration through all three roles in turn: writer to batch, batch to
// forward, forward to reader. The buffers live outside the loop and are reused, which is what lets
// an iteration run without allocating; a single counted allocation fails the benchmark.
void BM_StreamUpdateEncodeDecode(benchmark::State& state) {
    StreamWriter writer;
    writer.reserve(StreamWriter::kMaxPayload);
    std::vector<uint8_t> batch, forward;
    batch.reserve(4096);
    forward.reserve(4096);
    // Warm-up: buffers reach their size once.
    {
        writer.clear();
        WriteCar(writer, 0);
        StreamBatchWriter b(batch, MsgType::StreamBatch);
        b.add(1001, 1, writer.bytes());
        b.end();
    }
    int64_t i = 0;
    // Read after the reserves and the warm-up so that theirs are left out. The counter covers the
    // whole process, so other threads' allocations would count as well.
    uint64_t before = rooms_bench::AllocationCount();
    for (auto _ : state) {
        // Sender: write the view's values and put them in the tick's datagram.
        writer.clear();
        WriteCar(writer, ++i);
        StreamBatchWriter out(batch, MsgType::StreamBatch);
        // The sequence number wraps with its 16 bits: iteration 65,537 sends 1 again.
        out.add(1001, uint16_t(i), writer.bytes());
        out.end();
        // Server: parse the batch, check the payload, build the forward.
        StreamBatchReader in;
        in.open(batch);
        StreamBatchWriter fwd(forward, MsgType::StreamForward, 1);
        StreamEntry e;
        while (in.next(e))
            if (StreamReader::Validate(e.payload)) fwd.add(e.viewId, e.seq, e.payload);
        fwd.end();
        // Receiver: parse the forward and read the values by type.
        StreamBatchReader rx;
        rx.open(forward);
        while (rx.next(e)) {
            StreamReader r(e.payload);
            benchmark::DoNotOptimize(ReadCar(r));
        }
    }
    uint64_t allocations = rooms_bench::AllocationCount() - before;
    state.counters["allocs_per_update"] = double(allocations) / double(state.iterations());
    // Only the sender's batch counts as bytes processed, at the size it had in the last iteration;
    // the forward is left out.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(batch.size()));
    if (allocations != 0) state.SkipWithError("a stream update allocated");
}
BENCHMARK(BM_StreamUpdateEncodeDecode);

// Builds 5 leading values and 28 floats, then one nested array of 13 values per sticker, so 20
// stickers give 53 top-level elements.
ObjectArray CarSpawnData(int stickers) {
    ObjectArray a = {std::string("Player"), Vector3{0.1f, 0.2f, 0.3f}, Vector3{}, int32_t(0), Vector3{0.5f, 0.5f, 0.5f}};
    for (int k = 0; k < 28; ++k) a.emplace_back(float(k));
    for (int s = 0; s < stickers; ++s)
        a.emplace_back(ObjectArray{Vector3{1, 2, 3}, Vector3{0, 90, 0}, Vector3{1, 1, 1}, Vector3{1, 1, 1}, 1.f,
                                   int32_t(-1), uint8_t(0), Vector3{}, Vector3{}, std::string("TEXT"), uint8_t(2),
                                   uint8_t(1), uint8_t(0)});
    return a;
}

void BM_SpawnDataEncode(benchmark::State& state) {
    ObjectArray a = CarSpawnData(int(state.range(0)));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations time the encoding and not the growth of
        // the buffer.
        out.clear();
        ByteWriter w(out);
        benchmark::DoNotOptimize(EncodeObjectArray(w, a));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_SpawnDataEncode)->Arg(0)->Arg(20);

void BM_SpawnDataDecode(benchmark::State& state) {
    std::vector<uint8_t> bytes = EncodeObjectArrayToBytes(CarSpawnData(int(state.range(0))));
    for (auto _ : state) {
        // A new array per iteration puts building and freeing the decoded values into the measured
        // time.
        ObjectArray a;
        benchmark::DoNotOptimize(DecodeObjectArrayFromBytes(bytes, a));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SpawnDataDecode)->Arg(0)->Arg(20);

// Uses the same input as the decode benchmark with 20 stickers but fills no ObjectArray, so the
// two times can be compared directly.
void BM_SpawnDataCheckOnServer(benchmark::State& state) {
    std::vector<uint8_t> bytes = EncodeObjectArrayToBytes(CarSpawnData(20));
    for (auto _ : state) {
        ByteReader r(bytes);
        benchmark::DoNotOptimize(SkipObjectArray(r));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SpawnDataCheckOnServer);

} // namespace
