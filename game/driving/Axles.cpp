/*
 * Builds the car's wheel lists from its axles and casts the suspension rays for those wheels
 * together. Awake fills the lists, OnEnable then registers this object with each listed wheel as
 * its ray search, and Start fetches the physics world, without which no rays are cast. During a
 * physics step, CastWheelRays gathers the rays, searches the world once and hands each hit back to
 * its wheel.
 */
#include "game/driving/Axles.h"

#include <array>
#include <span>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Wheel.h"

ENGINE_REGISTER_COMPONENT_ORDER(Axles, carstep::Axles);

// The wheels list and oldCamber are not named here; Axles::Awake rebuilds the list from the two
// wheel references.
void Axle::Fields(engine::FieldVisitor& f) {
    f("leftWheel", leftWheel);
    f("rightWheel", rightWheel);
    f("powered", powered);
    f("suspensionTravel", suspensionTravel);
    f("suspensionRate", suspensionRate);
    f("bumpRate", bumpRate);
    f("reboundRate", reboundRate);
    f("fastBumpFactor", fastBumpFactor);
    f("fastReboundFactor", fastReboundFactor);
    f("antiRollBarRate", antiRollBarRate);
    f("brakeFrictionTorque", brakeFrictionTorque);
    f("handbrakeFrictionTorque", handbrakeFrictionTorque);
    f("maxSteeringAngle", maxSteeringAngle);
    f("forwardGripFactor", forwardGripFactor);
    f("sidewaysGripFactor", sidewaysGripFactor);
    f("camber", camber);
    f("deltaCamber", deltaCamber);
    f("tires", tires);
    f("tiresPressure", tiresPressure);
    f("optimalTiresPressure", optimalTiresPressure);
}

void Axles::Fields(engine::FieldVisitor& f) {
    f("frontAxle", frontAxle);
    f("rearAxle", rearAxle);
    f("otherAxles", otherAxles);
}

void Axles::Awake() {
    if (frontAxle.leftWheel) frontAxle.leftWheel->wheelPos = WheelPos::FRONT_LEFT;
    if (frontAxle.rightWheel) frontAxle.rightWheel->wheelPos = WheelPos::FRONT_RIGHT;
    if (rearAxle.leftWheel) rearAxle.leftWheel->wheelPos = WheelPos::REAR_LEFT;
    if (rearAxle.rightWheel) rearAxle.rightWheel->wheelPos = WheelPos::REAR_RIGHT;
    // Emptied first so that a repeated call does not list a wheel twice. The order is front axle,
    // rear axle, then the extra axles, left before right in each.
    allWheels.clear();
    otherWheels.clear();
    auto build = [&](Axle& axle, bool other) {
        axle.wheels.clear();
        if (axle.leftWheel) axle.wheels.push_back(axle.leftWheel);
        if (axle.rightWheel) axle.wheels.push_back(axle.rightWheel);
        // Camber is limited to 10 degrees either way, so a stored 15 becomes 10.
        axle.camber = engine::mathf::Clamp(axle.camber, -10.f, 10.f);
        for (auto& w : axle.wheels) {
            allWheels.push_back(w);
            if (other) otherWheels.push_back(w);
        }
    };
    build(frontAxle, false);
    build(rearAxle, false);
    // Wheels of extra axles go into both allWheels and otherWheels; their wheelPos is not set
    // here.
    for (auto& a : otherAxles) build(a, true);
}

void Axles::OnEnable() {
    for (auto& ref : allWheels)
        if (Wheel* w = ref.get()) w->SetRaySearch(this);
}

void Axles::OnDisable() {
    // The link is cleared only if it still points here, so a wheel that has since been given
    // another ray search keeps it.
    for (auto& ref : allWheels)
        if (Wheel* w = ref.get(); w && w->raySearch() == this) w->SetRaySearch(nullptr);
}

void Axles::Start() {
    const char* missing = nullptr;
    if (!frontAxle.leftWheel) missing = "front left";
    else if (!frontAxle.rightWheel) missing = "front right";
    else if (!rearAxle.leftWheel) missing = "rear left";
    else if (!rearAxle.rightWheel) missing = "rear right";
    // Only the first missing wheel is named, and the car carries on without it: the lists hold
    // just the wheels that are present.
    if (missing) engine::Log::Error("Veltrano: ", missing, " wheel not assigned  (", gameObject().name(), ")");
    world_ = &engine::PhysicsWorld::Current();
}

void Axles::CastWheelRays() {
    // The first call in a step does the work and later calls return at once. castStep_ starts at
    // -1, so step 0 is cast too.
    if (!world_ || world_->stepCount() == castStep_) return;
    castStep_ = world_->stepCount();
    // The wheels, rays and hits of a car of up to four wheels live on the stack,
    // whose lines stay in the cache; a truck uses the vectors.
    constexpr size_t kOnStack = 4;
    std::array<Wheel*, kOnStack> stackWheels;
    std::array<engine::RayQuery, kOnStack> stackRays;
    std::array<std::optional<engine::RaycastHit>, kOnStack> stackHits;
    std::span<Wheel*> wheels(stackWheels);
    std::span<engine::RayQuery> rays(stackRays);
    std::span<std::optional<engine::RaycastHit>> hits(stackHits);
    // The spans are pointed at the vectors only after the resize, because growing a vector can
    // move its storage. A six-wheeled truck gets six entries in each.
    if (allWheels.size() > kOnStack) {
        castWheels_.resize(allWheels.size());
        rays_.resize(allWheels.size());
        hits_.resize(allWheels.size());
        wheels = castWheels_;
        rays = rays_;
        hits = hits_;
    }
    size_t n = 0;
    uint32_t mask = 0;
    for (auto& ref : allWheels) {
        // (A wheel that will not step this time costs one unused ray, less than
        // asking every wheel whether it will.)
        Wheel* w = ref.get();
        // Skipped wheels leave no gap: n advances only for a wheel that is taken, so index i means
        // the same wheel in all three arrays. Entries from n on are not read.
        if (!w) continue;
        // One mask per search; a wheel with another one casts its own ray.
        if (n == 0) mask = w->layerMask;
        else if (w->layerMask != mask) continue;
        wheels[n] = w;
        rays[n] = w->SuspensionRay();
        ++n;
    }
    if (n == 0) return;
    // A wheel reads where and what its ray hit, never the triangle's texture coordinate.
    world_->RaycastBatch(rays.first(n), hits.first(n), mask, engine::QueryTriggers::Ignore, &rayCache_,
                         engine::RayHitFields::Surface);
    // Each wheel gets its ray along with the hit, so both come from the same moment of the step.
    for (size_t i = 0; i < n; ++i) wheels[i]->SetGroundHit(rays[i], hits[i]);
}
