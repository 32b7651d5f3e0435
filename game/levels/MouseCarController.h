#pragma once
// The AI driver of a car that drives itself along a path of points: it steers at
// the current point, moves on to the next one when near it, and holds a target
// speed (m/s) unless told to stand. As a race rival it stops at the start line's
// "stop" trigger and reports that it is ready, and marks when it reaches "Finish".
// This is the least driver the racing and follow-the-car levels need; the traffic
// driver of the free-drive world is a fuller one.
#include <vector>

#include "engine/math/Vec.h"
#include "game/driving/CarController.h"

class MouseCarController : public CarController {
public:
    std::vector<engine::Vec3> targets;
    int current_tar_index = 0;
    int CurrentWay = 0;
    int sign = 1;
    float TargetSpeed = 5;
    bool isRacingCar = false;
    bool StopCar = false;
    bool KeepHighRPM = false;
    float reachDistance = 6;

    void Fields(engine::FieldVisitor& f) override;
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
