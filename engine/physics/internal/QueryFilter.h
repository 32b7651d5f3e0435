#pragma once
// Which colliders a query reports: a layer mask and whether triggers count
// (internal to engine/physics).
#include <cstdint>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {

struct QueryFilter {
    uint32_t mask = PhysicsWorld::AllLayers;
    bool triggers = false;

    QueryFilter() = default;
    QueryFilter(uint32_t layerMask, QueryTriggers t, bool globalHitsTriggers)
        : mask(layerMask), triggers(t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && globalHitsTriggers)) {}

    bool Accept(const ColliderNode& n) const { return ((mask >> n.layer) & 1u) && (triggers || !n.trigger); }
    // Whether any collider of the object may be reported.
    bool AcceptObject(const btCollisionObject* o) const {
        const ObjectRecord* r = World::RecordOf(o);
        if (!r) return false;
        if (r->collider) return Accept(*r->collider);
        if (r->body)
            for (auto* c : r->body->children)
                if (Accept(*c)) return true;
        return false;
    }
};

} // namespace engine::physics_internal
