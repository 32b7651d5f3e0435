/*
 * Turns joystick deflection into small position steps. Update reads the stick, scales it and
 * passes it to MoveCamera for the static camera or to MoveEyePoint for the seat in use.
 * Separately, the touch handlers raise and lower V::MovingInsideCamPos, during which
 * JoyStickControl applies no look movement.
 */
#include "game/core/InsideCamMove.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Joystick.h"
#include "game/core/CarCamerasController.h"
#include "game/core/V.h"
#include "game/person/DriverController.h"

ENGINE_REGISTER_COMPONENT(InsideCamMove);

namespace {
// Shared by the three axes of ClampNearCar.
constexpr float kStaticRange = 20;
}

void InsideCamMove::Fields(engine::FieldVisitor& f) {
    f("touching", touching);
    f("onlyHeight", onlyHeight);
    f("forward", forward);
    f("MoveCamTransform", MoveCamTransform);
    f("leftJoy", leftJoy);
    f("rightJoy", rightJoy);
    f("carCamerasController", carCamerasController);
}

void InsideCamMove::Start() {
    if (!carCamerasController)
        if (auto* main = engine::Camera::main()) carCamerasController = main->GetComponent<CarCamerasController>();
}

void InsideCamMove::onTouched() {
    touching = true;
    V::MovingInsideCamPos = true;
}

void InsideCamMove::onRelease() {
    touching = false;
    V::MovingInsideCamPos = false;
}

// For a car at (100, 5, 50) the spot (130, 2, 50) becomes (120, 5, 50): x is cut to 20 from the
// car, and y is raised to the car's own height.
engine::Vec3 InsideCamMove::ClampNearCar(engine::Vec3 p, const engine::Vec3& car) {
    p.x = engine::mathf::Clamp(p.x, car.x - kStaticRange, car.x + kStaticRange);
    p.z = engine::mathf::Clamp(p.z, car.z - kStaticRange, car.z + kStaticRange);
    p.y = engine::mathf::Clamp(p.y, car.y, car.y + kStaticRange);
    return p;
}

// A held stick moves the point again on each call, so deflection sets a speed, not a position. A
// deflection of 2 becomes 0.1 for the camera and 0.05 for an eye point.
void InsideCamMove::Update() {
    engine::Vec2 d = leftJoy ? leftJoy->parameterDelta() : engine::Vec2(0, 0);
    if (d == engine::Vec2(0, 0)) {
        touching = false;
        return;
    }
    touching = true;
    d /= 20.f;
    if (!V::car) return;
    if (MoveCamTransform) MoveCamera(d);
    else MoveEyePoint(d * 0.5f);
}

void InsideCamMove::MoveCamera(engine::Vec2 d) {
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    engine::Transform& t = main->transform();
    engine::Vec3 p = t.localPosition();
    // For the static camera onlyHeight means travel along its viewing direction, one and a half
    // times as fast; otherwise it slides sideways and up or down.
    if (onlyHeight) p += t.forward() * (d.y * 1.5f);
    else p += t.right() * d.x + t.up() * d.y;
    const engine::Vec3 car = V::car->transform().position();
    p = ClampNearCar(p, car);
    // Positions within 1 of the car's origin are refused and the camera stays where it was. The
    // test follows the clamp because clamping can change the distance.
    if (glm::length(p - car) <= 1) return;
    // The wall check comes last, so it works on the spot that is really wanted.
    if (carCamerasController) p = carCamerasController->MakeRaycast(p.x, p.y, p.z);
    t.SetLocalPosition(p);
}

void InsideCamMove::MoveEyePoint(engine::Vec2 d) {
    auto* driver = V::car->GetComponent<DriverController>();
    if (!driver) return;
    engine::SceneObject* eye = V::isPassenger ? driver->camDriverViewPassenger.get() : driver->camDriverView.get();
    if (!eye) return;
    engine::Transform& t = eye->transform();
    engine::Vec3 p = t.localPosition();
    // Here onlyHeight does change the height, unlike in MoveCamera.
    if (onlyHeight) {
        p.y += d.y;
    } else {
        const engine::Transform& car = V::car->transform();
        // The eye's axes are turned from world space into the car's space before they are added to
        // a local position; otherwise the direction of movement would depend on which way the car
        // faces.
        p += car.InverseTransformDirection(t.right()) * d.x + car.InverseTransformDirection(t.forward()) * d.y;
    }
    p.x = engine::mathf::Clamp(p.x, -10.f, 10.f);
    p.y = engine::mathf::Clamp(p.y, -0.3f, 2.f);
    p.z = engine::mathf::Clamp(p.z, -10.f, 10.f);
    // The clamped position is also stored as the initial position of the same seat, driver or
    // passenger, so the two must be chosen by the same flag.
    t.SetLocalPosition(p);
    (V::isPassenger ? driver->camPosInitialPassenger : driver->camPosInitial) = p;
}

UI_REGISTER_METHOD(InsideCamMove, onTouched);
UI_REGISTER_METHOD(InsideCamMove, onRelease);
