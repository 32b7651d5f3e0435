#pragma once
// The AI driver of every physics AI car (traffic, the followed car, the race rival):
// it follows a lane of points at a target speed, stops when told to, brakes before
// sharp turns, reverses out after standing more than 4 s, and at junction markers
// of the free-drive lanes takes a way out drawn at random. Speeds in m/s.
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "game/driving/CarController.h"

class MouseCarController : public CarController {
public:
    std::vector<engine::Vec3> targets;  // the lane being followed
    int current_tar_index = 0;          // the point the car is at
    int sign = 1;                       // +1 towards higher indices, -1 lower
    float TargetSpeed = 5;
    bool StopCar = false;
    bool WillTurn = false;              // brake until below 20 m/s
    bool isRacingCar = false;
    bool KeepHighRPM = false;           // racing: clutch and throttle held down
    bool justEntered = false;           // a junction was taken less than 1 s ago
    float timer = 0;                    // seconds spent nearly standing
    float angleBetween1 = 0;            // heading error to the look-ahead point, degrees
    int CurrentWay = 0;
    int row = 0;

    std::string clutchAxis = "Clutch";
    std::string shiftUpButton = "ShiftUp";
    std::string shiftDownButton = "ShiftDown";
    std::string startEngineButton = "StartEngine";

    void Fields(engine::FieldVisitor& f) override;
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void ResetAutoReverse();
    void ResetJustEntered() { justEntered = false; }

    // The point a car at `index` aims at `ahead` steps along `lane` in direction
    // `sign`: wraps round a closed loop, else stops at the lane's ends.
    static int LookIndex(const std::vector<engine::Vec3>& lane, int index, int ahead, int sign);

private:
    void FollowLane(float v, float& throttleInput, float& brakeInput, float& steerInput);
    void TakeJunction(int record);
};
