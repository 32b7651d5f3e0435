// Sign-in cost (dominated by the password hash) and database writes per second of
// a 3 KB record, embedded and over HTTP on loopback.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "platform/auth/service/AuthService.h"
#include "platform/clouddb/CloudServices.h"
#include "platform/clouddb/server/CloudServer.h"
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

} // namespace

BENCHMARK_CAPTURE(SignIn, DefaultCost, auth::PasswordCost::Interactive())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SignIn, MinimumCost, auth::PasswordCost::Minimum())->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Writes, Embedded, false)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Writes, Http, true)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
