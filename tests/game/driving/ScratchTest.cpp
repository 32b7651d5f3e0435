/*
 * Prints a trace of the reference car on flat ground and asserts nothing. After one step it casts
 * two rays from the first wheel, then lets the car settle for 2 s and drives it at full throttle
 * for 30 s. Each phase continues from the state the one before left, so their order matters.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "ReferenceCar.h"
#include "TestEngine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

TEST(Scratch, Idle) {
    testsupport::TestEngine eng(0.02f);
    refcar::MakeGround();
    auto car = refcar::Spawn({0, refcar::kRideHeight, 0});
    eng->Step(1);
    {
        engine::RaycastHit hit;
        auto* w = car.wheel(0);
        // Cast along the wheel's own down direction, 1 m long and limited to its layer mask. The
        // second ray drops both limits, so comparing the two separates a mask or reach problem
        // from absent ground.
        bool ok = engine::Physics::Raycast(w->transform().position(), -w->up, hit, 1.0f, w->layerMask);
        printf("ray ok=%d d=%.3f pos.y=%.3f up=%.2f %.2f %.2f mask=%x\n", ok, hit.distance, w->transform().position().y, w->up.x, w->up.y, w->up.z, w->layerMask);
        bool ok2 = engine::Physics::Raycast(w->transform().position(), {0,-1,0}, hit, 10.0f);
        printf("ray2 ok=%d d=%.3f\n", ok2, hit.distance);
    }
    for (int i = 0; i < 100; ++i) {
        eng->Step(1);
        // Every tenth step is printed, one line per 0.2 s.
        if (i % 10 == 0) {
            auto p = car.position();
            printf("t=%.2f y=%.4f rpm=%.0f gear=%d comp=%.3f %.3f nf=%.0f %.0f rep=%.2f v=%.3f\n", i * 0.02, p.y,
                   car.drivetrain->rpm, car.drivetrain->gear, car.wheel(0)->compression, car.wheel(2)->compression,
                   car.wheel(0)->normalForce, car.wheel(2)->normalForce, car.dynamics->frontRearWeightRepartition,
                   car.speed());
        }
    }
    car.driver->in.throttle = 1;
    // The printed time restarts at 0 here, with one line per second.
    for (int i = 0; i < 1500; ++i) {
        eng->Step(1);
        if (i % 50 == 0) {
            auto* w = car.wheel(2);
            printf("t=%.2f v=%.2f rpm=%.0f gear=%d clutch=%.2f thr=%.2f slip=%.3f ls=%.2f ideal=%.3f Fx=%.0f tcs=%d\n", i * 0.02,
                   car.speed(), car.drivetrain->rpm, car.drivetrain->gear, car.drivetrain->clutch->GetClutchPosition(),
                   car.drivetrain->throttle, w->slipRatio, w->longitudinalSlip, w->idealSlipRatio, w->Fx, car.driver->TCSTriggered);
        }
    }
}
