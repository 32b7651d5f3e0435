#pragma once
// The input controller of every player-drivable car. It turns the touch inputs
// gathered in V (pedals, ignition, horn, arrows, tilt, the on-screen steering
// wheel) and the desktop keys into the controller's inputs, drives the car by
// itself toward a point or at a target speed when told to, holds the car for race
// starts and reacts to the named trigger objects of races and levels.
//
// The on-screen wheel: a finger that goes down inside its square grips it; turning
// the finger clockwise about the square's centre turns the wheel clockwise and
// steers right. Released, the wheel returns to the centre at 30 degrees per second
// per m/s of speed. Its layout and its return step run once per frame, before the
// inputs are read.
//
// Desktop keys count as the pedals and the arrows: the axes "Throttle", "Brake" and
// "Horizontal" and the button "Handbrake" (data/input/axes.json).
#include <string>

#include "engine/math/Vec.h"
#include "engine/ui/TextureRef.h"
#include "game/driving/CarController.h"

class CarDatas;
class MultiPlayerPosControl;
class SetCar;

class MobileCarController : public CarController {
public:
    // ---- Control source.
    bool isEnabled = true;      // the player controls this car
    bool isComp = false;        // self-driving
    engine::Vec3 toFollow{0, 0, 0};
    float ThrottleComp = 0;
    float BrakeComp = 0;
    float TargetSpeed = 0;      // m/s; 0 uses ThrottleComp
    bool onLineCar = false;     // a remote online copy
    engine::Ref<MultiPlayerPosControl> mppc;  // the car's network component, when it has one
    engine::Ref<CarDatas> carDatas;
    engine::Ref<SetCar> setCar;  // the main-menu presenter of a car driving itself to its stop
    bool HornOrHeadLights = false;
    int SelectorState = 4;      // selector position: 1 P, 2 R, 3 N, 4 D, 5 M
    int state = 0;              // race hold: 1 held, 2 braking above 5 m/s, 3 released
    bool ready = false;         // reached the drag-race start line
    bool UpdatKeepRow = false;
    float steering2 = 0;        // kept steering value (arrows, race following, stick)
    float steering3 = 0;        // counter-steer of the drift aid
    bool steeringChangingByPlayer = false;

    // ---- On-screen steering wheel (degrees, pixels).
    std::string steeringWheelTexture;
    float steeringWheelMaximumSteerAngle = 270;
    float steeringWheelGuiScale = 256;
    engine::Vec2 steeringWheelPivotPos{0, 0};
    float steeringWheelResetPosSpeed = 200;
    float steeringWheelsteerAngle = 0;
    bool steeringWheelIsTouching = false;
    engine::Vec4 steeringWheelTextureRect{0, 0, 0, 0};  // x, y (from the top), width, height
    engine::Vec2 steeringWheelWheelCenter{0, 0};        // touch coordinates (origin bottom left)
    float steeringWheelOldAngle = 0;
    int touchId = -1;
    engine::Vec2 touchPos{0, 0};
    int koffRatio = 1;          // screen width / height, whole number
    int rectX = 0, rectY = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;

    // Moves `steering` toward `steerLeftRight` at the arrows' rate for the current speed.
    float SmoothSteer(float steerLeftRight, float steering);
    // The on-screen wheel back at 0 degrees and let go.
    void ResetWheel();
    // The wheel's touch handling (grip, turn, release).
    void SteeringWheelControlling();
    // Sets the wheel's square (x, y from the top, width, height) and its centre.
    void ResizeGUI(const engine::Vec4& rect);

private:
    // Whether the wheel is shown and worked this frame.
    bool WheelActive() const;
    // Lays the wheel out for the screen size (integer pixel arithmetic).
    void LayoutWheel(int width, int height);
    void ReturnWheel(float dt);
    // Puts the wheel's picture on top of the screen, turned by the wheel's angle.
    void DrawWheel(float screenHeight);
    // Steering toward `toFollow`: the target's bearing off the nose in degrees.
    float BearingToTarget() const;
    float Speed() const;
    void ShowSelector(int position);
    void FinishLevelRace();
    // The car entered "inside parking" (true) or "outside parking" (false).
    void ParkingBuildingEntered(bool inside);
    // The race triggers of online drag and loop races.
    void OnlineRaceTrigger(engine::SceneObject& trigger);

    ui::TextureRef wheelPicture_;  // `steeringWheelTexture`, looked up by name
};
