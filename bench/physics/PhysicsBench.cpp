// Costs of the physics layer the vehicle model leans on: ray casts against a big
// triangle mesh (the wheels), forces at points, a step with many boxes, and the
// contact events sent per touching pair.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> MakeEngine() {
    EngineOptions o;
    o.frameTime = 0.02f;  // one physics step per frame
    return std::make_unique<Engine>(o);
}

// A bumpy terrain of 2 x cells^2 triangles over size x size metres.
CollisionMesh Terrain(float size, int cells) {
    CollisionMesh m;
    const float step = size / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.vertices.push_back({-size / 2 + x * step, 0.3f * std::sin(0.37f * x) * std::cos(0.23f * z), -size / 2 + z * step});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

SceneObject* Box(const Vec3& pos, float mass) {
    SceneObject* o = CreateObject("box");
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>();
    if (mass > 0) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetSleepThreshold(0);  // keep them awake, as cars are
    }
    return o;
}

// Wheel-like rays: 1 m down from random points over a 100,000-triangle terrain.
void BM_RaycastTerrain(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* ground = CreateObject("terrain");
    ground->AddComponent<MeshCollider>()->SetMesh(Terrain(1000, 224));  // 100,352 triangles
    engine->Step(1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-490, 490);
    std::vector<Vec3> origins(4096);
    for (auto& o : origins) o = {u(rng), 0.8f, u(rng)};
    const bool longRays = state.range(0) != 0;
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Vec3& o = origins[i++ & 4095];
        const Vec3 dir = longRays ? Vec3(0.7f, -0.05f, 0.7f) : Vec3(0, -1, 0);
        hits += Physics::Raycast(o, dir, hit, longRays ? 300.f : 1.5f, ~(1u << 31));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastTerrain)->Arg(0)->Arg(1)->ArgNames({"long"});

// Four wheel forces at four points per body per step, for 1,000 bodies.
void BM_AddForceAtPosition(benchmark::State& state) {
    auto engine = MakeEngine();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 1000; ++i) {
        auto* rb = Box({float(i % 40) * 3, 100, float(i / 40) * 3}, 1200)->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        bodies.push_back(rb);
    }
    engine->Step(1);
    const Vec3 corners[4] = {{0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, -1.3f}, {-0.8f, -0.3f, -1.3f}};
    for (auto _ : state) {
        for (auto* rb : bodies) {
            const Vec3 p = rb->transform().position();
            for (const Vec3& c : corners) rb->AddForceAtPosition({0, 2900, 10}, p + c);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 4000);
}
BENCHMARK(BM_AddForceAtPosition);

// One physics step with N awake boxes resting on a ground box, apart from each other.
void BM_StepBoxes(benchmark::State& state) {
    auto engine = MakeEngine();
    Box({0, -0.5f, 0}, 0)->GetComponent<BoxCollider>()->SetSize({400, 1, 400});
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) Box({float(i % 32) * 2.f - 32, 0.5f, float(i / 32) * 2.f - 32}, 10);
    engine->Step(20);
    for (auto _ : state) engine->Step(1);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_StepBoxes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Contact events: N boxes on the ground, each with a listener for its stay event,
// against the same scene without listeners. The counter is the cost per pair.
struct Listener : Behaviour {
    int64_t stays = 0;
    void OnCollisionStay(const Collision& c) override { stays += c.contactCount(); }
    void OnTriggerStay(Collider&) override { ++stays; }
};

void BM_ContactEvents(benchmark::State& state) {
    auto engine = MakeEngine();
    Box({0, -0.5f, 0}, 0)->GetComponent<BoxCollider>()->SetSize({400, 1, 400});
    const int n = int(state.range(0));
    const bool listen = state.range(1) != 0;
    for (int i = 0; i < n; ++i) {
        auto* o = Box({float(i % 32) * 2.f - 32, 0.5f, float(i / 32) * 2.f - 32}, 10);
        if (listen) o->AddComponent<Listener>();
    }
    engine->Step(20);
    for (auto _ : state) engine->Step(1);
    state.counters["pairs"] = n;
    state.counters["per_pair"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContactEvents)->Args({1000, 0})->Args({1000, 1})->ArgNames({"pairs", "listen"})->Unit(benchmark::kMicrosecond);

// Trigger events alone: N kinematic bodies each inside a static trigger, so the step
// is almost only overlap tests and events. With and without listeners on both sides.
void BM_TriggerEvents(benchmark::State& state) {
    auto engine = MakeEngine();
    const int n = int(state.range(0));
    const bool listen = state.range(1) != 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 p(float(i % 32) * 4.f, 0, float(i / 32) * 4.f);
        auto* zone = Box(p, 0);
        zone->GetComponent<BoxCollider>()->SetTrigger(true);
        auto* car = Box(p, 1);
        car->GetComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        car->GetComponent<Rigidbody>()->SetKinematic(true);
        if (listen) {
            zone->AddComponent<Listener>();
            car->AddComponent<Listener>();
        }
    }
    engine->Step(2);
    for (auto _ : state) engine->Step(1);
    state.counters["per_pair"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerEvents)->Args({1000, 0})->Args({1000, 1})->ArgNames({"pairs", "listen"})->Unit(benchmark::kMicrosecond);

} // namespace
