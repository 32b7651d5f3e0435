#pragma once
// Protocol-level bot players for load measurements: one thread drives many
// bots over one ENet host (one socket, a peer per bot). Each room's first bot
// creates it, the rest join by name; every bot spawns a car, then streams a
// car-sized update at the given rate and makes remote calls. Receivers time
// every forwarded update (it carries its send time) to measure forwarding latency.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rooms_bench {

struct SwarmPlan {
    uint16_t port = 0;
    int firstRoom = 0, rooms = 1, botsPerRoom = 13;
    double streamsPerSecond = 10;
    double callsPerSecond = 1;
};

class BotSwarm {
public:
    explicit BotSwarm(SwarmPlan plan);
    ~BotSwarm();
    void start();
    void stop();
    bool ready() const { return ready_.load(); }      // every bot in its room with its car
    void setMeasuring(bool on) { measuring_ = on; }  // record latencies from now on
    std::vector<uint32_t> takeLatenciesUs();
    uint64_t received() const { return received_.load(); }
    int inRoom() const { return inRoom_.load(); }

private:
    void run();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SwarmPlan plan_;
    std::thread thread_;
    std::atomic<bool> running_{false}, ready_{false}, measuring_{false};
    std::atomic<uint64_t> received_{0};
    std::atomic<int> inRoom_{0};
};

} // namespace rooms_bench
