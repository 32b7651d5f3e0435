#pragma once
// Touch look while driving: a one-finger drag that begins on the HUD background in
// the middle band of the screen (30 % to 73 % of its width) becomes the look value
// V::JoyStickX / V::JoyStickY, which acts as a rate: it tilts and turns the chase
// camera, turns the head in the driver's-seat view, or moves or turns the static
// roadside camera. A two-finger pinch in the band changes the field of view
// (15..80); the slider sets it directly (30..100).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Camera;
}
namespace ui {
class ProgressBar;
}
class CarCameras;
class CarCamerasController;

class JoyStickControl : public engine::Behaviour {
public:
    engine::Vec3 joyPos{0, 0, 0};
    engine::Ref<engine::SceneObject> fieldOfView;
    engine::Ref<ui::ProgressBar> FieldScrollBar;
    engine::Ref<engine::Transform> JoiTranInitial;
    engine::Ref<CarCameras> cc;
    engine::Ref<engine::Camera> cam;
    float perspectiveZoomSpeed = 50;
    float speedMove = 1;
    float xAngTemp = 0, yAngTemp = 0;
    engine::Vec2 firstpoint{0, 0}, firstpoin2{0, 0}, secondpoint{0, 0};
    float xAngTemp2 = 0, yAngTemp2 = 0;
    bool isZooming = false;
    bool isTruck = false;
    engine::Ref<CarCamerasController> carCamerasController;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void onFieldOfViewChanged();

private:
    void TouchInput();
    void Pinch();
    void ApplyLook();
    void SetFieldOfView(float fov);
};
