#pragma once
// Static shorthands over the current engine's physics world (PhysicsWorld):
//   RaycastHit hit;
//   if (Physics::Raycast(wheelPos, -up, hit, length, ~(1u << 31))) ... hit.materialName() ...
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
public:
    static constexpr uint32_t AllLayers = PhysicsWorld::AllLayers;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // The first collider along the ray within maxDistance whose layer is in the mask.
    // A ray that starts inside a collider does not report that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray (its nearest hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                              uint32_t layerMask = AllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                             const Quat& rotation = Quat(1, 0, 0, 0), uint32_t layerMask = AllLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    static void SetMaterial(const PhysicMaterial& material);
    static const PhysicMaterial& GetMaterial(const std::string& name);
};

} // namespace engine
