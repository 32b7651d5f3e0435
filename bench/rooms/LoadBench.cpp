// The load tool: full rooms of 13 protocol-level bots on loopback, each bot
// streaming car-sized updates at 10 per second and making a remote call per
// second. Reports the server's CPU per full room-second (and so rooms per
// core), the p50/p99 forwarding latency from sender to receiver (and, for a
// ticked case run after the unticked one of the same size, what the tick adds
// to it), and the server's egress per room.
// Only the server thread's CPU time is counted, never the bots'; but on
// loopback the kernel delivers each datagram into the receiving bot's socket
// inside the server's send call, so that part of the bots' cost is in it. The
// datagram counts and the kernel's share show where the time goes; compare
// with BM_LoopbackFloor at the same tick, the same datagrams without ENet or
// the server ("rooms:50" runs both).
// Bounded: a few seconds per case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "BotSwarm.h"
#include "engine/core/Log.h"
#include "platform/rooms/BackgroundServer.h"

using namespace platform::rooms;
using namespace rooms_bench;

namespace {

constexpr int kBotsPerRoom = 13;
constexpr double kMeasureSeconds = 3;
constexpr int kRoomsPerBotThread = 20; // a bot thread must keep up, or it adds latency

// The no-tick case's latencies per room count, so that a ticked case run after
// it in the same binary reports what its tick adds (the measuring instrument of
// this benchmark only).
std::map<int, std::pair<double, double>> untickedLatencyMs;

void BM_FullRooms(benchmark::State& state) {
    int rooms = int(state.range(0));
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    ServerSettings settings;
    settings.maxPeers = size_t(rooms * kBotsPerRoom + 16); // ENet walks every peer slot on each send
    settings.remoteCalls = {100, 200};
    settings.maxPeersPerAddress = settings.maxPeers; // every bot is on loopback
    settings.tickRateHz = uint32_t(state.range(1));
    BackgroundServer server(settings);
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<std::unique_ptr<BotSwarm>> swarms;
    for (int first = 0; first < rooms; first += kRoomsPerBotThread) {
        SwarmPlan plan;
        plan.port = server.port();
        plan.firstRoom = first;
        plan.rooms = std::min(kRoomsPerBotThread, rooms - first);
        plan.botsPerRoom = kBotsPerRoom;
        swarms.push_back(std::make_unique<BotSwarm>(plan));
        swarms.back()->start();
    }
    auto allReady = [&] { return std::all_of(swarms.begin(), swarms.end(), [](auto& s) { return s->ready(); }); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!allReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!allReady()) {
        int in = 0;
        for (auto& s : swarms) in += s->inRoom();
        engine::Log::Warning("load: ", in, " of ", rooms * kBotsPerRoom, " bots got into their rooms");
        state.SkipWithError("bots did not all get into their rooms");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // settle

    for (auto _ : state) {
        for (auto& s : swarms) s->takeLatenciesUs(), s->setMeasuring(true);
        double cpu0 = server.cpuSeconds(), kernel0 = server.kernelCpuSeconds();
        HostStats net0 = server.transportStats();
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = server.cpuSeconds() - cpu0, kernel = server.kernelCpuSeconds() - kernel0;
        HostStats net1 = server.transportStats();
        for (auto& s : swarms) s->setMeasuring(false);
        state.SetIterationTime(wall);

        std::vector<uint32_t> lat;
        for (auto& s : swarms) {
            auto l = s->takeLatenciesUs();
            lat.insert(lat.end(), l.begin(), l.end());
        }
        std::sort(lat.begin(), lat.end());
        auto pct = [&](double p) { return lat.empty() ? 0.0 : double(lat[size_t(p * double(lat.size() - 1))]) / 1000.0; };
        double roomSeconds = double(rooms) * wall;
        double bytes = double(net1.bytesSent - net0.bytesSent);
        double packets = double(net1.packetsSent - net0.packetsSent);
        state.counters["server_cpu_ms_per_room_s"] = cpu * 1000.0 / roomSeconds;
        state.counters["rooms_per_core"] = cpu > 0 ? roomSeconds / cpu : 0;
        state.counters["server_cpu_load"] = cpu / wall;
        state.counters["server_kernel_share"] = cpu > 0 ? kernel / cpu : 0;
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p99_ms"] = pct(0.99);
        if (settings.tickRateHz == 0) {
            untickedLatencyMs[rooms] = {pct(0.50), pct(0.99)};
        } else if (auto base = untickedLatencyMs.find(rooms); base != untickedLatencyMs.end()) {
            // The forwarding latency the tick adds, against one tick.
            state.counters["tick_ms"] = 1000.0 / settings.tickRateHz;
            state.counters["added_p50_ms"] = pct(0.50) - base->second.first;
            state.counters["added_p99_ms"] = pct(0.99) - base->second.second;
        }
        state.counters["updates_received"] = double(lat.size());
        // Datagrams are what the kernel charges for: one system call each.
        state.counters["rounds_per_s"] = double(net1.rounds - net0.rounds) / wall;
        state.counters["passes_per_round"] =
            net1.rounds > net0.rounds ? double(net1.passes - net0.passes) / double(net1.rounds - net0.rounds) : 0;
        state.counters["dgrams_out_per_room_s"] = packets / roomSeconds;
        state.counters["dgrams_in_per_room_s"] = double(net1.packetsReceived - net0.packetsReceived) / roomSeconds;
        // ENet payload, and with the 28 bytes of IPv4 and UDP headers per datagram.
        state.counters["egress_mbit_per_room"] = bytes * 8 / roomSeconds / 1e6;
        state.counters["egress_mbit_per_room_ip"] = (bytes + 28 * packets) * 8 / roomSeconds / 1e6;
    }
    for (auto& s : swarms) s->stop();
    server.stop();
}
// Rooms, and the server tick (0: every datagram forwarded at once; 30: half the
// datagrams of the default 60 for up to twice its added latency).
BENCHMARK(BM_FullRooms)
    ->ArgNames({"rooms", "tick_hz"})
    ->Args({1, 60})
    ->Args({50, 0})
    ->Args({50, 60})
    ->Args({100, 60})
    ->Args({50, 30})
    ->Args({100, 30})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
