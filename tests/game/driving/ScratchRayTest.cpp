/*
 * Prints what one downward ray from (5, 3, 0) hits at three moments: with only the ground made,
 * after a car is spawned, and after one 0.02 s step. Nothing is asserted, so the result is in the
 * printed output.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "ReferenceCar.h"
#include "TestEngine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

TEST(ScratchRay, Ground) {
    testsupport::TestEngine eng(0.02f);
    refcar::MakeGround();
    engine::RaycastHit hit;
    bool ok = engine::Physics::Raycast({5, 3, 0}, {0, -1, 0}, hit, 10.f);
    printf("before car ok=%d d=%.3f\n", ok, hit.distance);
    auto car = refcar::Spawn({0, refcar::kRideHeight, 0});
    // No step has run since the spawn, so this shows what creating the car alone changes.
    ok = engine::Physics::Raycast({5, 3, 0}, {0, -1, 0}, hit, 10.f);
    printf("after car ok=%d d=%.3f bodies=%d colliders=%d\n", ok, hit.distance, engine::PhysicsWorld::Current().bodyCount(), engine::PhysicsWorld::Current().colliderCount());
    eng->Step(1);
    ok = engine::Physics::Raycast({5, 3, 0}, {0, -1, 0}, hit, 10.f);
    printf("after step ok=%d d=%.3f bodies=%d colliders=%d y=%.3f\n", ok, hit.distance, engine::PhysicsWorld::Current().bodyCount(), engine::PhysicsWorld::Current().colliderCount(), car.position().y);
}
