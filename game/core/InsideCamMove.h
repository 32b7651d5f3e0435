#pragma once
// Moves an eye point with an on-screen joystick: the driver's (or passenger's)
// seated eye point of the driver's-seat view, kept inside the car's box, or, with
// MoveCamTransform, the static roadside camera itself, kept within 20 m of the car
// and clear of walls. With onlyHeight it moves along one axis only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace ui {
class Joystick;
}
class CarCamerasController;

class InsideCamMove : public engine::Behaviour {
public:
    bool touching = false;
    bool onlyHeight = false;
    engine::Vec3 forward{0, 0, 0};
    bool MoveCamTransform = false;
    engine::Ref<ui::Joystick> leftJoy, rightJoy;
    engine::Ref<CarCamerasController> carCamerasController;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void onTouched();
    void onRelease();

    // A static-camera spot kept within 20 m of the car in x and z and between the
    // car's height and 20 m above it.
    static engine::Vec3 ClampNearCar(engine::Vec3 p, const engine::Vec3& car);

private:
    void MoveCamera(engine::Vec2 d);
    void MoveEyePoint(engine::Vec2 d);
};
