// Cost of one physics step per car: the game's full vehicle model (controller,
// wheels and tyres, body dynamics, drivetrain, drag, arcade aid, and the physics
// world's step for the bodies) against Bullet's own ray-cast vehicle carrying the
// same chassis, on the same 100,352-triangle ground, in the same run.
// The counter per_car_step is the step's time divided by the number of cars; at
// the end the run prints, for each number of cars, the model's cost as a share of
// the peer's (from the medians when the run repeats: --benchmark_repetitions=3;
// --benchmark_enable_random_interleaving=true spreads a loaded machine's noise
// over both).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ReferenceCar.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kQuads = 224;      // per side: 2 x 224 x 224 = 100,352 triangles
constexpr float kSide = 2400.f;  // metres
constexpr float kSpacing = 70.f; // between cars: each drives its own circle
constexpr float kCruise = 15.f;  // m/s, held by both drivers
constexpr float kSteer = 0.3f;   // of full lock (33 degrees): circles about 30 m across

float GroundHeight(float x, float z) { return 0.04f * std::sin(x * 0.37f) * std::cos(z * 0.29f); }

struct GroundMesh {
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
};

const GroundMesh& Ground() {
    static const GroundMesh mesh = [] {
        GroundMesh m;
        const float step = kSide / kQuads;
        for (int j = 0; j <= kQuads; ++j)
            for (int i = 0; i <= kQuads; ++i) {
                const float x = -kSide / 2 + i * step, z = -kSide / 2 + j * step;
                m.vertices.push_back({x, GroundHeight(x, z), z});
            }
        for (int j = 0; j < kQuads; ++j)
            for (int i = 0; i < kQuads; ++i) {
                const int a = j * (kQuads + 1) + i, b = a + 1, c = a + kQuads + 1, d = c + 1;
                m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
            }
        return m;
    }();
    return mesh;
}

// Where car k of n stands: a square grid around the middle of the ground.
engine::Vec3 Place(int k, int n) {
    const int perRow = int(std::ceil(std::sqrt(double(n))));
    const float x = (k % perRow - perRow / 2) * kSpacing, z = (k / perRow - perRow / 2) * kSpacing;
    return {x, refcar::kRideHeight + 0.02f, z};
}

// How far the car that strayed most is from where it started (m), given where car k
// of n stands now: below half the spacing, no two cars ever meet, so neither run
// pays for car-to-car contacts.
template <class Where> float Wander(int n, Where where) {
    float most = 0;
    for (int k = 0; k < n; ++k) most = std::max(most, glm::length(where(k) - Place(k, n)));
    return most;
}

void SetCounters(benchmark::State& state, int cars) {
    state.counters["cars"] = cars;
    // Seconds per car and step (shown with an SI prefix: "u" is microseconds).
    state.counters["per_car_step"] =
        benchmark::Counter(double(cars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- The game's vehicle model.
void BM_VehicleModel(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "bench-driving";
    o.frameTime = 0.02f;  // one physics step per frame
    engine::Engine eng(o);
    auto* ground = engine::CreateObject("Ground")->AddComponent<engine::MeshCollider>();
    ground->SetMesh(Ground().vertices, Ground().triangles);
    ground->SetMaterial("track");
    std::vector<refcar::Car> cars;
    for (int k = 0; k < n; ++k) {
        cars.push_back(refcar::Spawn(Place(k, n)));
        cars.back().driver->in.steer = kSteer;
    }
    auto drive = [&] {
        for (auto& c : cars) c.driver->in.throttle = c.speed() < kCruise ? 0.6f : 0.f;
    };
    for (int i = 0; i < 150; ++i) {  // settled on the ground, engines running, moving off
        drive();
        eng.Step(1);
    }
    for (auto _ : state) {
        drive();
        eng.Step(1);
    }
    SetCounters(state, n);
    state.counters["speed"] = cars[0].speed();
    state.counters["wander_m"] = Wander(n, [&](int k) { return cars[size_t(k)].position(); });
}

// ---- The peer: Bullet's ray-cast vehicle with the same chassis and ground.

// Bullet's default vehicle ray caster, but seeing only static ground: the wheel
// rays start inside the chassis box and must not hit it (the game's wheels skip
// the cars' layer the same way).
struct GroundRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world;
    explicit GroundRaycaster(btDynamicsWorld* w) : world(w) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        hit.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
        world->rayTest(from, to, hit);
        if (!hit.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(hit.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = hit.m_hitPointWorld;
        result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
        result.m_distFraction = hit.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }
};

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<int> indices;
    std::vector<btScalar> positions;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> groundBody;
    btBoxShape chassisBox{btVector3(refcar::kBodySize.x / 2, refcar::kBodySize.y / 2, refcar::kBodySize.z / 2)};
    btCompoundShape chassisShape;
    GroundRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        const GroundMesh& g = Ground();
        indices = g.triangles;
        for (const auto& v : g.vertices) positions.insert(positions.end(), {v.x, v.y, v.z});
        meshArray = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(),
                                                                 int(3 * sizeof(int)), int(g.vertices.size()),
                                                                 positions.data(), int(3 * sizeof(btScalar)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true);
        groundBody = std::make_unique<btRigidBody>(0.f, nullptr, groundShape.get());
        world.addRigidBody(groundBody.get());
        // The body box sits where the reference car's collider does, relative to its centre of mass.
        btTransform boxAt;
        boxAt.setIdentity();
        boxAt.setOrigin(btVector3(refcar::kBodyCenter.x - refcar::kCog.x, refcar::kBodyCenter.y - refcar::kCog.y,
                                  refcar::kBodyCenter.z - refcar::kCog.z));
        chassisShape.addChildShape(boxAt, &chassisBox);
    }

    void AddCar(const engine::Vec3& p) {
        btVector3 inertia;
        chassisBox.calculateLocalInertia(refcar::kMass, inertia);
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(p.x + refcar::kCog.x, p.y + refcar::kCog.y, p.z + refcar::kCog.z));
        motions.push_back(std::make_unique<btDefaultMotionState>(start));
        btRigidBody::btRigidBodyConstructionInfo info(refcar::kMass, motions.back().get(), &chassisShape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body);

        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35000.f / refcar::kMass;  // per kilogram of chassis
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_suspensionCompression = 2.3f;
        tuning.m_maxSuspensionTravelCm = 20;
        tuning.m_maxSuspensionForce = 30000;
        tuning.m_frictionSlip = 1.7f;
        vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, body, &raycaster));
        btRaycastVehicle* v = vehicles.back().get();
        v->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 ? 1 : -1) * refcar::kHalfTrack;
            const float z = i < 2 ? refcar::kFrontAxleZ : refcar::kRearAxleZ;
            const btVector3 at(x - refcar::kCog.x, refcar::kWheelY - refcar::kCog.y, z - refcar::kCog.z);
            v->addWheel(at, down, axle, 0.2f, 0.34f, tuning, i < 2);
        }
        world.addAction(v);
    }

    void Drive() {
        for (size_t k = 0; k < vehicles.size(); ++k) {
            btRaycastVehicle* v = vehicles[k].get();
            const float force = bodies[k]->getLinearVelocity().length() < kCruise ? 0.6f * 2500.f : 0.f;
            v->applyEngineForce(force, 2);
            v->applyEngineForce(force, 3);
            v->setSteeringValue(kSteer * 0.576f, 0);  // 33 degrees of lock
            v->setSteeringValue(kSteer * 0.576f, 1);
        }
    }
};

void BM_BulletRaycastVehicle(benchmark::State& state) {
    const int n = int(state.range(0));
    BulletScene scene;
    for (int k = 0; k < n; ++k) scene.AddCar(Place(k, n));
    for (int i = 0; i < 150; ++i) {
        scene.Drive();
        scene.world.stepSimulation(0.02f, 1, 0.02f);
    }
    for (auto _ : state) {
        scene.Drive();
        scene.world.stepSimulation(0.02f, 1, 0.02f);
    }
    SetCounters(state, n);
    state.counters["speed"] = scene.bodies[0]->getLinearVelocity().length();
    state.counters["wander_m"] = Wander(n, [&](int k) {
        const btVector3 p = scene.bodies[size_t(k)]->getCenterOfMassPosition();
        return engine::Vec3(p.x(), p.y(), p.z()) - refcar::kCog;
    });
}

// The console report, and the cost per car-step of each benchmark and number of
// cars kept for the comparison at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own console report.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto cars = r.counters.find("cars"), cost = r.counters.find("per_car_step");
            if (r.error_occurred || cars == r.counters.end() || cost == r.counters.end()) continue;
            // A repeated run is taken by its median; a single one by itself.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Entry& e = costs_[{r.run_name.function_name, int(cars->second.value)}];
            if (median || !e.median) e = {double(cost->second.value), median};
        }
    }
    void PrintRatios() const {
        std::printf("\nvehicle model / Bullet ray-cast vehicle, per car-step:\n");
        for (const auto& [key, ours] : costs_) {
            if (key.first != "BM_VehicleModel") continue;
            const auto peer = costs_.find({"BM_BulletRaycastVehicle", key.second});
            if (peer == costs_.end() || peer->second.seconds <= 0) continue;
            std::printf("  %5d cars: %.2f (%.2f us / %.2f us)\n", key.second, ours.seconds / peer->second.seconds,
                        ours.seconds * 1e6, peer->second.seconds * 1e6);
        }
    }

private:
    struct Entry {
        double seconds = 0;
        bool median = false;
    };
    std::map<std::pair<std::string, int>, Entry> costs_;
};

} // namespace

BENCHMARK(BM_VehicleModel)->Arg(1)->Arg(13)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRaycastVehicle)->Arg(1)->Arg(13)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
