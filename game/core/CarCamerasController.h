#pragma once
// The camera-preset switcher beside CarCameras on the main camera object. It
// switches the game camera to one of seven presets (0 driver's seat, 1 near chase,
// 2 far chase, 3 front view, 4 side view, 5 static roadside camera, 6 level
// camera), lays the car's or the level's CameraDatas over them, runs the static
// roadside camera, hands the camera to the person on foot, shows the touch panels
// of each camera, cycles the cameras with key C where a level controller exists,
// and brings a hidden HUD back on a double tap.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/core/CameraDatas.h"

namespace ui {
class Panel;
}
class CarCameras;

class CarCamerasController : public engine::Behaviour {
public:
    static constexpr int kPresetCount = 7;

    engine::Ref<CarCameras> carCameras;
    int i = -1;  // current preset
    engine::Vec3 fixedCamModePosition{0, 0, 0};
    float StartLerpTime = 0;
    bool movingToLerpPos = false;
    CameraDatas cd;
    bool hasCd = false;  // the last SetCamera found a CameraDatas entry
    bool DoNotUpdatePersonCam = false;
    engine::Vec2 positionTouch{0, 0};
    bool justTouched = false;
    float timeJustTouch = 0;
    engine::Ref<ui::Panel> mainUIPannel;
    // HUD objects of the eye-point controls: those of the static camera and the two of the driver's seat.
    std::vector<engine::Ref<engine::SceneObject>> insideCamMoveFixedCam, insideCamMoveDriverView;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Switches to preset `index` around `target`; with `newTarget` it also becomes
    // the camera's second target. An index outside 0..6 is logged and changes nothing.
    void SetCamera(int index, engine::Transform* target, bool newTarget);
    void CamStaticMode(bool on);
    void SetPostionForCamStaticMode();
    // The wanted camera spot, moved to 1 m short of anything but a car between it and V::car.
    engine::Vec3 MakeRaycast(float x, float y, float z);
    // The driver's-seat half of preset 0, 0.1 s after it was chosen.
    void setAfterSoundKoff();

private:
    void SwitchPanels(int from, int to);
    void ApplyPreset(int index, engine::Transform* target, bool truck);
    void ApplyOverrides(int index);
    void HandOverToPerson();
    void StaticCameraStep();
    void DoubleTapStep();
};
