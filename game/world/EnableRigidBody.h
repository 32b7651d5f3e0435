#pragma once
// A prop that breaks loose when the player's car hits it faster than 10 m/s: its
// mesh collider turns convex, its body stops being kinematic so that the hit pushes
// it away, and it is gone 5 s later.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshCollider;
class Rigidbody;
} // namespace engine

class EnableRigidBody : public engine::Behaviour {
public:
    static constexpr float kBreakAbove = 10;  // m/s
    static constexpr float kGoneAfter = 5;    // s

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::MeshCollider> mechCollider;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
};
