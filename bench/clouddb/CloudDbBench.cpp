// Sign-in cost (dominated by the password hash), database writes per second of a
// 3 KB record, embedded and over HTTP on loopback, and how long one user's write
// takes while another account keeps writing the largest values it may.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "platform/auth/service/AuthService.h"
#include "platform/clouddb/CloudServices.h"
#include "platform/clouddb/server/CloudServer.h"
#include "platform/clouddb/store/DatabaseService.h"
#include "platform/clouddb/store/UserStores.h"
#include "tests/support/ScratchFolder.h"

using namespace platform;

namespace {

// A player-record-like object of at least 3 KB: names, ints, float lists, vectors.
std::string Record3Kb() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.f, 500.f);
    auto number = [&] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", double(value(random)));
        return std::string(buf);
    };
    std::string s = R"({"Name":"Driver","money":1234567,"localID":4242,"FriendsID":[],"AllCars":[0,3,7,13,21],)";
    s += "\"LevelsDoneTime\":[";
    for (int i = 0; i < 110; ++i) s += (i ? "," : "") + number();
    s += "],\"vectors\":[";
    for (int i = 0; s.size() < 3072; ++i) s += std::string(i ? "," : "") + "{\"x\":" + number() + ",\"y\":" + number() + ",\"z\":" + number() + "}";
    return s + "]}";
}

void SignIn(benchmark::State& state, auth::PasswordCost cost) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    testsupport::ScratchFolder folder("bench-auth");
    auth::AuthServiceSettings s;
    s.dataFolder = folder.Sub("data");
    s.cost = cost;
    auto service = auth::AuthService::Open(s).value();
    service->SignUp("bench@example.com", "bench password", "bench");
    for (auto _ : state) {
        auto r = service->SignIn("bench@example.com", "bench password", "bench");
        if (!r) state.SkipWithError(r.error().message.c_str());
    }
    engine::Log::SetMinLevel(engine::LogLevel::Info);
}

// Writes the record, keeping `state.range(0)` writes in flight (1: each one awaited).
void Writes(benchmark::State& state, bool overHttp) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    testsupport::ScratchFolder folder("bench-db");
    std::unique_ptr<clouddb::CloudServer> server;
    clouddb::CloudSettings settings;
    settings.dataFolder = folder.Sub("device");
    settings.service.cost = auth::PasswordCost::Minimum();
    if (overHttp) {
        clouddb::CloudServerSettings ss;
        ss.port = 0;
        ss.dataFolder = folder.Sub("server");
        ss.auth.cost = auth::PasswordCost::Minimum();
        server = std::make_unique<clouddb::CloudServer>(ss);
        if (!server->Start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        settings.serverAddress = server->Address();
    }
    {
        clouddb::CloudServices cloud(settings);
        auto user = cloud.Auth().CreateUserWithEmailAndPassword("bench@example.com", "bench password");
        user.Wait();
        std::string path = "users/" + user.Value().uid + "/cars/13";
        std::string record = Record3Kb();
        const int inFlight = int(state.range(0));
        for (auto _ : state) {
            Task<void> last;
            for (int i = 0; i < inFlight; ++i) last = cloud.Database().SetRawJsonValue(path, record);
            last.Wait();
            if (!last.IsCompleted()) state.SkipWithError(last.GetError().message.c_str());
        }
        state.SetItemsProcessed(state.iterations() * inFlight);
        state.SetBytesProcessed(state.iterations() * inFlight * std::int64_t(record.size()));
        state.counters["record_bytes"] = double(record.size());
    }
    engine::Log::SetMinLevel(engine::LogLevel::Info);
}

// An object of many members filling the largest value one write may carry: the
// costliest write for the store (one row per member).
std::string LargestValue(std::size_t limit) {
    std::string s = "{";
    for (int i = 0; s.size() + 140 < limit; ++i)
        s += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":\"" + std::string(120, 'x') + "\"";
    return s + "}";
}

// One user's 3 KB writes to the database service (as the cloud server makes them),
// alone (range(0) 0) or while another account, whose node is in another file of
// the store, writes its largest values back to back (1); the iteration time is
// one write, with its p50 and p99 in ms.
void WritesBesideALargeWriter(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    testsupport::ScratchFolder folder("bench-db-large");
    auth::AuthServiceSettings s;
    s.dataFolder = folder.Sub("data");
    s.cost = auth::PasswordCost::Minimum();
    auto accounts = auth::AuthService::Open(s).value();
    auto db = clouddb::DatabaseService::Open(s.dataFolder, accounts).value();
    auto heavy = accounts->SignUp("heavy@example.com", "bench password", "bench").value();
    // The measured user is one whose node is in another file than the heavy writer's.
    auto user = heavy;
    for (int i = 0; clouddb::UserStores::ShardOf(user.user.uid) == clouddb::UserStores::ShardOf(heavy.user.uid); ++i)
        user = accounts->SignUp("user" + std::to_string(i) + "@example.com", "bench password", "bench" + std::to_string(i))
                   .value();
    const std::string large = LargestValue(db->Limits().maxValueBytes);
    std::atomic<bool> stop{false};
    std::atomic<long> largeWrites{0};
    std::thread writer;
    if (state.range(0)) {
        writer = std::thread([&] {
            const std::string path = "users/" + heavy.user.uid + "/blob";
            while (!stop) {
                if (db->Write(heavy.token, path, large)) ++largeWrites;
            }
        });
    }
    const std::string path = "users/" + user.user.uid + "/cars/13";
    const std::string record = Record3Kb();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto r = db->Write(user.token, path, record);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!r) state.SkipWithError(r.error().message.c_str());
    }
    stop = true;
    if (writer.joinable()) writer.join();
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    state.counters["large_writes"] = double(largeWrites);
    state.counters["large_bytes"] = double(large.size());
    engine::Log::SetMinLevel(engine::LogLevel::Info);
}

} // namespace

BENCHMARK_CAPTURE(SignIn, DefaultCost, auth::PasswordCost::Interactive())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SignIn, MinimumCost, auth::PasswordCost::Minimum())->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Writes, Embedded, false)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Writes, Http, true)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WritesBesideALargeWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
