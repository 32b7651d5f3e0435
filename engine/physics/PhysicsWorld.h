#pragma once
// The physics world of the engine: one per engine, made on first use by
// `Engine::Current().system<PhysicsWorld>()`. Each physics step of the frame loop
// (after every FixedUpdate) it takes the poses game code gave to kinematic bodies
// and moved colliders, steps the simulation once by exactly the step length,
// writes the bodies' poses back to their transforms and then sends the trigger and
// contact events (enter, stay, exit) to the components of the objects involved.
// One thread: the same inputs give bit-identical poses.
//
// Queries (ray casts, overlaps) see the world as of the last step, plus colliders
// that joined since then at the pose they joined with.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class MeshCollider;
struct CollisionMesh;
namespace physics_internal {
class World;
struct RaySearchCacheData;
} // namespace physics_internal

// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// One ray of a batch (PhysicsWorld::RaycastBatch).
struct RayQuery {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, -1, 0};
    float maxDistance = 0;
};

// What the hits of a batch report: everything Raycast does, or only where and what
// each ray hit (point, normal, distance, collider: what a wheel reads), which
// leaves a mesh hit's triangle index at -1 and its weights and texture coordinate
// at zero and saves working them out.
enum class RayHitFields { All, Surface };

// What a batch of rays found in the world's triangle meshes, kept between steps by
// whoever casts a group of rays that moves together (a car's wheels). While the
// rays stay near where they were and the meshes are unchanged, the next batch
// tests the kept triangles instead of searching the meshes again. The answers are
// the same with or without it.
class RaySearchCache {
public:
    RaySearchCache();
    ~RaySearchCache();
    RaySearchCache(const RaySearchCache&) = delete;
    RaySearchCache& operator=(const RaySearchCache&) = delete;

private:
    friend class physics_internal::World;
    std::unique_ptr<physics_internal::RaySearchCacheData> data_;
};

class PhysicsWorld : public EngineSystem {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current engine.
    static PhysicsWorld& Current();

    void PhysicsStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    // Whether queries asked with QueryTriggers::UseGlobal report triggers (default false).
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool on);

    // Layer collision matrix (contacts and triggers); all pairs collide by default.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Two given colliders stop (or start again) touching each other.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // The material table. Names without an entry use PhysicMaterial's defaults.
    void SetMaterial(const PhysicMaterial& material);
    const PhysicMaterial& GetMaterial(const std::string& name) const;

    // Where mesh colliders without vertices of their own get their mesh (the render
    // layer plugs its meshes in here). Returns false when it has none.
    using MeshSource = std::function<bool(MeshCollider& collider, CollisionMesh& out)>;
    void SetMeshSource(MeshSource source);

    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggers triggers);
    // Several rays with one mask: hits[i] gets what Raycast would give rays[i]. Rays
    // that lie close together (the wheels of a car) share one search of the world,
    // which costs much less than casting them one by one. `hits` must be at least as
    // long as `rays`. A cache (see RaySearchCache) saves most of the search when the
    // same group of rays is cast again a step later.
    void RaycastBatch(std::span<const RayQuery> rays, std::span<std::optional<RaycastHit>> hits,
                      uint32_t layerMask, QueryTriggers triggers, RaySearchCache* cache = nullptr,
                      RayHitFields fields = RayHitFields::All);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers);
    std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                      uint32_t layerMask, QueryTriggers triggers);

    // Steps done so far.
    int64_t stepCount() const;
    // Bodies and colliders in the world (after pending additions are built).
    int bodyCount();
    int colliderCount();

    physics_internal::World& impl() { return *world_; }

private:
    std::unique_ptr<physics_internal::World> world_;
};

} // namespace engine
