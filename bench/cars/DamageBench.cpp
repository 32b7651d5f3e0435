// Cost of one hard hit on a car body of 30,000 vertices (a 200 x 150 grid over the
// car's front half): /0 the body meshes alone; /1 with its collider mesh of the same
// size dented too (the collider's tree refitted at once); /2 the same followed by the
// frame and physics step that meet the dented collider. Target: under 2 ms per hit.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Scenes.h"
#include "game/driving/CarDamage.h"

namespace {

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "damage-bench";
    return o;
}

void BM_HardHitOn30kVertexBody(benchmark::State& state) {
    engine::Engine eng(Options());
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    eng.scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "bench", 5, engine::LoadSceneMode::Single);
    std::vector<engine::Vec3> grid;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 150; ++j) grid.push_back({-1.f + i * 0.01f, j * 0.01f, 2.2f - j * 0.004f});
    std::vector<int> triangles;
    for (int i = 0; i + 1 < 200; ++i)
        for (int j = 0; j + 1 < 150; ++j) triangles.insert(triangles.end(), {i * 150 + j, i * 150 + j + 1, (i + 1) * 150 + j});
    engine::SceneObject* car = engine::CreateObject("car");
    car->SetActive(false);
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* damage = car->AddComponent<CarDamage>();
    engine::SceneObject* part = engine::CreateObject("part");
    part->transform().SetParent(&car->transform(), false);
    auto* filter = part->AddComponent<engine::MeshFilter>();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(grid);
    filter->SetSharedMesh(mesh);
    engine::SceneObject* shell = engine::CreateObject("shell");
    shell->transform().SetParent(&car->transform(), false);
    auto* collider = shell->AddComponent<engine::MeshCollider>();
    collider->SetMesh(grid, triangles);
    damage->meshFilters = {filter};
    if (state.range(0) > 0) damage->meshCollider = collider;
    damage->isON = true;
    damage->maxDeform = 0.4f;
    car->SetActive(true);
    eng.Step(1);
    engine::Collision hit;
    hit.relativeVelocity = {0, 0, -15};
    for (int k = 0; k < 4; ++k) {
        engine::ContactPoint p;
        p.point = {-0.3f + 0.2f * k, 0.5f, 2.f};
        p.normal = {0, 0, -1};
        hit.contacts.push_back(p);
    }
    for (auto _ : state) {
        damage->OnCollisionEnter(hit);
        if (state.range(0) == 2) eng.Step(1);
    }
}
BENCHMARK(BM_HardHitOn30kVertexBody)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
