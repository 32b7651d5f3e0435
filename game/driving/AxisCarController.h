#pragma once
// The input controller that reads named input axes and buttons (a desktop build's
// keyboard or pad).
#include <string>

#include "game/driving/CarController.h"

class AxisCarController : public CarController {
public:
    std::string throttleAxis = "Throttle";
    std::string brakeAxis = "Brake";
    std::string steerAxis = "Horizontal";
    std::string handbrakeAxis = "Handbrake";
    std::string clutchAxis = "Clutch";
    std::string shiftUpButton = "ShiftUp";
    std::string shiftDownButton = "ShiftDown";
    std::string startEngineButton = "StartEngine";
    float steering3 = 0;  // counter-steer written by the drift aid; replaces the steering when not 0
    bool steeringChangingByPlayer = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;
};
